/*
 * Drives the ticket edit page and its modal dialog against a real test database, then compares the
 * table, the grid and the notices shown. A test inserts its tickets, opens the page, selects a
 * grid row and clicks a button; where a dialog opens, a callback types into it and presses save or
 * close. Changes made straight through SQL play the part of another workstation. Row 0 of the grid
 * is the header, so the first ticket is row 1, and a list without tickets still has one blank row.
 */
#include "ScreenFixture.h"
#include "ScreenTest.h"

#include "granary/modkit/TicketStatus.h"
#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// Sorting by ID puts the rows in the order they were inserted, so index 1 is the second ticket.
// The phone comes before the identity number here, while the grid and the dialog show them the
// other way round.
const QString kIssueColumns =
    u"select 收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,状态,ID from b_slinfo order by ID"_s;

// The tests compare the whole list of shown texts with these strings, so a changed character or
// one extra notice fails them.
const QString kDeleteQuestion = u"确实需要删除选中的发号定价信息吗？删除后不可撤销，请谨慎操作！"_s;
const QString kSaved = u"发号定价已经成功提交！"_s;
const QString kGone = u"选中的发号定价信息已不存在，修改没有保存！"_s;
const QString kChangedElsewhere = u"该票据已在其他电脑上被修改，请重新选择。"_s;

// Dates are counted from today, so day(-30) is a ticket thirty days old whenever the test runs.
QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(u"yyyy-MM-dd"_s);
}

// What the dialog shows, in the order of the grid's columns 2 to 15.
QStringList dialogTexts(QDialog *dialog)
{
    QStringList texts;
    for (const QString &name :
         {u"et_sgdh"_s, u"et_xm"_s, u"et_sfz"_s, u"et_dh"_s, u"cb_vehiclemodels"_s, u"et_cph"_s, u"cb_pz"_s, u"cb_dj"_s,
          u"et_sf"_s, u"et_zz"_s, u"et_sml"_s, u"et_cml"_s, u"et_dj"_s, u"et_rq"_s}) {
        // A control that is absent, or is neither a combo box nor a line edit, yields a text such
        // as "<missing et_xm>". The comparison then fails with the name of the control in its
        // output, and the list keeps its 14 entries.
        QWidget *control = dialog->findChild<QWidget *>(name);
        if (auto *box = qobject_cast<QComboBox *>(control))
            texts.append(box->currentText());
        else if (auto *line = qobject_cast<QLineEdit *>(control))
            texts.append(line->text());
        else
            texts.append(u"<missing "_s + name + u'>');
    }
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests, so the helpers stay in the plain private section. The
// _data slots supply the rows for the test of the same name.
class TicketEditTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    QWidget *open(QPointer<QWidget> *page = nullptr)
    {
        return f->open(u"korb"_s, u"ticketedit"_s, u"fm_ticketedit"_s, page);
    }

    // Only the number, seller, status and date vary; the other columns are fixed so that tests can
    // compare against known values. The gross weight follows the status: 0 for a ticket that is
    // only issued, 5200 for one in another status.
    void insertTicket(const QString &number, const QString &seller, const QString &status, const QString &date)
    {
        f->execute(
            u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,状态,毛重) "
            u"values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s,
            {number, seller, u"13900001111"_s, u"320102198001010011"_s, u"货车"_s, u"苏A00001"_s, u"小麦"_s, u"二等"_s,
             u"14"_s, u"1.5"_s, u"0.2"_s, u"68"_s, u"1.18"_s, date, status,
             status == status::kIssued ? u"0"_s : u"5200"_s});
    }

    // The clause goes into the statement as it stands and has to bring its own "where"; without
    // one, all tickets are returned. The IDs come back in ascending order, so they can be matched
    // with the order of insertion.
    QStringList ids(const QString &where = {})
    {
        QStringList result;
        for (const QStringList &row : f->select(u"select ID from b_slinfo "_s + where + u" order by ID"_s))
            result.append(row.first());
        return result;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so the choice
    // lists are in place before a page is opened. The slashes separate the entries: "/小麦/玉米/"
    // gives two varieties, with no empty entry from the outer slashes.
    void init()
    {
        setUpFixture();
        f->setItem(u"粮食品种"_s, u"/小麦/玉米/"_s);
        f->setItem(u"粮食等级"_s, u"/一等/二等/"_s);
        f->setItem(u"车辆型号"_s, u"/货车/三轮车/"_s);
    }

    void listsIssuedTicketsOfEveryDay()
    {
        insertTicket(u"0301-001"_s, u"甲"_s, status::kIssued, day(-30));
        insertTicket(u"0301-002"_s, u"乙"_s, status::kGross, day(-30));
        insertTicket(u"0401-001"_s, u"丙"_s, status::kIssued, day(0));
        insertTicket(u"0401-002"_s, u"丁"_s, status::kPaid, day(0));
        // Two of the four tickets are issued, one of them thirty days old. They must fill grid
        // rows 1 and 2 below the header, which makes three rows.
        const QStringList issued = ids(u"where 状态='发号'"_s);

        QWidget *form = open();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->colCount(), 17);
        QCOMPARE(gridRow(g, 0), (QStringList{QString(), u"序号"_s, u"收购单号"_s, u"姓名"_s, u"身份证"_s, u"电话"_s,
                                             u"车辆类别"_s, u"车牌号"_s, u"品种"_s, u"等级"_s, u"水分"_s, u"杂质"_s,
                                             u"生霉率"_s, u"出米率"_s, u"单价"_s, u"日期"_s, u"ID"_s}));
        QCOMPARE(gridRow(g, 1), (QStringList{QString(), u"1"_s, u"0301-001"_s, u"甲"_s, u"320102198001010011"_s,
                                             u"13900001111"_s, u"货车"_s, u"苏A00001"_s, u"小麦"_s, u"二等"_s, u"14"_s,
                                             u"1.5"_s, u"0.2"_s, u"68"_s, u"1.18"_s, day(-30), issued.at(0)}));
        // The column comes first in cell(), then the row: this reads the ticket number in column 2
        // of the second ticket.
        QCOMPARE(g->cell(2, 2), u"0401-001"_s);
        QCOMPARE(g->cell(16, 2), issued.at(1));
        QVERIFY(g->colWidth(4) >= 150);

        // A ticket weighed elsewhere leaves the list at the next refresh.
        f->execute(u"update b_slinfo set 状态='称毛重' where ID=?"_s, {issued.at(0).toInt()});
        ScreenFixture::click(form, u"bt_sx"_s);
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->cell(2, 1), u"0401-001"_s);
        // The serial number is counted afresh at the refresh: this ticket was number 2 and is now
        // number 1. It is a position in the list and not a key, which is why the ID has its own
        // column.
        QCOMPARE(g->cell(1, 1), u"1"_s);
    }

    // The column name given here has to match the name that QFETCH asks for in the test.
    void deleteAsksFirst_data() { addYesNoRows("deleted"); }

    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        insertTicket(u"0401-001"_s, u"甲"_s, status::kIssued, day(0));
        insertTicket(u"0401-002"_s, u"乙"_s, status::kIssued, day(0));
        const QStringList before = ids();

        QWidget *form = open();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        // The second ticket is selected so that a delete which ignored the selection and took the
        // first row would be noticed.
        g->setRow(2);
        // The answer is queued before the click because the question is asked while the click is
        // being handled.
        f->dialogs.answerNext(answer);
        ScreenFixture::click(form, u"bt_sc"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kDeleteQuestion});
        QCOMPARE(f->dialogs.messages().first().flags, ui::kFlagsYesNo);
        // After a yes only the first ticket is left and the grid has 2 rows, header included;
        // otherwise both IDs are still there and the grid keeps its 3 rows.
        QCOMPARE(ids(), deleted ? QStringList{before.at(0)} : before);
        QCOMPARE(g->rowCount(), deleted ? 2 : 3);
        QCOMPARE(g->cell(2, 1), u"0401-001"_s);
    }

    void dialogSavesEveryColumnButDateAndStatus()
    {
        insertTicket(u"0401-001"_s, u"甲"_s, status::kIssued, day(-1));
        insertTicket(u"0401-002"_s, u"乙"_s, status::kIssued, day(0));
        const QStringList before = ids();

        QWidget *form = open();
        QVERIFY(form);
        grid(form)->setRow(2);

        QStringList shown;
        QStringList varieties;
        // The first callback opens the dialog, the second works on it, and the result is the
        // dialog's name. What the dialog showed is copied out and compared afterwards, because a
        // failing QCOMPARE inside the callback would return from the callback only and let the
        // test carry on.
        const QString name = runModal([&] { ScreenFixture::click(form, u"bt_xg"_s); },
                                      [&](QDialog *dialog) {
                                          shown = dialogTexts(dialog);
                                          auto *pz = dialog->findChild<QComboBox *>(u"cb_pz"_s);
                                          // If the combo box is missing the loop does not run, and
                                          // the empty list then fails the comparison below.
                                          for (int i = 0; pz && i < pz->count(); ++i)
                                              varieties.append(pz->itemText(i));
                                          retype(dialog, u"et_sgdh"_s, u" 0402009 "_s);
                                          // The outer spaces must not reach the table but the
                                          // inner one must: this is stored as "乙 二". The ticket
                                          // number and the price are also typed with spaces around
                                          // them.
                                          retype(dialog, u"et_xm"_s, u"  乙 二 "_s);
                                          retype(dialog, u"et_dh"_s, u"13512345678"_s);
                                          retype(dialog, u"et_sfz"_s, u"110101200001010022"_s);
                                          retype(dialog, u"cb_vehiclemodels"_s, u"三轮车"_s);
                                          retype(dialog, u"et_cph"_s, u"苏B99999"_s);
                                          retype(dialog, u"cb_pz"_s, u"玉米"_s);
                                          retype(dialog, u"cb_dj"_s, u"一等"_s);
                                          retype(dialog, u"et_sf"_s, u"15"_s);
                                          retype(dialog, u"et_zz"_s, u"2"_s);
                                          retype(dialog, u"et_sml"_s, u"0.1"_s);
                                          retype(dialog, u"et_cml"_s, u"66"_s);
                                          retype(dialog, u"et_dj"_s, u" 1.22 "_s);
                                          press(dialog, u"bt_bc"_s);
                                      });

        QCOMPARE(name, u"fm_ticketedit_xg"_s);
        QCOMPARE(shown, (QStringList{u"0401-002"_s, u"乙"_s, u"320102198001010011"_s, u"13900001111"_s, u"货车"_s,
                                     u"苏A00001"_s, u"小麦"_s, u"二等"_s, u"14"_s, u"1.5"_s, u"0.2"_s, u"68"_s,
                                     u"1.18"_s, day(0)}));
        QCOMPARE(varieties, (QStringList{u"小麦"_s, u"玉米"_s}));
        QCOMPARE(f->dialogs.texts(), QStringList{kSaved});
        const QList<QStringList> stored = f->select(kIssueColumns);
        // The date and the status keep their inserted values, and the same ID shows that the row
        // was updated in place and not replaced by a new one.
        QCOMPARE(stored.at(1), (QStringList{u"0402009"_s, u"乙 二"_s, u"13512345678"_s, u"110101200001010022"_s,
                                            u"三轮车"_s, u"苏B99999"_s, u"玉米"_s, u"一等"_s, u"15"_s, u"2"_s, u"0.1"_s,
                                            u"66"_s, u"1.22"_s, day(0), status::kIssued, before.at(1)}));
        // The neighbouring ticket keeps its number, so the update was limited to the selected row.
        QCOMPARE(stored.at(0).at(0), u"0401-001"_s);
        // The list was read again.
        QCOMPARE(grid(form)->cell(2, 2), u"0402009"_s);
    }

    // From a stale list: another PC has moved the ticket on since the list
    // (or the dialog) was read. Nothing of it changes, one notice says so,
    // and the list is read again.
    void staleTicketIsLeftAlone_data()
    {
        // Two later statuses are each tried with both actions, since deleting and saving meet the
        // changed ticket at different moments.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("deleting");
        QTest::newRow("weighed, delete") << status::kGross << true;
        QTest::newRow("paid, delete") << status::kPaid << true;
        QTest::newRow("weighed, save") << status::kGross << false;
        QTest::newRow("paid, save") << status::kPaid << false;
    }

    void staleTicketIsLeftAlone()
    {
        QFETCH(QString, status);
        QFETCH(bool, deleting);
        insertTicket(u"0401-001"_s, u"甲"_s, status::kIssued, day(0));
        insertTicket(u"0401-002"_s, u"乙"_s, status::kIssued, day(0));
        const QString id = ids().first();
        QWidget *form = open();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        g->setRow(1);
        // The other workstation also writes a weight and an amount, so the final comparison shows
        // whether its values survived, and not just its status.
        const QString moveOn = u"update b_slinfo set 状态=?,毛重='5200',应付金额='6136' where ID=?"_s;
        if (deleting) {
            // For the delete, the ticket changes after the grid was filled and before the click,
            // so the page acts on a row that is out of date.
            f->execute(moveOn, {status, id.toInt()});
            f->dialogs.answerNext(ui::kIdYes);
            ScreenFixture::click(form, u"bt_sc"_s);
            QCOMPARE(f->dialogs.texts(), (QStringList{kDeleteQuestion, kChangedElsewhere}));
        } else {
            runModal([&] { ScreenFixture::click(form, u"bt_xg"_s); },
                     [&](QDialog *dialog) {
                         // For the save, the ticket changes while the dialog is already open, so
                         // the dialog still holds what it read before.
                         f->execute(moveOn, {status, id.toInt()});
                         retype(dialog, u"et_xm"_s, u"甲二"_s);
                         retype(dialog, u"et_dj"_s, u"2.5"_s);
                         press(dialog, u"bt_bc"_s);
                     });
            QCOMPARE(f->dialogs.texts(), QStringList{kChangedElsewhere});
        }
        // The name and price are still the inserted ones although the save case typed "甲二" and
        // 2.5, and the other three columns hold what the other workstation wrote.
        QCOMPARE(f->select(u"select 姓名,单价,状态,毛重,应付金额 from b_slinfo where ID=?"_s, {id.toInt()}),
                 (QList<QStringList>{{u"甲"_s, u"1.18"_s, status, u"5200"_s, u"6136"_s}}));
        // Moved on, it has left the list; the other ticket stays.
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->cell(2, 1), u"0401-002"_s);
    }

    // Another PC weighs the ticket at the same instant as the delete: in
    // every round exactly one of the two changes it.
    void deleteRacingAWeighingHasOneWinner()
    {
        // The weighing runs on its own connection, so it competes with the page's delete as a
        // separate database session.
        db::Connection other;
        other.open(f->database.settings());
        db::Query weigh(&other);
        constexpr int kRounds = 15;
        int deletedRounds = 0;
        QWidget *form = open();
        QVERIFY(form);
        for (int round = 0; round < kRounds; ++round) {
            // Each round starts from an empty table with one new ticket, so the first ID is the
            // ticket of this round. The refresh below is needed because the grid still shows the
            // outcome of the round before.
            f->execute(u"delete from b_slinfo"_s);
            insertTicket(u"0401-001"_s, u"甲"_s, status::kIssued, day(0));
            const QString id = ids().first();
            ScreenFixture::click(form, u"bt_sx"_s);
            grid(form)->setRow(1);

            // A latch can be used only once, so each round makes its own. It counts this thread
            // and the weighing thread, and lets both go together.
            std::latch start(2);
            // The weighing thread writes this plain variable and it is read only after the join,
            // so it needs no lock. The -1 differs from both valid results, 0 and 1.
            int weighed = -1;
            std::thread pc2([&] {
                start.arrive_and_wait();
                // The status condition decides the race on this side: if the delete came first no
                // row matches and 0 rows are affected, otherwise 1.
                weigh.execute(u"update b_slinfo set 毛重='5200',状态='称毛重' where ID=? and 状态='发号'"_s,
                              {id.toInt()}, false);
                weighed = weigh.numRowsAffected();
            });
            // The notices of the last round are cleared and the answer is queued before the latch,
            // so that nothing but the click follows the release.
            f->dialogs.clear();
            f->dialogs.answerNext(ui::kIdYes);
            start.arrive_and_wait();
            ScreenFixture::click(form, u"bt_sc"_s);
            pc2.join();

            const QList<QStringList> left = f->select(u"select 状态 from b_slinfo"_s);
            // If the weighing won, the ticket remains with its new status and the page reports the
            // change after its question. If the delete won, the table is empty and the question is
            // the only text.
            if (weighed == 1) {
                QCOMPARE(left, (QList<QStringList>{{status::kGross}}));
                QCOMPARE(f->dialogs.texts(), (QStringList{kDeleteQuestion, kChangedElsewhere}));
            } else {
                QCOMPARE(weighed, 0);
                QCOMPARE(left, QList<QStringList>());
                QCOMPARE(f->dialogs.texts(), QStringList{kDeleteQuestion});
                ++deletedRounds;
            }
        }
        // Who wins depends on timing, so the split is printed and not checked; 15 to 0 passes as
        // well.
        qInfo("deleted first in %d of %d rounds", deletedRounds, kRounds);
    }

    void closeSavesNothing()
    {
        insertTicket(u"0401-001"_s, u"甲"_s, status::kIssued, day(0));
        const QList<QStringList> before = f->select(kIssueColumns);
        QWidget *form = open();
        QVERIFY(form);

        const QString name = runModal([&] { ScreenFixture::click(form, u"bt_xg"_s); },
                                      [&](QDialog *dialog) {
                                          retype(dialog, u"et_xm"_s, u"改了"_s);
                                          retype(dialog, u"et_dj"_s, u"9"_s);
                                          // Meanwhile another workstation issues a ticket.
                                          insertTicket(u"0401-002"_s, u"乙"_s, status::kIssued, day(0));
                                          press(dialog, u"bt_gb"_s);
                                      });

        QCOMPARE(name, u"fm_ticketedit_xg"_s);
        QCOMPARE(f->dialogs.messages().size(), 0);
        // Only the first row is compared, because the table now also holds the ticket inserted
        // while the dialog was open.
        QCOMPARE(f->select(kIssueColumns).first(), before.first());
        // The header and two tickets make three rows: the list is read again after the dialog
        // closes, even though nothing was saved.
        QCOMPARE(grid(form)->rowCount(), 3);
    }

    void rejectedNumberKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        // Each row names the control to fill, the text to type and the one notice expected. The 26
        // digits must be reported as out of range and not as something other than a number, and
        // 101 lies just above the upper limit of 100.
        QTest::newRow("price not a number") << u"et_dj"_s << u"abc"_s << u"“单价”必须是数字，请重新输入！"_s;
        QTest::newRow("price of 26 digits")
            << u"et_dj"_s << u"99999999999999999999999999"_s << u"“单价”超出范围，必须在 0 到 100 之间，请重新输入！"_s;
        QTest::newRow("impurity above 100")
            << u"et_zz"_s << u"101"_s << u"“杂质”超出范围，必须在 0 到 100 之间，请重新输入！"_s;
    }

    void rejectedNumberKeepsTheDialogOpen()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, notice);
        insertTicket(u"0401-001"_s, u"甲"_s, status::kIssued, day(0));
        const QList<QStringList> before = f->select(kIssueColumns);
        QWidget *form = open();
        QVERIFY(form);

        bool stillOpen = false;
        QString typedName;
        runModal([&] { ScreenFixture::click(form, u"bt_xg"_s); },
                 [&](QDialog *dialog) {
                     // A valid change is typed along with the bad number, to show that one
                     // rejected field holds back the whole save and that the operator's other
                     // input stays in the dialog.
                     retype(dialog, u"et_xm"_s, u"改了"_s);
                     retype(dialog, field, text);
                     press(dialog, u"bt_bc"_s);
                     // The dialog is looked at right after the press, while it certainly still
                     // exists; the results are compared once runModal has returned.
                     stillOpen = dialog->isVisible();
                     typedName = dialog->findChild<QLineEdit *>(u"et_xm"_s)->text();
                 });

        QVERIFY(stillOpen);
        QCOMPARE(typedName, u"改了"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{notice});
        QCOMPARE(f->select(kIssueColumns), before);
    }

    // The stored form of a number is typed as it stands; the identity number
    // may end in "X", stored as a capital.
    void numberAndIdentityTakeTheirCharacters()
    {
        insertTicket(u"0401-001"_s, u"甲"_s, status::kIssued, day(0));
        QWidget *form = open();
        QVERIFY(form);
        QStringList typed;
        // Both flags start with the opposite of the expected value, so the checks fail if the
        // callback never runs.
        bool readOnly = true;
        bool dateReadOnly = false;
        runModal([&] { ScreenFixture::click(form, u"bt_xg"_s); },
                 [&](QDialog *dialog) {
                     auto *number = dialog->findChild<QLineEdit *>(u"et_sgdh"_s);
                     readOnly = number->isReadOnly();
                     dateReadOnly = dialog->findChild<QLineEdit *>(u"et_rq"_s)->isReadOnly();
                     // The cursor goes to the end without selecting anything, so typed characters
                     // would be appended. Neither "a" nor "/" is accepted, and the number stays
                     // "0401-001".
                     number->end(false);
                     typeText(number, u"a/"_s);
                     typed << number->text();
                     number->clear();
                     // The letter and the space are dropped as they are typed while digits and the
                     // hyphen pass, which leaves "0401-007".
                     typeText(number, u"04a01-0 07"_s);
                     typed << number->text();
                     auto *identity = dialog->findChild<QLineEdit *>(u"et_sfz"_s);
                     identity->clear();
                     // After 17 digits the "x" is accepted as the last character and the "a" is
                     // dropped. The field still shows the small letter; the capital appears only
                     // in the stored value.
                     typeText(identity, u"32010219800101001xa"_s);
                     typed << identity->text();
                     press(dialog, u"bt_bc"_s);
                 });
        QVERIFY(!readOnly);
        QVERIFY(dateReadOnly);
        QCOMPARE(typed, (QStringList{u"0401-001"_s, u"0401-007"_s, u"32010219800101001x"_s}));
        QCOMPARE(f->select(u"select 收购单号,身份证 from b_slinfo"_s),
                 (QList<QStringList>{{u"0401-007"_s, u"32010219800101001X"_s}}));
    }

    void emptyList()
    {
        // The ticket's status is not the issued one, so it stays out of the list while the table
        // is not empty. That lets the test see whether an action on the blank row touches a ticket
        // that is not shown.
        insertTicket(u"0401-001"_s, u"甲"_s, status::kTare, day(0));
        const QList<QStringList> before = f->select(kIssueColumns);
        QWidget *form = open();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->rowCount(), 2);
        // A row count of 2 would also fit a list with one ticket, so the 17 cells are checked to
        // be blank.
        QCOMPARE(gridRow(g, 1), QStringList(17, QString()));

        // Delete asks, finds nothing to delete and reads the list again.
        f->dialogs.answerNext(ui::kIdYes);
        ScreenFixture::click(form, u"bt_sc"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{kDeleteQuestion});
        QCOMPARE(f->select(kIssueColumns), before);
        QCOMPARE(g->rowCount(), 2);

        // Modify opens on the blank row; there is no ticket to save, and the
        // operator is not told it was saved.
        f->dialogs.clear();
        QStringList shown;
        const QString name = runModal([&] { ScreenFixture::click(form, u"bt_xg"_s); },
                                      [&](QDialog *dialog) {
                                          shown = dialogTexts(dialog);
                                          retype(dialog, u"et_xm"_s, u"新名"_s);
                                          press(dialog, u"bt_bc"_s);
                                      });
        QCOMPARE(name, u"fm_ticketedit_xg"_s);
        // All 14 controls are blank, the combo boxes included, although init() gave them choices.
        // No first entry is preselected that could be taken for the ticket's value.
        QCOMPARE(shown, QStringList(14, QString()));
        QCOMPARE(f->dialogs.texts(), QStringList{kGone});
        QCOMPARE(f->select(kIssueColumns), before);
    }

    void ticketDeletedMeanwhileIsNotReportedSaved()
    {
        insertTicket(u"0401-001"_s, u"甲"_s, status::kIssued, day(0));
        QWidget *form = open();
        QVERIFY(form);
        runModal([&] { ScreenFixture::click(form, u"bt_xg"_s); },
                 [&](QDialog *dialog) {
                     // Here the row is gone altogether, so the notice says that the ticket no
                     // longer exists. A ticket that is still there with another status gets the
                     // notice about a change on another computer.
                     f->execute(u"delete from b_slinfo"_s);
                     retype(dialog, u"et_xm"_s, u"改了"_s);
                     press(dialog, u"bt_bc"_s);
                 });
        QCOMPARE(f->dialogs.texts(), QStringList{kGone});
        // The table stays empty, so the save did not bring the deleted ticket back as a new row.
        QCOMPARE(f->select(kIssueColumns), QList<QStringList>());
        QCOMPARE(grid(form)->rowCount(), 2);
    }
};

// This main creates a full QApplication, which the page and dialog widgets need. The .moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TicketEditTest)
#include "TicketEditTest.moc"
