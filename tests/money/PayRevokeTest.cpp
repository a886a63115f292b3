/*
 * Tests the screen that takes back a ticket's payment. Tickets are written to the database as
 * weighed or paid, the screen lists the paid ones of one issue day, and "撤回" with Yes must put the
 * ticket back to weighed and delete its payment records. The checks read both the grid and the
 * tables, because other tickets, stored pictures and changes made by another PC have to survive.
 * Rows written after the form has opened appear in the grid only after a refill.
 */
#include "PaidTickets.h"
#include "ScreenTest.h"

#include "granary/db/Dialect.h"
#include "granary/modkit/TicketStatus.h"

#include <QDateEdit>
#include <QLabel>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

const QString kQuestion = u"确实要撤回选中的付款信息吗？"_s;
// Comes after the question was answered with Yes, when the ticket no longer is what the list
// showed.
const QString kChangedElsewhere = u"该票据已在其他电脑上被修改，请重新选择。"_s;
// clang-format off
const QStringList kHeaders{QString(),     u"序号"_s,  u"收购单号"_s, u"姓名"_s,     u"电话"_s,     u"车辆类别"_s,
                           u"车牌号"_s,   u"品种"_s,  u"等级"_s,     u"单价"_s,     u"毛重"_s,     u"皮重"_s,
                           u"净重"_s,     u"应付金额"_s, u"实付金额"_s, u"日期"_s,   u"ID"_s};
// clang-format on
constexpr int kIdColumn = 16;

} // namespace

// f is a PaidTicketsFixture here, which supplies the tickets, payments and table snapshots used
// below.
class PayRevokeTest : public ScreenTestBase<PaidTicketsFixture> {
    Q_OBJECT

private:
    QWidget *open() { return f->open(u"korb"_s, u"payrevoke"_s, u"fm_payrevoke"_s); }
    // The IDs of the listed tickets in the order shown, without the header, so index 0 belongs to
    // grid row 1.
    static QStringList ids(QWidget *form) { return gridColumn(grid(form), kIdColumn); }

    void revoke(QWidget *form, int row, int answer)
    {
        // Row 0 is the header and serves as "pick nothing": the selection stays where the last
        // fill put it.
        if (row > 0)
            pickRow(grid(form), row);
        f->answerAndClick(form, u"bt_cx"_s, answer);
    }

private Q_SLOTS:
    void listsTheDaysPaidTicketsUnderTheirIssueDay()
    {
        const QString first = f->paid(u"1219-001"_s, u"王建国"_s, dayText(0), u"8024"_s, u"admin"_s, dayText(0));
        // Issued yesterday, paid today: listed under yesterday.
        const QString late = f->paid(u"1218-004"_s, u"李秀英"_s, dayText(-1), u"8020"_s, u"admin"_s, dayText(0));
        // Weighed but not paid, so it must not be listed.
        f->weighed(u"1219-002"_s, u"赵志刚"_s, dayText(0));
        const QString writtenOff = f->paid(u"1219-003"_s, u"张玉兰"_s, dayText(0), u"8024"_s, u"admin"_s, dayText(0));
        // Written off after it was paid. Its ID lies between the two listed tickets, so the list
        // has to skip it and still number its rows from 1.
        f->execute(u"update b_slinfo set 状态='已销账' where ID=?"_s, {writtenOff.toInt()});
        const QString second = f->paid(u"1219-005"_s, u"刘长海"_s, dayText(0), u"8000"_s, u"admin"_s, dayText(0));

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"付款撤销"_s);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->colCount(), 17);
        QCOMPARE(gridRow(g, 0), kHeaders);
        // One width for each of the 17 columns, starting with the narrow one at the left edge.
        const QList<int> widths{5, 60, 90, 100, 130, 100, 80, 80, 70, 80, 70, 70, 70, 70, 80, 80, 100};
        // The design's widths are minimums; every column shows what it holds whole.
        for (int col = 0; col < widths.size(); ++col) {
            QVERIFY(g->colWidth(col) >= widths.at(col));
            if (col > 0)
                QVERIFY2(columnShowsWhole(g, col), qPrintable(kHeaders.at(col)));
        }
        QCOMPARE(ids(form), (QStringList{first, second}));
        // The amount due follows from the weights: 5200 less 1800 is 3400 kg, or 6800 jin, and at
        // 1.18 that makes 8024.
        QCOMPARE(gridRow(g, 1), (QStringList{QString(), u"1"_s, u"1219-001"_s, u"王建国"_s, u"13900001111"_s, u"货车"_s,
                                             u"苏A12345"_s, u"小麦"_s, u"二等"_s, u"1.18"_s, u"5200"_s, u"1800"_s,
                                             u"3400"_s, u"8024"_s, u"8024"_s, dayText(0), first}));
        // Column 14 is the paid amount, 8000 here although 8024 is due, so the two columns cannot
        // be mixed up unnoticed.
        QCOMPARE(g->cell(14, 2), u"8000"_s);
        // The fill selects the first ticket. The case "nothing picked" below depends on it.
        QCOMPARE(g->row(), 1);

        auto *dt_rq = component<QDateEdit>(form, u"dt_rq"_s);
        QCOMPARE(dt_rq->date(), QDate::currentDate());
        QCOMPARE(dt_rq->geometry(), QRect(96, 30, 192, 23));
        QCOMPARE(component<QLabel>(form, u"Label1"_s)->text(), u"撤销日期："_s);
        PaidTicketsFixture::checkPanel(form, u"bt_cx"_s, u"撤回"_s);

        // The day before lists the ticket issued then, with the header read back.
        dt_rq->setDate(QDate::currentDate().addDays(-1));
        // The test refreshes after changing the date and then expects yesterday's ticket alone.
        ScreenFixture::click(form, u"bt_sx"_s);
        QCOMPARE(ids(form), QStringList{late});
        QCOMPARE(gridRow(g, 0), kHeaders);
        QCOMPARE(g->colCount(), 17);
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    void revokeReturnsTheTicketToThePayDesk_data()
    {
        QTest::addColumn<int>("pick");     // 0: the row shown selected after the fill
        QTest::addColumn<int>("payments"); // payment records of the revoked ticket
        QTest::newRow("second row, one payment") << 2 << 1;
        QTest::newRow("nothing picked, one payment") << 0 << 1;
        QTest::newRow("second row, paid twice") << 2 << 2;
    }

    void revokeReturnsTheTicketToThePayDesk()
    {
        QFETCH(int, pick);
        QFETCH(int, payments);

        const QString kept = f->paid(u"1219-001"_s, u"王建国"_s, dayText(0), u"8024"_s, u"admin"_s, dayText(0));
        const QString target = f->weighed(u"1219-002"_s, u"李秀英"_s, dayText(0));
        // Two rounds leave two payment records on one ticket, told apart by their remarks.
        for (int i = 0; i < payments; ++i)
            f->pay(target, u"8024"_s, u"admin"_s, dayText(0), u"第"_s + QString::number(i + 1) + u"次"_s);
        // With nothing picked the selected first row is revoked, which is kept; row 2 is target,
        // because the list runs by ID.
        const QString revoked = pick == 0 ? kept : target;
        const QString other = pick == 0 ? target : kept;
        // Taken before the click, to show afterwards that the ticket next to the revoked one was
        // not touched.
        const QList<QStringList> otherRecords = f->records(other);
        const QStringList otherTicket = f->ticket(other);

        const QString table = DayPictureTableName();
        // A picture is stored for the ticket, so that the test sees whether a revocation deletes
        // or alters it.
        f->execute(db::dialect::createDayPictureTableSql(f->connection().engine(), table));
        const QString quoted = db::dialect::quoteName(table);
        // The length is given because the data holds a zero byte, at which a plain string would
        // end.
        const QByteArray picture("\xFF\xD8paydesk\x00\x03\xFF\xD9", 13);
        f->execute(u"insert into "_s + quoted + u" (CZMS,SJID,fk) values (?,?,?)"_s,
                   {pictureKind::kPurchase, revoked.toInt(), picture});

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(ids(form), (QStringList{kept, target}));
        revoke(form, pick, ui::kIdYes);

        QCOMPARE(f->dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(f->dialogs.messages().first().flags, ui::kFlagsYesNo);
        // Status and paid amount go back, while net weight and amount due stay, so the ticket can
        // be paid without being weighed again.
        QCOMPARE(f->ticket(revoked), (QStringList{status::kTare, u"3400"_s, u"8024"_s, u"0"_s}));
        // Both records must go when the ticket was paid twice.
        QVERIFY(f->records(revoked).isEmpty());
        QCOMPARE(f->ticket(other), otherTicket);
        QCOMPARE(f->records(other), otherRecords);
        QCOMPARE(f->select(u"select fk from "_s + quoted + u" where SJID=?"_s, {revoked.toInt()}).size(), 1);
        db::Query query(&f->connection());
        RunSql(query, u"select fk from "_s + quoted + u" where SJID=?"_s, {revoked.toInt()}, true);
        QCOMPARE(query.bytes(u"fk"_s), picture);
        // Back at the pay desk, and gone from this list.
        QCOMPARE(f->payDeskList(), QStringList{revoked});
        QCOMPARE(ids(form), QStringList{other});
        QCOMPARE(gridRow(grid(form), 0), kHeaders);

        // Paid again, it can be revoked again.
        f->pay(revoked, u"8000"_s, u"admin"_s, dayText(0));
        ScreenFixture::click(form, u"bt_sx"_s);
        QCOMPARE(ids(form).size(), 2);
        // The index counts from the first ticket, the grid row from the header, hence the 1 added.
        revoke(form, ids(form).indexOf(revoked) + 1, ui::kIdYes);
        QCOMPARE(f->dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(f->ticket(revoked).first(), status::kTare);
        QVERIFY(f->records(revoked).isEmpty());
    }

    void ticketChangedElsewhereKeepsItsStateAndRecords_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("listedAfter"); // the ticket is paid, so listed again
        QTest::newRow("written off") << u"writtenOff"_s << false;
        QTest::newRow("revoked") << u"revoked"_s << false;
        QTest::newRow("revoked and paid again") << u"repaid"_s << true;
    }

    void ticketChangedElsewhereKeepsItsStateAndRecords()
    {
        QFETCH(QString, elsewhere);
        QFETCH(bool, listedAfter);

        const QString stale = f->paid(u"1219-001"_s, u"王建国"_s, dayText(0), u"8024"_s, u"admin"_s, dayText(0));
        const QString other = f->paid(u"1219-002"_s, u"李秀英"_s, dayText(0), u"8024"_s, u"admin"_s, dayText(0));

        // The form must be filled before the changes below, so that its first row shows a payment
        // that is no longer current.
        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(ids(form), (QStringList{stale, other}));

        if (elsewhere == u"writtenOff") {
            f->execute(u"update b_slinfo set 状态='已销账' where ID=?;"
                       u"update b_fkinfo set 销账='已销账' where FKID=?"_s,
                       {stale.toInt(), stale.toInt()});
        } else {
            // The state a revocation leaves: weighed, nothing paid, no payment record.
            f->execute(u"update b_slinfo set 状态='称皮重',实付金额=0 where ID=?;delete from b_fkinfo where FKID=?"_s,
                       {stale.toInt(), stale.toInt()});
            // Now the ticket is paid again and has the same status as in the list, so the status
            // alone does not reveal the change. Its record and amount are new, and the old row
            // must not revoke this newer payment.
            if (elsewhere == u"repaid")
                f->pay(stale, u"8000"_s, u"cashier"_s, dayText(0), u"重新付款"_s);
        }
        // Taken after the other PC's change and before the click, so the comparison shows what the
        // click itself did.
        const QStringList staleTicket = f->ticket(stale);
        const QList<QStringList> staleRecords = f->records(stale);
        const QStringList otherTicket = f->ticket(other);
        const QList<QStringList> otherRecords = f->records(other);

        revoke(form, 1, ui::kIdYes);

        QCOMPARE(f->ticket(stale), staleTicket);
        QCOMPARE(f->records(stale), staleRecords);
        QCOMPARE(f->ticket(other), otherTicket);
        QCOMPARE(f->records(other), otherRecords);
        QCOMPARE(f->dialogs.texts(), (QStringList{kQuestion, kChangedElsewhere}));
        QCOMPARE(f->dialogs.messages().at(1).flags, ui::kFlagsOk);
        // The list is filled again after the warning. A ticket paid again returns to its first
        // place, and its row must show the new 8000 instead of 8024.
        QCOMPARE(ids(form), listedAfter ? (QStringList{stale, other}) : QStringList{other});
        if (listedAfter)
            QCOMPARE(grid(form)->cell(14, 1), u"8000"_s);
    }

    void noOnTheQuestionChangesNothing()
    {
        const QString first = f->paid(u"1219-001"_s, u"王建国"_s, dayText(0), u"8024"_s, u"admin"_s, dayText(0));
        const QString second = f->paid(u"1219-002"_s, u"李秀英"_s, dayText(0), u"8024"_s, u"admin"_s, dayText(0));
        const QList<QList<QStringList>> before = f->tables();

        QWidget *form = open();
        QVERIFY(form);
        revoke(form, 2, ui::kIdNo);

        QCOMPARE(f->dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(f->tables(), before);
        QCOMPARE(ids(form), (QStringList{first, second}));
        // The second row is still selected, while the fill on opening selects the first.
        QCOMPARE(grid(form)->row(), 2);
    }

    void emptyListAsksAndListsAgain()
    {
        // Only tickets that this day's list leaves out.
        f->paid(u"1218-001"_s, u"王建国"_s, dayText(-1), u"8024"_s, u"admin"_s, dayText(0));
        // Issued today but never paid. The list stays empty, and the Yes given in actOnEmptyList
        // must not change this ticket or yesterday's.
        f->weighed(u"1219-002"_s, u"李秀英"_s, dayText(0));

        QWidget *form = open();
        QVERIFY(form);
        f->actOnEmptyList(form, kHeaders, u"bt_cx"_s, kQuestion);
    }

    void screenWithADaysPayments()
    {
        const QStringList sellers{u"王建国"_s, u"李秀英"_s, u"赵志刚"_s, u"张玉兰"_s, u"刘长海"_s};
        const QStringList amounts{u"8024"_s, u"8020"_s, u"8024"_s, u"8000"_s, u"8024"_s};
        for (int i = 0; i < sellers.size(); ++i) {
            // The numbers start with today's month and day, on 19 December for example 1219-001 to
            // 1219-005.
            f->paid(QDate::currentDate().toString(u"MMdd-00"_s) + QString::number(i + 1), sellers.at(i), dayText(0),
                    amounts.at(i), u"admin"_s, dayText(0));
        }
        QWidget *form = open();
        QVERIFY(form);
        // The header and five tickets.
        QCOMPARE(grid(form)->rowCount(), 6);
        f->saveShot(u"payrevoke"_s);
        QVERIFY(f->dialogs.messages().isEmpty());
    }
};

QTEST_MAIN(PayRevokeTest)
#include "PayRevokeTest.moc"
