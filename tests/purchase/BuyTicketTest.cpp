/*
 * Drives the ticket-issuing form through its real widgets and checks the shown state, the notices
 * and the rows in b_slinfo. Each test runs on a fresh fixture with the three choice lists stored,
 * puts rows into the database where it needs them, opens the form, types a ticket and clicks
 * submit. Database preparation comes before the opening, because the form reads its lists, the
 * day's tickets and the next number then. The proposed number is the count of the day's tickets
 * plus one, which several tests depend on.
 */
#include "ScreenFixture.h"
#include "ScreenTest.h"
#include "granary/modkit/TicketStatus.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// The columns stand in the order of the expected row in the test, and sorting by ID gives the
// tickets in the order they were stored.
const QString kTicketColumns =
    u"select 收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,状态 from b_slinfo order by ID"_s;

// The same text form serves the form's date edit and the stored 日期 column, so a row inserted with
// it counts as a ticket of the day.
QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// Builds a ticket number from month, day and a sequence padded to three digits: sequence 7 on 19
// December gives 1219-007. Padding does not cut, so 1000 would keep its four digits.
QString number(int sequence)
{
    return QDate::currentDate().toString(u"MMdd-"_s) + QString::number(sequence).rightJustified(3, u'0');
}

// Returns the texts in display order, so one comparison covers content, order and count.
QStringList items(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

QStringList items(const QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result.append(combo->itemText(i));
    return result;
}

} // namespace

class BuyTicketTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    // A test that needs other rows or lists than init() leaves must store them before this call.
    // The optional page pointer is handed to the fixture for tests that follow the tab itself.
    QWidget *open(QPointer<QWidget> *page = nullptr)
    {
        return f->open(u"korb"_s, u"buyticket"_s, u"fm_buyticket"_s, page);
    }

    static QLineEdit *edit(QWidget *form, const QString &name) { return component<QLineEdit>(form, name); }
    static QComboBox *combo(QWidget *form, const QString &name) { return component<QComboBox>(form, name); }
    static QListWidget *dayList(QWidget *form) { return component<QListWidget>(form, u"lt_fhzt"_s); }

    // Types into each control as the operator would.
    static void fill(QWidget *form, const QList<std::pair<QString, QString>> &inputs)
    {
        // QVERIFY2 returns from the function it stands in, so a failed input ends this helper and
        // not the calling test. The failure is still recorded, with the control's name as its
        // message. The macro also needs the function to return void.
        for (const auto &[name, text] : inputs)
            QVERIFY2(retype(form, name, text), qPrintable(name));
    }

    // Fills the twelve inputs the operator can change; number and date are left out because they
    // are read-only. Every value passes the form's checks, so a test can overwrite a single one
    // afterwards and put the outcome down to that value.
    static void fillTicket(QWidget *form, const QString &seller)
    {
        fill(form, {{u"et_xm"_s, seller},
                    {u"et_dh"_s, u"13800138000"_s},
                    {u"et_sfz"_s, u"110101199001011234"_s},
                    {u"cb_vehiclemodels"_s, u"三轮车"_s},
                    {u"et_cph"_s, u"苏A12345"_s},
                    {u"cb_pz"_s, u"小麦"_s},
                    {u"cb_dj"_s, u"一等"_s},
                    {u"et_sf"_s, u"13.5"_s},
                    {u"et_zz"_s, u"1"_s},
                    {u"et_sml"_s, u"0.5"_s},
                    {u"et_cml"_s, u"70"_s},
                    {u"et_dj"_s, u"1.25"_s}});
    }

    // Writes the row past the form, which allows any status, day and number, including ones the
    // form would not propose. Inside this method the parameter hides the free function number().
    void insertTicket(const QString &number, const QString &status, const QString &day)
    {
        f->execute(u"insert into b_slinfo (收购单号,姓名,品种,单价,日期,状态) values (?,?,?,?,?,?)"_s,
                   {number, u"王五"_s, u"玉米"_s, u"1.1"_s, day, status});
    }

    // Counts the rows of all days, unlike the form's day list.
    int ticketCount() { return int(f->select(u"select ID from b_slinfo"_s).size()); }

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row. The lists are stored as
    // entries between slashes, with one at each end. The vehicle types are deliberately usable as
    // an order check: 三轮车 is stored ahead of 货车, while the box shows them the other way round.
    void init()
    {
        setUpFixture();
        f->setItem(u"粮食品种"_s, u"/小麦/玉米/"_s);
        f->setItem(u"粮食等级"_s, u"/一等/二等/"_s);
        f->setItem(u"车辆型号"_s, u"/三轮车/货车/"_s);
    }

    void firstAndSecondTicketOfTheDay()
    {
        QWidget *form = open();
        QVERIFY(form);
        // With no ticket stored, the form proposes sequence 001 and the day list is empty.
        QCOMPARE(edit(form, u"et_rq"_s)->text(), today());
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(1));
        QCOMPARE(dayList(form)->count(), 0);

        fillTicket(form, u"张三"_s);
        ScreenFixture::click(form, u"bt_bc"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{u"发号定价已经成功提交！"_s});
        // The first and the last two columns are not typed by the test: number and date come from
        // the read-only edits, and a new ticket gets the issued status.
        QCOMPARE(f->select(kTicketColumns),
                 (QList<QStringList>{{number(1), u"张三"_s, u"13800138000"_s, u"110101199001011234"_s, u"三轮车"_s,
                                      u"苏A12345"_s, u"小麦"_s, u"一等"_s, u"13.5"_s, u"1"_s, u"0.5"_s, u"70"_s,
                                      u"1.25"_s, today(), status::kIssued}}));
        QCOMPARE(items(dayList(form)), QStringList{number(1) + u"[已发号]"_s});

        // The next number is proposed and the inputs start afresh; the
        // purchase date and the lists stay.
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(2));
        for (const QString &name : {u"et_xm"_s, u"et_dh"_s, u"et_sfz"_s, u"et_cph"_s})
            QCOMPARE(edit(form, name)->text(), QString());
        for (const QString &name : {u"cb_vehiclemodels"_s, u"cb_pz"_s, u"cb_dj"_s})
            QCOMPARE(combo(form, name)->currentText(), QString());
        // The numeric inputs go back to "0" and not to an empty text. An empty price is refused,
        // so this is what lets the next ticket be saved without touching them.
        for (const QString &name : {u"et_sf"_s, u"et_zz"_s, u"et_sml"_s, u"et_cml"_s, u"et_dj"_s})
            QCOMPARE(edit(form, name)->text(), u"0"_s);
        QCOMPARE(edit(form, u"et_rq"_s)->text(), today());
        QCOMPARE(items(combo(form, u"cb_pz"_s)), (QStringList{u"小麦"_s, u"玉米"_s}));

        // Only the variety is entered for the second ticket. It is stored with moisture and price
        // "0", so the seller's data may stay empty.
        fill(form, {{u"cb_pz"_s, u"玉米"_s}});
        ScreenFixture::click(form, u"bt_bc"_s);
        const QList<QStringList> stored = f->select(u"select 收购单号,品种,水分,单价 from b_slinfo order by ID"_s);
        QCOMPARE(stored, (QList<QStringList>{{number(1), u"小麦"_s, u"13.5"_s, u"1.25"_s},
                                             {number(2), u"玉米"_s, u"0"_s, u"0"_s}}));
        QCOMPARE(items(dayList(form)), (QStringList{number(1) + u"[已发号]"_s, number(2) + u"[已发号]"_s}));
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(3));
    }

    void dayListShowsTodaysTicketsWithTheirStatus()
    {
        // Three rows, two of them today's, must lead to sequence 3. Counting yesterday's row too,
        // or continuing from the highest suffix 003, would give 4. The fixed 0101 prefix shows
        // that the date column decides which tickets are listed, not the number.
        insertTicket(u"0101-001"_s, status::kGross, today());
        insertTicket(u"0101-002"_s, status::kIssued, QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd"_s));
        insertTicket(u"0101-003"_s, status::kWrittenOff, today());

        QWidget *form = open();
        QVERIFY(form);
        // In ID order, of any status, the status text as stored.
        QCOMPARE(items(dayList(form)), (QStringList{u"0101-001[已称毛重]"_s, u"0101-003[已已销账]"_s}));
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(3));
    }

    void varietyRequired_data()
    {
        QTest::addColumn<QString>("variety");
        QTest::newRow("empty") << QString();
        // Blanks alone count as no variety, so the check works on the trimmed text.
        QTest::newRow("blanks only") << u"   "_s;
    }

    void varietyRequired()
    {
        QFETCH(QString, variety);
        // One ticket already stored makes the proposal number 2, so a refusal that stored
        // something or moved the number on would show.
        insertTicket(number(1), status::kIssued, today());
        QWidget *form = open();
        QVERIFY(form);

        fillTicket(form, u"张三"_s);
        // Overwrites the variety of an otherwise complete ticket, leaving it as the only reason
        // for the refusal.
        fill(form, {{u"cb_pz"_s, variety}});
        ScreenFixture::click(form, u"bt_bc"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{u"对不起，请选择收购粮食的品种！"_s});
        QCOMPARE(ticketCount(), 1);
        QCOMPARE(items(dayList(form)), QStringList{number(1) + u"[已发号]"_s});
        // The refusal keeps the typed data and the proposed number, so the operator only has to
        // add the variety.
        QCOMPARE(edit(form, u"et_xm"_s)->text(), u"张三"_s);
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(2));
    }

    void storesTrimmedTexts()
    {
        QWidget *form = open();
        QVERIFY(form);
        // Covers outer blanks and a tab, inner blanks, and a grade of blanks only, which is stored
        // as an empty text. Moisture and price are trimmed as well: " 12 " passes the number check
        // and is stored as "12".
        fill(form, {{u"et_xm"_s, u"  李 四  "_s},
                    {u"cb_vehiclemodels"_s, u" 拖拉机 "_s},
                    {u"et_cph"_s, u"\t鲁B 888 "_s},
                    {u"cb_pz"_s, u" 红 麦 "_s},
                    {u"cb_dj"_s, u"  "_s},
                    {u"et_sf"_s, u" 12 "_s},
                    {u"et_dj"_s, u" 1.3 "_s}});
        ScreenFixture::click(form, u"bt_bc"_s);

        // Blanks inside a value stay; a value typed outside its list is taken
        // as it is and does not join the list.
        QCOMPARE(
            f->select(u"select 姓名,车辆类别,车牌号,品种,等级,水分,单价 from b_slinfo"_s),
            (QList<QStringList>{{u"李 四"_s, u"拖拉机"_s, u"鲁B 888"_s, u"红 麦"_s, QString(), u"12"_s, u"1.3"_s}}));
        QCOMPARE(items(combo(form, u"cb_pz"_s)), (QStringList{u"小麦"_s, u"玉米"_s}));
        // The stored list is compared besides the box, since 拖拉机 could have been added to the
        // database without the open form showing it.
        QCOMPARE(f->select(u"select 内容 from a_zcxx where 项目=?"_s, {u"车辆型号"_s}),
                 QList<QStringList>{{u"/三轮车/货车/"_s}});
    }

    void refusedNumberSendsNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        // Two notices tell apart a text that is no number and a number outside 0 to 100. The
        // number form is checked first, so "-1.2" and the 26 digits, being numbers, get the range
        // notice.
        const QString noPrice = u"“单价”必须是数字，请重新输入！"_s;
        const QString priceRange = u"“单价”超出范围，必须在 0 到 100 之间，请重新输入！"_s;
        QTest::newRow("letters") << u"et_dj"_s << u"abc"_s << noPrice;
        QTest::newRow("decimal comma") << u"et_dj"_s << u"1,25"_s << noPrice;
        QTest::newRow("with unit") << u"et_dj"_s << u"1.25元"_s << noPrice;
        // An empty price is treated as no number, not as zero.
        QTest::newRow("empty") << u"et_dj"_s << QString() << noPrice;
        // Such a price made every payable amount and total unreadable.
        QTest::newRow("price of 26 digits") << u"et_dj"_s << u"99999999999999999999999999"_s << priceRange;
        QTest::newRow("price above 100") << u"et_dj"_s << u"100.01"_s << priceRange;
        QTest::newRow("negative price") << u"et_dj"_s << u"-1.2"_s << priceRange;
        // The other numeric inputs follow the same two checks, and the notice names the field
        // concerned.
        QTest::newRow("moisture above 100")
            << u"et_sf"_s << u"100.5"_s << u"“水分”超出范围，必须在 0 到 100 之间，请重新输入！"_s;
        QTest::newRow("impurity no number") << u"et_zz"_s << u"abc"_s << u"“杂质”必须是数字，请重新输入！"_s;
        QTest::newRow("negative mould rate")
            << u"et_sml"_s << u"-1"_s << u"“生霉率”超出范围，必须在 0 到 100 之间，请重新输入！"_s;
        QTest::newRow("milling yield of 26 digits") << u"et_cml"_s << u"99999999999999999999999999"_s
                                                    << u"“出米率”超出范围，必须在 0 到 100 之间，请重新输入！"_s;
    }

    void refusedNumberSendsNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, notice);
        insertTicket(number(1), status::kIssued, today());
        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(dayList(form)->count(), 1);

        fillTicket(form, u"张三"_s);
        // The bad text replaces one value of a valid ticket, so the expected notice can only come
        // from that field.
        fill(form, {{field, text}});
        ScreenFixture::click(form, u"bt_bc"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{notice});
        QCOMPARE(ticketCount(), 1);
        QCOMPARE(items(dayList(form)), QStringList{number(1) + u"[已发号]"_s});
        QCOMPARE(edit(form, u"et_xm"_s)->text(), u"张三"_s);
        // The refused text stays in its edit for correction, and the other inputs keep their
        // values.
        QCOMPARE(edit(form, field)->text(), text);
        QCOMPARE(combo(form, u"cb_pz"_s)->currentText(), u"小麦"_s);
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(2));

        // Correcting the one field is enough to submit. The value 1.2 lies within 0 to 100 and so
        // suits each field of the data rows; the ticket takes number 2, which the refusal did not
        // use up.
        fill(form, {{field, u"1.2"_s}});
        ScreenFixture::click(form, u"bt_bc"_s);
        QCOMPARE(items(dayList(form)), (QStringList{number(1) + u"[已发号]"_s, number(2) + u"[已发号]"_s}));
    }

    void enterMovesThroughTheTabOrder()
    {
        QWidget *form = open();
        QVERIFY(form);
        // QApplication::focusWidget() gives a widget only while a window of the application is
        // active, so the test waits for that before it follows the focus.
        f->host->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f->host->window()));
        // With a complete ticket in the form, an Enter that submitted would store a row and be
        // caught by the count at the end.
        fillTicket(form, u"张三"_s);

        // clang-format off
        const QStringList order = {u"et_sgdh"_s, u"et_rq"_s,  u"et_xm"_s,  u"et_dh"_s,  u"et_sfz"_s,
                                   u"cb_vehiclemodels"_s, u"et_cph"_s, u"cb_pz"_s, u"cb_dj"_s, u"et_sf"_s,
                                   u"et_zz"_s, u"et_sml"_s, u"et_cml"_s, u"et_dj"_s, u"bt_bc"_s, u"bt_gb"_s};
        // clang-format on
        auto *first = form->findChild<QWidget *>(order.first());
        first->setFocus();
        // Sixteen controls give fifteen key presses, the last one on the submit button; Enter is
        // not pressed on the close button. Each key goes to the widget that really has the focus,
        // so the walk depends on the form's own moves.
        for (qsizetype i = 1; i < order.size(); ++i) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            QTest::keyClick(focused, Qt::Key_Return);
            auto *expected = form->findChild<QWidget *>(order.at(i));
            QWidget *now = QApplication::focusWidget();
            // A child of the expected control counts as well, as a composite control such as a
            // combo box may hold the focus in an inner widget.
            QVERIFY2(now == expected || expected->isAncestorOf(now),
                     qPrintable(u"after Enter in "_s + order.at(i - 1) + u" the focus is on "_s
                                + (now ? now->objectName() : u"nothing"_s)));
        }
        // Enter on the submit button moved on as well: nothing was sent.
        QCOMPARE(ticketCount(), 0);
        QCOMPARE(f->dialogs.messages().size(), 0);
        QCOMPARE(edit(form, u"et_xm"_s)->text(), u"张三"_s);
    }

    void editsTakeTheirCharactersOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Characters that do not fit are dropped one by one while the rest go in: "1a3-5 x" leaves
        // "135".
        QTest::newRow("phone") << u"et_dh"_s << u"1a3-5 x"_s << u"135"_s;
        QTest::newRow("identity, digits") << u"et_sfz"_s << u"1a3-5 "_s << u"135"_s;
        QTest::newRow("identity, final X") << u"et_sfz"_s << u"11010119900101123X"_s << u"11010119900101123X"_s;
        QTest::newRow("identity, final x") << u"et_sfz"_s << u"11010119900101123x"_s << u"11010119900101123x"_s;
        // An X ends the identity number even when it comes early: in "12X3X" the 3 and the second
        // X are dropped.
        QTest::newRow("identity, nothing after X") << u"et_sfz"_s << u"12X3X"_s << u"12X"_s;
    }

    void editsTakeTheirCharactersOnly()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QWidget *form = open();
        QVERIFY(form);
        typeText(edit(form, name), typed);
        QCOMPARE(edit(form, name)->text(), shown);
        QVERIFY(edit(form, u"et_sgdh"_s)->isReadOnly());
        QVERIFY(edit(form, u"et_rq"_s)->isReadOnly());
    }

    // The edit shows a small x as typed; the capital appears only in the stored row.
    void identityNumberIsStoredWithCapitalX()
    {
        QWidget *form = open();
        QVERIFY(form);
        fillTicket(form, u"张三"_s);
        fill(form, {{u"et_sfz"_s, u"11010119900101123x"_s}});
        ScreenFixture::click(form, u"bt_bc"_s);
        QCOMPARE(f->select(u"select 身份证 from b_slinfo"_s), QList<QStringList>{{u"11010119900101123X"_s}});
    }

    // After a submit the next seller's data is typed from the first input on.
    void submitReturnsToTheFirstInput()
    {
        QWidget *form = open();
        QVERIFY(form);
        f->host->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f->host->window()));
        fillTicket(form, u"张三"_s);
        // Starts from the last input, so that the final check cannot pass merely because the focus
        // never left the seller's name.
        edit(form, u"et_dj"_s)->setFocus();
        QTest::mouseClick(component<QPushButton>(form, u"bt_bc"_s), Qt::LeftButton);
        QCOMPARE(f->dialogs.texts(), QStringList{u"发号定价已经成功提交！"_s});
        QCOMPARE(QApplication::focusWidget(), edit(form, u"et_xm"_s));
    }

    void combosHoldTheirListsSorted()
    {
        // Replaces the list from init() with one that is unsorted, mixes scripts and has blanks
        // round " A ", which are gone in the box. The grade list is deleted altogether, not just
        // emptied.
        f->setItem(u"粮食品种"_s, u"/b/玉米/ A /c/大豆/"_s);
        f->execute(u"delete from a_zcxx where 项目=?"_s, {u"粮食等级"_s});
        QWidget *form = open();
        QVERIFY(form);
        // Chinese words by their pinyin, ahead of letters, which go without
        // regard to case.
        QCOMPARE(items(combo(form, u"cb_pz"_s)), (QStringList{u"大豆"_s, u"玉米"_s, u"A"_s, u"b"_s, u"c"_s}));
        // A missing list leaves its box empty without a word.
        QCOMPARE(combo(form, u"cb_dj"_s)->count(), 0);
        QCOMPARE(items(combo(form, u"cb_vehiclemodels"_s)), (QStringList{u"货车"_s, u"三轮车"_s}));
        QCOMPARE(f->dialogs.messages().size(), 0);
        // Filling the boxes selects nothing, so a ticket never starts with a variety the operator
        // did not choose.
        for (const QString &name : {u"cb_vehiclemodels"_s, u"cb_pz"_s, u"cb_dj"_s})
            QCOMPARE(combo(form, name)->currentText(), QString());
    }

    void deletedTicketLowersTheCount_data()
    {
        QTest::addColumn<bool>("reopen");
        // The expected rows double as input: the names from the third row on are the sellers
        // entered after the deletion.
        QTest::addColumn<QList<QStringList>>("stored");
        // Three tickets of the day, then the second deleted. Reopened, the
        // form counts the two left and proposes the third one's number.
        QTest::newRow("at the next opening")
            << true << QList<QStringList>{{number(1), u"甲"_s}, {number(3), u"丙"_s}, {number(3), u"丁"_s}};
        // Left open, it stores the number it showed; the day list read with
        // that submit has three rows again, so the next number repeats it.
        QTest::newRow("after the next submit")
            << false
            << QList<QStringList>{
                   {number(1), u"甲"_s}, {number(3), u"丙"_s}, {number(4), u"丁"_s}, {number(4), u"戊"_s}};
    }

    void deletedTicketLowersTheCount()
    {
        QFETCH(bool, reopen);
        QFETCH(QList<QStringList>, stored);
        QWidget *form = open();
        QVERIFY(form);
        for (const QString &seller : {u"甲"_s, u"乙"_s, u"丙"_s}) {
            fillTicket(form, seller);
            ScreenFixture::click(form, u"bt_bc"_s);
        }
        QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(4));
        // Deletes in the database behind the open form, which goes on showing number 4 until it
        // reads the day's tickets again.
        f->execute(u"delete from b_slinfo where 姓名=?"_s, {u"乙"_s});

        if (reopen) {
            ScreenFixture::click(form, u"bt_gb"_s);
            // The closed form must not be used any further, so the pointer is replaced. Two
            // tickets are left, hence number 3.
            form = open();
            QVERIFY(form);
            QCOMPARE(edit(form, u"et_sgdh"_s)->text(), number(3));
        }
        // The sellers after 甲 and 丙, the two tickets left.
        for (qsizetype i = 2; i < stored.size(); ++i) {
            fillTicket(form, stored.at(i).at(1));
            ScreenFixture::click(form, u"bt_bc"_s);
        }
        // Repeated numbers are expected here: the number follows from a count, and the table
        // accepts the same one twice. ID order keeps the comparison definite.
        QCOMPARE(f->select(u"select 收购单号,姓名 from b_slinfo order by ID"_s), stored);
        QCOMPARE(dayList(form)->count(), stored.size());
    }

    void closeRemovesTheTab()
    {
        // A QPointer turns null if closing deletes the page, where a plain pointer would dangle in
        // the last check.
        QPointer<QWidget> page;
        QWidget *form = open(&page);
        QVERIFY(form);
        QVERIFY(f->host->isCurrent(page));
        ScreenFixture::click(form, u"bt_gb"_s);
        QVERIFY(!f->host->hasPage(page));
    }
};

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BuyTicketTest)
#include "BuyTicketTest.moc"
