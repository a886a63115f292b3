/*
 * Drives the weighing revocation screen through real clicks against a test database and compares
 * both the grid and the stored tickets with what should follow. Each test inserts tickets into
 * b_slinfo, opens the screen, picks the gross or tare mode and usually presses the revoke button
 * with a prepared answer. A confirmed revocation must move one ticket back by one status and zero
 * one weight, while a refused, outdated or empty one must leave the stored tickets alone. Rows
 * count as proof only by ID, so the helpers turn grids into ID lists and tickets into field lists
 * that can be compared whole.
 */
#include "ScreenTest.h"
#include "ScreenFixture.h"

#include "granary/db/Dialect.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/ui/StringGrid.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// Dialog and label texts are compared exactly, so a change of wording or punctuation in the screen
// has to be repeated in these constants.
const QString kQuestion = u"确实需要撤回选中的信息吗？"_s;
const QString kChangedElsewhere = u"该票据已在其他电脑上被修改，请重新选择。"_s;
// The explanation names the step a ticket falls back to: from gross mode to issuing and pricing,
// from tare mode to the gross weighing.
const QString kGrossExplanation = u"说明：此时点击撤销，撤销到发号定价操作"_s;
const QString kTareExplanation = u"说明：此时点击撤销，撤销到称量毛重操作"_s;

// Everything of a ticket that a revocation might touch, by ID.
const QString kTicketSql =
    u"select 收购单号,姓名,品种,单价,日期,状态,毛重,皮重,净重,应付金额,实付金额 from b_slinfo where ID=?"_s;

// A negative offset lies in the past: day(-30) is thirty days ago. The format is the one the grid
// is expected to show in 日期, so the result serves both for inserting and for comparing.
QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(u"yyyy-MM-dd"_s);
}

// The ID column of every data row, top to bottom.
QStringList gridIds(const ui::StringGrid *grid)
{
    // ID is the last of the 19 columns. Adding or moving a grid column shifts this index and the
    // literal ones in the tests below.
    return gridColumn(grid, 18);
}

// A press on the button's indicator.
void clickMode(QWidget *form, const QString &name)
{
    // A failed QVERIFY leaves only this helper, not the test that called it. It still marks the
    // test as failed, and the return keeps a missing button from being dereferenced.
    auto *button = component<QRadioButton>(form, name);
    QVERIFY(button);
    // Without a position the click would land in the middle of the widget, which on a wide button
    // can lie beyond its text, where a radio button does not react.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

} // namespace

// The lists are compared whole, so every test counts on b_slinfo holding no tickets but its own.
// Slots ending in _data supply the rows for the slot of the same name, which then runs once per
// row.
class ScreenTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    // Tickets meant to be listed at once must be inserted before this call. Later inserts are
    // expected to appear only after a mode click or a confirmed revocation, and several tests rely
    // on that gap.
    QWidget *open() { return f->open(u"korb"_s, u"weighrevoke"_s, u"fm_weighrevoke"_s); }

    // A ticket as the screens before this one leave it; returns its ID.
    QString insertTicket(const QString &number, const QString &status, const QString &date, const QString &gross,
                         const QString &tare)
    {
        // Only tickets past the tare weighing carry a net weight and an amount due. Both are fixed
        // figures, not worked out from gross, tare and price, so a test that passes other weights
        // still gets 3400 and 8024. The amount paid is filled for kPaid alone.
        const bool weighed = status != status::kGross && status != status::kIssued;
        // clang-format off
        f->execute(u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
                   u"单价,日期,状态,毛重,皮重,净重,应付金额,实付金额) "
                   u"values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                   {number, QString(u"张"_s + number.right(1)), u"13900001111"_s, u"320102198001010011"_s, u"货车"_s,
                    QString(u"苏A0000"_s + number.right(1)), u"小麦"_s, u"二等"_s, u"14"_s, u"1.5"_s, u"0.2"_s, u"68"_s,
                    u"1.18"_s, date, status, gross, tare, weighed ? u"3400"_s : u"0"_s,
                    weighed ? u"8024"_s : u"0"_s, status == status::kPaid ? u"8024"_s : u"0"_s});
        // clang-format on
        return f->select(u"select max(ID) from b_slinfo"_s).first().first();
    }

    // A deleted ticket gives an empty list instead of an index error, because value(0) falls back
    // to a default. Comparisons before and after therefore still work when the row is gone.
    QStringList ticket(const QString &id) { return f->select(kTicketSql, {id.toInt()}).value(0); }

    // The ticket as it should read after the revocation changed status and one weight.
    static QStringList revoked(QStringList before, const QString &status, int weightField)
    {
        // Positions follow the columns of kTicketSql: 5 is 状态, 6 is 毛重 and 7 is 皮重. The list must
        // come from an existing ticket, since an empty one has no field 5. It is taken by value,
        // so the caller's snapshot stays usable.
        before[5] = status;
        before[weightField] = u"0"_s;
        return before;
    }

    // Answers the revocation of the row with answer; row 0 leaves the row
    // the screen shows selected.
    void revoke(QWidget *form, int row, int answer)
    {
        // Data rows start at 1 below the heading row, which frees 0 to mean that no row is
        // clicked.
        if (row > 0)
            pickRow(grid(form), row, 3);
        f->answerAndClick(form, u"bt_sc"_s, answer);
    }

private Q_SLOTS:
    // Six tickets cover five statuses, and just the two gross ones may be listed. One of them is
    // thirty days old, which shows that the list has no limit by date.
    void opensInGrossModeWithEveryDaysTickets()
    {
        // The returned ID is the highest in the table right after the insert, so IDs kept in order
        // of insertion also ascend.
        const QString oldGross = insertTicket(u"0301-001"_s, status::kGross, day(-30), u"5200"_s, u"0"_s);
        insertTicket(u"0301-002"_s, status::kIssued, day(-30), u"0"_s, u"0"_s);
        const QString todayGross = insertTicket(u"0401-003"_s, status::kGross, day(0), u"4800.5"_s, u"0"_s);
        insertTicket(u"0401-004"_s, status::kTare, day(0), u"5200"_s, u"1800"_s);
        insertTicket(u"0401-005"_s, status::kPaid, day(0), u"5200"_s, u"1800"_s);
        insertTicket(u"0401-006"_s, status::kWrittenOff, day(0), u"5200"_s, u"1800"_s);

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"称重撤销"_s);
        auto *rd_mz = component<QRadioButton>(form, u"rd_mz"_s);
        auto *rd_pz = component<QRadioButton>(form, u"rd_pz"_s);
        QVERIFY(rd_mz && rd_pz);
        QCOMPARE(rd_mz->text(), u"称量毛重"_s);
        QCOMPARE(rd_pz->text(), u"称量皮重"_s);
        QVERIFY(rd_mz->isChecked());
        QVERIFY(!rd_pz->isChecked());
        QCOMPARE(component<QPushButton>(form, u"bt_sc"_s)->text(), u"撤回"_s);
        QCOMPARE(component<QPushButton>(form, u"bt_gb"_s)->text(), u"关闭"_s);
        auto *lb_sm = component<QLabel>(form, u"lb_sm"_s);
        QVERIFY(lb_sm);
        QCOMPARE(lb_sm->text(), kGrossExplanation);
        QCOMPARE(lb_sm->height(), 22);

        // The heading is grid row 0 and counts in rowCount, so a list of n tickets has n + 1 rows.
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->colCount(), 19);
        QCOMPARE(gridRow(g, 0),
                 (QStringList{QString(), u"序号"_s, u"收购单号"_s, u"姓名"_s, u"身份证"_s, u"电话"_s, u"车辆类别"_s,
                              u"车牌号"_s, u"品种"_s, u"等级"_s, u"水分"_s, u"杂质"_s, u"生霉率"_s, u"出米率"_s,
                              u"单价"_s, u"毛重"_s, u"皮重"_s, u"日期"_s, u"ID"_s}));
        // Name and plate are built from the last digit of the ticket number, so 0301-001 gives 张1
        // and 苏A00001.
        QCOMPARE(gridRow(g, 1),
                 (QStringList{QString(), u"1"_s, u"0301-001"_s, u"张1"_s, u"320102198001010011"_s, u"13900001111"_s,
                              u"货车"_s, u"苏A00001"_s, u"小麦"_s, u"二等"_s, u"14"_s, u"1.5"_s, u"0.2"_s, u"68"_s,
                              u"1.18"_s, u"5200"_s, u"0"_s, day(-30), oldGross}));
        QCOMPARE(gridIds(g), (QStringList{oldGross, todayGross}));
        // cell takes the column first and the row second: this is 序号 of the second ticket. The
        // next check makes sure that a fractional weight keeps its decimals.
        QCOMPARE(g->cell(1, 2), u"2"_s);
        QCOMPARE(g->cell(15, 2), u"4800.5"_s);
        // One width for each of the 19 columns. Column 0 is a narrow strip without a heading, so
        // it is checked for its width but not for its contents.
        const QList<int> widths{5, 60, 100, 100, 150, 120, 100, 90, 60, 70, 60, 60, 70, 70, 70, 110, 70, 70, 70};
        // The design's widths are minimums; every column shows what it holds whole.
        for (int col = 0; col < widths.size(); ++col) {
            QVERIFY(g->colWidth(col) >= widths.at(col));
            if (col > 0)
                QVERIFY2(columnShowsWhole(g, col), qPrintable(g->cell(col, 0)));
        }
        // The first ticket is selected as soon as the list is filled. Revoking without a click
        // acts on this row, which the "nothing picked" cases depend on.
        QCOMPARE(g->row(), 1);

        // The buttons keep their distance from the panel's right edge.
        auto *p_a = component<QWidget>(form, u"p_a"_s);
        QCOMPARE(p_a->height(), 78);
        // Both positions are measured from the panel's actual width, so the checks hold for
        // whatever size the form opens in. The two left edges are 220 - 140 = 80 pixels apart.
        QCOMPARE(component<QPushButton>(form, u"bt_sc"_s)->x(), p_a->width() - 220);
        QCOMPARE(component<QPushButton>(form, u"bt_gb"_s)->x(), p_a->width() - 140);
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    void modeButtonsListAndExplain()
    {
        const QString gross = insertTicket(u"0401-001"_s, status::kGross, day(0), u"5200"_s, u"0"_s);
        const QString tare = insertTicket(u"0401-002"_s, status::kTare, day(-1), u"5300"_s, u"1700"_s);

        QWidget *form = open();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        auto *lb_sm = component<QLabel>(form, u"lb_sm"_s);

        // The screen opens in gross mode, so this click is a real change of mode: the other button
        // must go off and the label, the list and the weights must follow.
        clickMode(form, u"rd_pz"_s);
        QVERIFY(component<QRadioButton>(form, u"rd_pz"_s)->isChecked());
        QVERIFY(!component<QRadioButton>(form, u"rd_mz"_s)->isChecked());
        QCOMPARE(lb_sm->text(), kTareExplanation);
        QCOMPARE(gridIds(g), QStringList{tare});
        QCOMPARE(g->cell(16, 1), u"1700"_s);
        QCOMPARE(g->cell(14, 0), u"单价"_s);

        // Another workstation weighs a tare meanwhile: the chosen mode lists again.
        f->execute(u"update b_slinfo set 状态='称皮重',皮重=1600 where ID=?"_s, {gross.toInt()});
        // rd_pz is already checked, so this click does not toggle it. The list has to be read
        // again on the click itself; a screen that reacted only to a change of state would miss
        // the new ticket.
        clickMode(form, u"rd_pz"_s);
        // The first ticket is dated today and the second yesterday, so this order rules out a list
        // sorted by ascending date.
        QCOMPARE(gridIds(g), (QStringList{gross, tare}));
        QCOMPARE(g->cell(1, 2), u"2"_s);

        clickMode(form, u"rd_mz"_s);
        QCOMPARE(lb_sm->text(), kGrossExplanation);
        // A list without tickets keeps one blank row, so a rowCount of 2 means either one ticket
        // or none. The next check tells them apart by comparing the row with 19 empty strings.
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(gridRow(g, 1), QList<QString>(19));
        QCOMPARE(g->cell(15, 0), u"毛重"_s);
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    void revokeTakesBackTheLastWeighing_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("pick"); // 0: the row shown selected after the fill
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusAfter");
        QTest::addColumn<int>("weightField"); // of kTicketSql

        // weightField must match the status: 6 clears 毛重 for a gross ticket, 7 clears 皮重 for a
        // tare ticket. In the tare case with pick 2, the second ticket goes from tare to gross,
        // loses its 1800 and keeps its gross weight of 4900.
        QTest::newRow("gross, the second row picked") << u"rd_mz"_s << 2 << status::kGross << status::kIssued << 6;
        QTest::newRow("gross, nothing picked") << u"rd_mz"_s << 0 << status::kGross << status::kIssued << 6;
        QTest::newRow("tare, the second row picked") << u"rd_pz"_s << 2 << status::kTare << status::kGross << 7;
        QTest::newRow("tare, nothing picked") << u"rd_pz"_s << 0 << status::kTare << status::kGross << 7;
    }

    void revokeTakesBackTheLastWeighing()
    {
        QFETCH(QString, mode);
        QFETCH(int, pick);
        QFETCH(QString, status);
        QFETCH(QString, statusAfter);
        QFETCH(int, weightField);

        // A ticket at the gross stage has no tare yet. With a weight there, the test would start
        // from a state the earlier screens do not leave.
        const QString tare = status == status::kTare ? u"1800"_s : u"0"_s;
        const QStringList ids{insertTicket(u"0401-001"_s, status, day(-2), u"5200"_s, tare),
                              insertTicket(u"0401-002"_s, status, day(0), u"4900"_s, tare),
                              insertTicket(u"0401-003"_s, status, day(0), u"5100"_s, tare)};
        // Grid rows count from 1 and the list from 0, so pick 2 means ids.at(1). Pick 0 means
        // ids.at(0), because the first row is selected after the fill.
        const QString target = ids.at(pick > 0 ? pick - 1 : 0);
        QList<QStringList> before;
        for (const QString &id : ids)
            before.append(ticket(id));

        QWidget *form = open();
        QVERIFY(form);
        clickMode(form, mode);
        // The snapshots above have to be taken before this, as the expected values are derived
        // from them.
        revoke(form, pick, ui::kIdYes);

        QCOMPARE(f->dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(f->dialogs.messages().first().flags, ui::kFlagsYesNo);
        // The other tickets are compared as well, so a revocation that reached beyond the selected
        // row would show up here.
        for (int i = 0; i < ids.size(); ++i) {
            const QStringList expected =
                ids.at(i) == target ? revoked(before.at(i), statusAfter, weightField) : before.at(i);
            QCOMPARE(ticket(ids.at(i)), expected);
        }
        // The list of the same mode, read after the change.
        QStringList left = ids;
        // The revoked ticket no longer has the status this mode lists, so it must drop out while
        // the other two keep their order.
        left.removeOne(target);
        ui::StringGrid *g = grid(form);
        QCOMPARE(gridIds(g), left);
        // Numbering starts again at 1 after the refill, also when the first row was the one
        // revoked.
        QCOMPARE(g->cell(1, 1), u"1"_s);
        QCOMPARE(g->cell(18, 0), u"ID"_s);
        QCOMPARE(component<QRadioButton>(form, mode)->isChecked(), true);
    }

    // Follows one ticket back through both steps. It has to change lists in between, because each
    // mode revokes only its own kind of weighing.
    void twoRevocationsReturnATicketToIssued()
    {
        const QString id = insertTicket(u"0401-001"_s, status::kTare, day(0), u"5200"_s, u"1800"_s);
        const QStringList before = ticket(id);

        QWidget *form = open();
        QVERIFY(form);
        clickMode(form, u"rd_pz"_s);
        revoke(form, 1, ui::kIdYes);
        QCOMPARE(ticket(id), revoked(before, status::kGross, 7));
        // The only ticket has left the tare list, so row 1 is the blank one and its ID cell is
        // empty.
        QCOMPARE(grid(form)->rowCount(), 2);
        QCOMPARE(grid(form)->cell(18, 1), QString());

        // It has moved on to the gross list.
        clickMode(form, u"rd_mz"_s);
        QCOMPARE(gridIds(grid(form)), QStringList{id});
        revoke(form, 1, ui::kIdYes);
        // The inner call clears the gross weight and the outer one the tare. Both set the same
        // final status, so the intermediate gross status does not appear in the expectation.
        QStringList expected = revoked(revoked(before, status::kIssued, 6), status::kIssued, 7);
        QCOMPARE(ticket(id), expected);
        QCOMPARE(ticket(id).mid(5, 3), (QStringList{status::kIssued, u"0"_s, u"0"_s}));
        // Net weight and amount stay until the ticket is weighed and paid again.
        QCOMPARE(ticket(id).mid(8, 2), (QStringList{u"3400"_s, u"8024"_s}));
        QCOMPARE(grid(form)->rowCount(), 2);
        // One question is expected although two revocations were confirmed, so the recorded
        // dialogs must cover the latest click only.
        QCOMPARE(f->dialogs.texts(), QStringList{kQuestion});
    }

    void picturesOfTheWeighingAreKept()
    {
        const QString id = insertTicket(u"0401-001"_s, status::kTare, day(0), u"5200"_s, u"1800"_s);
        // The pictures of a day are kept in a table named after its date, digits only, which is
        // why the name is quoted before it goes into SQL.
        const QString table = QDate::currentDate().toString(u"yyyyMMdd"_s);
        f->execute(db::dialect::createDayPictureTableSql(f->connection().engine(), table));
        const QString quoted = db::dialect::quoteName(table);
        // The length is passed because the data contains a zero byte, at which a plain C string
        // would end: 2 + 5 + 2 + 2 = 11 bytes here and 10 for the tare. The bytes after the zero
        // also reveal a picture cut short in storage.
        const QByteArray gross("\xFF\xD8gross\x00\x01\xFF\xD9", 11);
        const QByteArray tare("\xFF\xD8tare\x00\x02\xFF\xD9", 10);
        f->execute(u"insert into "_s + quoted + u" (CZMS,SJID,m1,p1) values (?,?,?,?)"_s,
                   {pictureKind::kPurchase, id.toInt(), gross, tare});

        QWidget *form = open();
        QVERIFY(form);
        // Both steps are revoked, since a tare revocation could lose p1 and a gross revocation m1.
        clickMode(form, u"rd_pz"_s);
        revoke(form, 1, ui::kIdYes);
        clickMode(form, u"rd_mz"_s);
        revoke(form, 1, ui::kIdYes);
        QCOMPARE(ticket(id).at(5), status::kIssued);

        db::Query query(&f->connection());
        RunSql(query, u"select CZMS,SJID,m1,p1,m2 from "_s + quoted, {}, true);
        // The row must neither vanish nor be doubled. m2 was never filled and must still be null,
        // not an empty picture.
        QCOMPARE(query.recordCount(), 1);
        QCOMPARE(query.text(u"CZMS"_s), pictureKind::kPurchase);
        QCOMPARE(query.text(u"SJID"_s), id);
        QCOMPARE(query.bytes(u"m1"_s), gross);
        QCOMPARE(query.bytes(u"p1"_s), tare);
        QVERIFY(query.isNull(u"m2"_s));
    }

    void ticketChangedElsewhereIsLeftAlone_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("elsewhere"); // run on the listed ticket before the revoke

        // Going through with this revocation would leave a ticket marked as issued with no gross
        // weight but a tare of 1750.
        QTest::newRow("gross, weighed tare meanwhile")
            << u"rd_mz"_s << status::kGross << u"update b_slinfo set 状态='称皮重',皮重=1750 where ID=?"_s;
        // Here the ticket already is in the state the revocation would produce. The operator must
        // still be told, because the row on the screen was out of date.
        QTest::newRow("gross, revoked on another PC")
            << u"rd_mz"_s << status::kGross << u"update b_slinfo set 状态='发号',毛重=0 where ID=?"_s;
        // With the row gone there is no status left to compare, so a missing ticket has to count
        // as changed too.
        QTest::newRow("gross, revoked and deleted on other PCs")
            << u"rd_mz"_s << status::kGross << u"delete from b_slinfo where ID=?"_s;
        QTest::newRow("tare, paid meanwhile")
            << u"rd_pz"_s << status::kTare << u"update b_slinfo set 状态='付款',实付金额=8024 where ID=?"_s;
        QTest::newRow("tare, written off meanwhile")
            << u"rd_pz"_s << status::kTare << u"update b_slinfo set 状态='已销账',实付金额=8024 where ID=?"_s;
    }

    void ticketChangedElsewhereIsLeftAlone()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QFETCH(QString, elsewhere);

        const QString tare = status == status::kTare ? u"1800"_s : u"0"_s;
        const QString stale = insertTicket(u"0401-001"_s, status, day(0), u"5200"_s, tare);
        const QString other = insertTicket(u"0401-002"_s, status, day(0), u"5000"_s, tare);

        QWidget *form = open();
        QVERIFY(form);
        clickMode(form, mode);
        QCOMPARE(gridIds(grid(form)), (QStringList{stale, other}));

        // Runs after the list was read and before the click, so the screen still shows the old row
        // and can notice the change only in the database.
        f->execute(elsewhere, {stale.toInt()});
        // Taken after the change made elsewhere, so that any further difference can only come from
        // the revocation. For the deleted ticket both sides are empty lists.
        const QStringList staleAfterElsewhere = ticket(stale);
        const QStringList otherBefore = ticket(other);
        revoke(form, 1, ui::kIdYes);

        QCOMPARE(ticket(stale), staleAfterElsewhere);
        QCOMPARE(ticket(other), otherBefore);
        // The order matters: the change is reported after the operator has confirmed, not instead
        // of the question.
        QCOMPARE(f->dialogs.texts(), (QStringList{kQuestion, kChangedElsewhere}));
        QCOMPARE(f->dialogs.messages().at(1).flags, ui::kFlagsOk);
        // The list shows what is there now.
        QCOMPARE(gridIds(grid(form)), QStringList{other});
        QCOMPARE(component<QRadioButton>(form, mode)->isChecked(), true);
    }

    void noOnTheQuestionChangesNothing_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::newRow("gross") << u"rd_mz"_s << status::kGross;
        QTest::newRow("tare") << u"rd_pz"_s << status::kTare;
    }

    void noOnTheQuestionChangesNothing()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);

        const QString tare = status == status::kTare ? u"1800"_s : u"0"_s;
        const QString first = insertTicket(u"0401-001"_s, status, day(0), u"5200"_s, tare);
        const QString second = insertTicket(u"0401-002"_s, status, day(0), u"5000"_s, tare);
        // Reads every column, so an unwanted write to a field outside kTicketSql is noticed as
        // well.
        const QList<QStringList> before = f->select(u"select * from b_slinfo order by ID"_s);

        QWidget *form = open();
        QVERIFY(form);
        clickMode(form, mode);
        // A ticket that arrives meanwhile is not listed: the screen did not read again.
        insertTicket(u"0401-003"_s, status, day(0), u"5100"_s, tare);
        revoke(form, 2, ui::kIdNo);

        QCOMPARE(f->dialogs.texts(), QStringList{kQuestion});
        // The table now holds three tickets. The last was inserted after the snapshot, so only the
        // first two are compared.
        QCOMPARE(f->select(u"select * from b_slinfo order by ID"_s).mid(0, 2), before);
        QCOMPARE(gridIds(grid(form)), (QStringList{first, second}));
        // The row picked before the question stays selected, so the operator can go on from the
        // same place.
        QCOMPARE(grid(form)->row(), 2);
    }

    void emptyListAsksAndListsAgain_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::newRow("gross") << u"rd_mz"_s << status::kGross;
        QTest::newRow("tare") << u"rd_pz"_s << status::kTare;
    }

    void emptyListAsksAndListsAgain()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);

        // Tickets of every other status, none that this mode lists.
        for (const QString &other :
             {status::kIssued, status::kGross, status::kTare, status::kPaid, status::kWrittenOff}) {
            // The number ends in the length of the status text, so statuses of equal length share
            // a number. The checks below do not depend on it.
            if (other != status)
                insertTicket(u"0401-00"_s + QString::number(other.size()), other, day(0), u"5200"_s, u"1800"_s);
        }
        const QList<QStringList> before = f->select(u"select * from b_slinfo order by ID"_s);

        QWidget *form = open();
        QVERIFY(form);
        // For gross this clicks the mode that is already chosen, so both data rows take the same
        // path through the screen.
        clickMode(form, mode);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(gridRow(g, 1), QList<QString>(19));
        QCOMPARE(g->cell(2, 0), u"收购单号"_s);

        // Meanwhile a ticket reaches this mode's status on another PC.
        const QString arrived = insertTicket(u"0401-009"_s, status, day(0), u"5000"_s, u"1600"_s);
        const QStringList arrivedBefore = ticket(arrived);
        // The selected row is blank and carries no ID. The question still comes, but a yes must
        // not touch the ticket that arrived meanwhile, which the screen has not listed yet.
        revoke(form, 1, ui::kIdYes);

        // No notice about a changed ticket follows, unlike for a listed ticket that was changed
        // elsewhere.
        QCOMPARE(f->dialogs.texts(), QStringList{kQuestion});
        QCOMPARE(f->select(u"select * from b_slinfo where ID<>? order by ID"_s, {arrived.toInt()}), before);
        QCOMPARE(ticket(arrived), arrivedBefore);
        // A yes reads the list again even though nothing was revoked, and that brings in the new
        // ticket.
        QCOMPARE(gridIds(g), QStringList{arrived});
    }

    // A working day's tickets in both lists, each mode shown once.
    void screenWithADaysTickets()
    {
        // The rows below are filled by position: eleven strings in this order, then the number of
        // days since the ticket was issued.
        struct Seller {
            QString name, phone, card, vehicle, plate, variety, grade, price, status, gross, tare;
            int daysAgo;
        };
        const QList<Seller> sellers{
            {u"王建国"_s, u"13837261544"_s, u"410522196803152216"_s, u"农用三轮"_s, u"豫E3K571"_s, u"小麦"_s, u"二等"_s,
             u"1.18"_s, status::kGross, u"2360"_s, u"0"_s, 1},
            {u"李秀英"_s, u"15938820917"_s, u"410526197511083027"_s, u"小四轮"_s, u"豫E7M203"_s, u"玉米"_s, u"一等"_s,
             u"1.06"_s, status::kGross, u"3185.5"_s, u"0"_s, 0},
            {u"赵志刚"_s, u"13569041287"_s, u"410523198204260051"_s, u"东风"_s, u"豫EA6618"_s, u"小麦"_s, u"一等"_s,
             u"1.21"_s, status::kGross, u"18640"_s, u"0"_s, 0},
            {u"张玉兰"_s, u"18237215560"_s, u"410522196912304425"_s, u"农用三轮"_s, u"豫E1C944"_s, u"小麦"_s, u"三等"_s,
             u"1.15"_s, status::kGross, u"1975"_s, u"0"_s, 0},
            {u"刘长海"_s, u"13703725108"_s, u"410527197107218833"_s, u"解放"_s, u"豫EB2397"_s, u"玉米"_s, u"二等"_s,
             u"1.04"_s, status::kTare, u"21350"_s, u"7820"_s, 0},
            {u"陈桂芳"_s, u"15136905472"_s, u"410521198810059146"_s, u"小四轮"_s, u"豫E5T086"_s, u"稻谷"_s, u"一等"_s,
             u"1.32"_s, status::kTare, u"4210"_s, u"1530"_s, 0},
        };
        // The counter runs on across days. If today were 1 April, the first ticket would be
        // 0331-001 and the second 0401-002.
        int number = 0;
        for (const Seller &s : sellers) {
            const QDate date = QDate::currentDate().addDays(-s.daysAgo);
            // Net weight and amounts are left to the table's defaults, as the grid has no columns
            // for them.
            f->execute(
                u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
                u"单价,日期,状态,毛重,皮重) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                {QString(date.toString(u"MMdd"_s) + u'-' + QString::number(++number).rightJustified(3, u'0')), s.name,
                 s.phone, s.card, s.vehicle, s.plate, s.variety, s.grade, u"13.5"_s, u"0.8"_s, u"0"_s, u"0"_s, s.price,
                 date.toString(u"yyyy-MM-dd"_s), s.status, s.gross, s.tare});
        }

        QWidget *form = open();
        QVERIFY(form);
        // Four gross tickets plus the heading row make 5; the two tare tickets below make 3.
        QCOMPARE(grid(form)->rowCount(), 5);
        f->saveShot(u"weighrevoke"_s);
        clickMode(form, u"rd_pz"_s);
        QCOMPARE(grid(form)->rowCount(), 3);
        f->saveShot(u"weighrevoke-tare"_s);
        // The minimum widths of the columns add up to 1505 pixels, so the last ones may lie
        // outside the view. Scrolling to the end brings the weights, date and ID into the third
        // picture.
        grid(form)->horizontalScrollBar()->setValue(grid(form)->horizontalScrollBar()->maximum());
        f->saveShot(u"weighrevoke-right"_s);
        QCOMPARE(f->dialogs.messages().size(), 0);
    }
};

// The class has Q_OBJECT in a .cpp file, so its generated moc code must be included after the
// class definition. Without that include the program would not link.
QTEST_MAIN(ScreenTest)
#include "ScreenTest.moc"
