/*
 * Drives the two sales data screens, entry and modification, through their own edits, grid and
 * buttons, and reads the c_slingo table back to see what a save did. A test inserts its tickets,
 * opens a screen, picks a grid row, types figures and clicks save, then compares the row in the
 * table, the messages shown and what is left in the fields. Entry turns a settled ticket (结算) into
 * a tallied one (统计), while modification changes the figures and leaves the status alone. Both
 * screens name their edits and save button alike, so the helpers here serve either. Tickets go in
 * before the screen opens or its list is read again, because an open grid does not follow the
 * table.
 */
#include "SalesFixture.h"
#include "ScreenTest.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/NumberFields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// clang-format off
const QStringList kSetUpHeaders = {u""_s,        u"序号"_s,     u"收购单号"_s, u"客户名称"_s, u"车辆牌号"_s,
                                   u"品名"_s,    u"本地毛重"_s, u"本地皮重"_s, u"客户毛重"_s, u"客户皮重"_s,
                                   u"客户净重"_s, u"单价"_s,     u"总价"_s,     u"销售日期"_s, u"ID "_s};
// clang-format on
const QStringList kEdits = {u"et_cph"_s,  u"et_cc"_s,   u"et_bdmz"_s, u"et_bdpz"_s,
                            u"et_khmc"_s, u"et_khmz"_s, u"et_khpz"_s, u"et_xsdj"_s};
// The order of the columns is the order of every expected row below: status first, so
// value(0).value(0) is the status and mid(0, 4) ends with the customer's gross weight. The total
// is net × 2 × unit price, for example 20000 × 2 × 1.2 = 48000.
const QString kTicketSql =
    u"select 状态,本地毛重,本地皮重,客户毛重,客户皮重,客户净重,单价,总价 from c_slingo where ID=?"_s;

// The lines written to the log while one lives, with their category.
struct LogLine {
    QString category;
    QtMsgType type;
    QString text;
};

// Takes over Qt's message handler for as long as it lives and gives the former one back when it
// goes. Lines caught meanwhile are kept here and not passed on, so they do not show in the test's
// own output.
class CapturedLog {
public:
    // The handler is swapped first and the list emptied after it, so lines left from an earlier
    // capture are not counted again.
    CapturedLog() : m_previous(qInstallMessageHandler(&CapturedLog::capture)) { s_lines.clear(); }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    // A copy would put the previous handler back a second time, possibly while the capture is
    // still wanted.
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    // The lines of the module categories ("modules.<name>").
    static QList<LogLine> moduleLines()
    {
        // Lines from Qt itself or from other categories are dropped here, so a test can count
        // exactly what the screens wrote.
        QList<LogLine> lines;
        for (const LogLine &line : s_lines)
            if (line.category.startsWith(u"modules."_s))
                lines.append(line);
        return lines;
    }

private:
    // Qt takes a plain function pointer as its handler, so this has to be static and can reach
    // static data only.
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // The context's category is a bare char pointer; turning it into a QString keeps the name
        // beyond this call.
        s_lines.append({QString::fromUtf8(context.category), type, text});
    }

    // Shared by all instances, since the static handler has no object to write to. One capture at
    // a time: a second one would empty the list of the first.
    static inline QList<LogLine> s_lines;
    QtMessageHandler m_previous;
};

// Reads the edits in the order of kEdits: plate, goods, local gross, local tare, customer,
// customer gross, customer tare, price. Expected lists must keep that order. QStringList(8) stands
// for a cleared form, as Qt compares a null string equal to an empty one.
QStringList editTexts(QWidget *form)
{
    QStringList texts;
    for (const QString &name : kEdits)
        texts << component<QLineEdit>(form, name)->text();
    return texts;
}

} // namespace

// The tests work through f, the fixture of the base class, which opens screens, runs SQL and
// records the dialogs. A slot ending in _data supplies the rows for the slot of the same name,
// which runs once for each.
class DataEntryTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    QWidget *openEntry() { return f->open(u"xsgl"_s, u"saledataentry"_s, u"fm_saledataentry"_s); }
    QWidget *openEdit() { return f->open(u"xsgl"_s, u"saledataedit"_s, u"fm_saledataedit"_s); }

    // Inserts a ticket weighed at 30100 gross and 10050 tare on the local scale, with no customer
    // weights, price or total yet. The string returned is the ticket's ID, which the tests use to
    // find it in the table and in grid column 14.
    QString ticket(const QString &number, const QString &customer, const QString &plate, const QString &status,
                   const QString &saleTime = SaleTime())
    {
        return InsertSalesTicket(*f, {number, customer, plate, status, saleTime, u"30100"_s, u"10050"_s});
    }

    // Fills the three fields that data entry leaves open to typing. QVERIFY returns from the
    // function it stands in, so it needs a void function, and a failure here ends this helper but
    // not the test that called it.
    static void typeWeights(QWidget *form, const QString &gross, const QString &tare, const QString &price)
    {
        QVERIFY(retype(form, u"et_khmz"_s, gross));
        QVERIFY(retype(form, u"et_khpz"_s, tare));
        QVERIFY(retype(form, u"et_xsdj"_s, price));
    }

private Q_SLOTS:
    // --- data entry ---------------------------------------------------------

    void entryListsSettledTicketsByCustomerPlateAndKey()
    {
        // Inserted in an order unlike the expected one, so that order can only come from sorting.
        // S1 and S4 share customer and plate, which leaves the key to decide between them. S2 is
        // thirty days old and must be listed all the same.
        const QString b2 = ticket(u"S1"_s, u"乙"_s, u"苏B"_s, u"结算"_s);
        const QString a = ticket(u"S2"_s, u"甲"_s, u"苏C"_s, u"结算"_s, SaleTime(-30));
        const QString b1 = ticket(u"S3"_s, u"乙"_s, u"苏A"_s, u"结算"_s);
        const QString b3 = ticket(u"S4"_s, u"乙"_s, u"苏B"_s, u"结算"_s);
        // One ticket for each other status, with the status doubling as its number. None of them
        // may appear in the list.
        for (const QString &status : {u"发号"_s, u"称毛重"_s, u"称皮重"_s, u"统计"_s})
            ticket(status, u"甲"_s, u"苏A"_s, status);

        QWidget *form = openEntry();
        QVERIFY(form);
        QCOMPARE(component<QWidget>(form, u"bsSkinLabel1"_s)->property("text").toString(), u"待录入数据列表"_s);
        ui::StringGrid *g = grid(form);
        // Before a list has replaced the header, the last caption is "ID " with a trailing space;
        // entrySaveTalliesTheTicket relies on that difference.
        QCOMPARE(gridRow(g, 0), kSetUpHeaders);
        // Of any day; by customer name, then plate, then key.
        QCOMPARE(gridColumn(g, 14), (QStringList{b1, b2, b3, a}));
        // clang-format off
        QCOMPARE(gridRow(g, 4), (QStringList{QString(), u"4"_s, u"S2"_s, u"甲"_s, u"苏C"_s, u"小麦"_s, u"30100"_s,
                                             u"10050"_s, {}, {}, {}, {}, {}, SaleTime(-30), a}));
        // clang-format on
        for (const QString &name : kEdits) {
            auto *edit = component<QLineEdit>(form, name);
            const QStringList editable = {u"et_khmz"_s, u"et_khpz"_s, u"et_xsdj"_s};
            // Only the customer's weights and the price can be typed here. The local weights are
            // read-only, unlike on the modification screen.
            QCOMPARE(edit->isReadOnly(), !editable.contains(name));
        }
        pickRow(g, 2);
        f->saveShot(u"saledataentry"_s);
    }

    void entrySaveTalliesTheTicket()
    {
        const QString other = ticket(u"S1"_s, u"乙"_s, u"苏B"_s, u"结算"_s);
        const QString key = ticket(u"S2"_s, u"甲"_s, u"苏A"_s, u"结算"_s);
        QWidget *form = openEntry();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        QCOMPARE(gridColumn(g, 14), (QStringList{other, key})); // 乙 before 甲
        // The second row is picked on purpose: a save that took the first row instead of the
        // picked one would tally the wrong ticket.
        pickRow(g, 2);
        QCOMPARE(editTexts(form), (QStringList{u"苏A"_s, u"小麦"_s, u"30100"_s, u"10050"_s, u"甲"_s, {}, {}, {}}));
        typeWeights(form, u"30000"_s, u"10000"_s, u"1.2"_s);
        ScreenFixture::click(form, u"bt_xz"_s);

        QCOMPARE(f->dialogs.messages().size(), 0);
        // Net is 30000 - 10000 = 20000 and the total 20000 × 2 × 1.2 = 48000. The local weights
        // stay as they were.
        QCOMPARE(f->select(kTicketSql, {key}), (QList<QStringList>{{u"统计"_s, u"30100"_s, u"10050"_s, u"30000"_s,
                                                                    u"10000"_s, u"20000"_s, u"1.2"_s, u"48000"_s}}));
        // The saved ticket has left the list; the header row now carries the
        // list's own column names.
        QCOMPARE(gridColumn(g, 14), QStringList{other});
        // These three captions read the same in both headers; it is the ID cell checked next,
        // without its trailing space, that shows the header was replaced.
        QCOMPARE(gridRow(g, 0).mid(1, 3), (QStringList{u"序号"_s, u"收购单号"_s, u"客户名称"_s}));
        QCOMPARE(g->cell(14, 0), u"ID"_s);
        QCOMPARE(editTexts(form), QStringList(8));
        // No ticket picked any more: saving again changes nothing.
        typeWeights(form, u"1"_s, u"1"_s, u"1"_s);
        ScreenFixture::click(form, u"bt_xz"_s);
        // The ticket still listed must not be taken for the picked one and tallied with the
        // figures just typed.
        QCOMPARE(f->select(kTicketSql, {other}).value(0).value(0), u"结算"_s);
        QCOMPARE(f->dialogs.messages().size(), 0);
    }

    void entryRefreshReadsTheListAgain()
    {
        QWidget *form = openEntry();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        // An empty list still has two rows, the header and one blank row, so a row count of 2
        // alone does not tell an empty list from a list of one ticket.
        QCOMPARE(g->rowCount(), 2); // the blank row
        const QString key = ticket(u"S1"_s, u"甲"_s, u"苏A"_s, u"结算"_s);
        // The ticket was inserted after the list was read, so this picks the blank row; the new
        // ticket appears only after the refresh button is clicked.
        pickRow(g, 1);
        ScreenFixture::click(form, u"bt_sx"_s);
        QCOMPARE(gridColumn(g, 14), QStringList{key});
        QCOMPARE(editTexts(form), QStringList(8));
    }

    // Two PCs enter one ticket: the second save finds it tallied already and
    // leaves the first one's figures.
    void entrySaveOfATicketTalliedElsewhere()
    {
        const QString key = ticket(u"S1"_s, u"甲"_s, u"苏A"_s, u"结算"_s);
        QWidget *form = openEntry();
        QVERIFY(form);
        pickRow(grid(form), 1);
        // This has to come after the row is picked: the screen then still holds the ticket as
        // settled while the table already has it tallied.
        f->execute(
            u"update c_slingo set 状态='统计',客户毛重=25000,客户皮重=5000,客户净重=20000,单价=1,总价=40000 where ID=?"_s,
            {key});
        typeWeights(form, u"30000"_s, u"10000"_s, u"1.2"_s);
        ScreenFixture::click(form, u"bt_xz"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kTicketChangedElsewhere});
        // The other PC's figures stand, 25000 - 5000 = 20000 and 20000 × 2 × 1 = 40000; none of
        // the 30000, 10000 and 1.2 typed here got through.
        QCOMPARE(f->select(kTicketSql, {key}), (QList<QStringList>{{u"统计"_s, u"30100"_s, u"10050"_s, u"25000"_s,
                                                                    u"5000"_s, u"20000"_s, u"1"_s, u"40000"_s}}));
        QCOMPARE(grid(form)->rowCount(), 2);
        // The list was read again after the failed save, so the ticket is gone. The arguments of
        // cell are column, then row; with two rows the ID cell must be looked at too.
        QCOMPARE(grid(form)->cell(14, 1), QString());
    }

    void entryRefusesWhatItCannotStore_data()
    {
        // Each row spoils one field and leaves the other two good, so the notice must name that
        // field. "1e3" is refused as not a number although it could be read as 1000, and a lone
        // space counts as empty. The 23-digit price would give 20000 × 2 × 1e23, about 4e27.
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("tare");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("notice");
        QTest::newRow("gross not a number") << u"3万"_s << u"10000"_s << u"1.2"_s << NotANumberNotice(u"客户毛重"_s);
        QTest::newRow("empty tare") << u"30000"_s << u" "_s << u"1.2"_s << NotANumberNotice(u"客户皮重"_s);
        QTest::newRow("price with an exponent")
            << u"30000"_s << u"10000"_s << u"1e3"_s << NotANumberNotice(u"销售单价"_s);
        QTest::newRow("empty price") << u"30000"_s << u"10000"_s << QString() << NotANumberNotice(u"销售单价"_s);
        // A total of 4e+27 yuan came of such a price.
        QTest::newRow("price of 23 digits") << u"30000"_s << u"10000"_s << u"99999999999999999999999"_s
                                            << OutOfRangeNotice(u"销售单价"_s, NumberKind::UnitPrice);
        QTest::newRow("gross beyond a weighbridge")
            << u"100000.5"_s << u"10000"_s << u"1.2"_s << OutOfRangeNotice(u"客户毛重"_s, NumberKind::Weight);
        QTest::newRow("negative tare") << u"30000"_s << u"-1"_s << u"1.2"_s
                                       << OutOfRangeNotice(u"客户皮重"_s, NumberKind::Weight);
    }

    void entryRefusesWhatItCannotStore()
    {
        QFETCH(QString, gross);
        QFETCH(QString, tare);
        QFETCH(QString, price);
        QFETCH(QString, notice);
        const QString key = ticket(u"S1"_s, u"甲"_s, u"苏A"_s, u"结算"_s);
        QWidget *form = openEntry();
        QVERIFY(form);
        pickRow(grid(form), 1);
        typeWeights(form, gross, tare, price);
        ScreenFixture::click(form, u"bt_xz"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{notice});
        // The status is unchanged and the customer's gross weight still empty, so no part of the
        // entry was stored.
        QCOMPARE(f->select(kTicketSql, {key}).value(0).mid(0, 4),
                 (QStringList{u"结算"_s, u"30100"_s, u"10050"_s, QString()}));
        // The typed text stays in its field after a refusal, ready to be corrected.
        QCOMPARE(component<QLineEdit>(form, u"et_khmz"_s)->text(), gross);
        // The save button's Hint property holds the ID of the picked ticket. It must survive a
        // refusal, or the corrected entry would have no ticket to go to.
        QCOMPARE(component<QWidget>(form, u"bt_xz"_s)->property("Hint").toString(), key);
    }

    // --- the log ------------------------------------------------------------

    // Each module library logs under its own name, the sources the sales
    // screens share included: an error the screen copes with without a word
    // to the operator, and a ticket it leaves alone.
    void screensLogUnderTheirOwnCategory_data()
    {
        // The flag chooses the screen: true for modification, false for entry. The message type
        // travels as an int and is cast the same way when compared.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("customer list of a day unreadable")
            << true << u"modules.saledataedit"_s << int(QtWarningMsg) << u"当天的客户名单未能读出："_s << QStringList{};
        QTest::addRow("ticket tallied elsewhere")
            << false << u"modules.saledataentry"_s << int(QtInfoMsg) << u"已在其他电脑上被修改，未作改动"_s
            << QStringList{kTicketChangedElsewhere};
    }

    void screensLogUnderTheirOwnCategory()
    {
        QFETCH(bool, edit);
        QFETCH(QString, category);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        const QString key = ticket(u"S1"_s, u"甲"_s, u"苏A"_s, u"结算"_s);
        QWidget *form = edit ? openEdit() : openEntry();
        QVERIFY(form);
        // Starts only after the screen is open, so that lines written while it opens are not
        // counted.
        const CapturedLog log;
        if (edit) {
            // With the table renamed, reading the day's customers fails. The date set next must
            // differ from the one shown, since an unchanged date would not set off a new read.
            f->execute(u"alter table c_slingo rename to c_slingo_gone"_s);
            component<QDateEdit>(form, u"dt_rq"_s)->setDate(QDate::currentDate().addDays(-1));
            // The list keeps the names read so far.
            QCOMPARE(ItemTexts(component<QComboBox>(form, u"cb_khmc"_s)), QStringList{u"<所有客户>"_s});
        } else {
            pickRow(grid(form), 1);
            // The status changes behind the screen's back after the pick, so the save finds a
            // ticket that is no longer settled.
            f->execute(u"update c_slingo set 状态='统计' where ID=?"_s, {key});
            typeWeights(form, u"30000"_s, u"10000"_s, u"1.2"_s);
            ScreenFixture::click(form, u"bt_xz"_s);
        }

        // The unreadable customer list is logged without a dialog; the ticket changed elsewhere
        // gives both a dialog and a log line.
        QCOMPARE(f->dialogs.texts(), shown);
        const QList<LogLine> lines = CapturedLog::moduleLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].category, category);
        QCOMPARE(int(lines[0].type), type);
        QVERIFY2(lines[0].text.contains(text), qPrintable(lines[0].text));
        // The log line must carry the ticket's ID, so that the ticket left alone can be found
        // later.
        if (!edit)
            QVERIFY2(lines[0].text.contains(key), qPrintable(lines[0].text));
    }

    // --- modification -------------------------------------------------------

    void customerListOfTheDay()
    {
        // The list takes customers of any status, each name once: 甲 has two tickets today. S3 at
        // 00:00:00 and S2 at 23:59:59 are the first and last second of the day, and S4 lies one
        // second before it.
        ticket(u"S1"_s, u"甲"_s, u"苏A"_s, u"发号"_s);
        ticket(u"S2"_s, u"乙"_s, u"苏B"_s, u"统计"_s, SaleTime(0, u"23:59:59"_s));
        ticket(u"S3"_s, u"甲"_s, u"苏C"_s, u"结算"_s, SaleTime(0, u"00:00:00"_s));
        ticket(u"S4"_s, u"丙"_s, u"苏D"_s, u"结算"_s, SaleTime(-1, u"23:59:59"_s));

        QWidget *form = openEdit();
        QVERIFY(form);
        auto *customers = component<QComboBox>(form, u"cb_khmc"_s);
        QStringList names = ItemTexts(customers);
        // The entry for all customers must come first. It is taken off before sorting, as the
        // order of the names after it is left open.
        QCOMPARE(names.takeFirst(), u"<所有客户>"_s);
        names.sort();
        QCOMPARE(names, (QStringList{u"乙"_s, u"甲"_s}));
        QCOMPARE(customers->currentText(), QString());
        ui::StringGrid *g = grid(form);
        QCOMPARE(gridRow(g, 0), kSetUpHeaders);
        QCOMPARE(g->rowCount(), 2);

        // With the name still empty only tickets without a customer match.
        ScreenFixture::click(form, u"bt_cx"_s);
        // A single empty cell is the blank row of an empty list: every ticket inserted above has a
        // customer.
        QCOMPARE(gridColumn(g, 2), QStringList{QString()});

        component<QDateEdit>(form, u"dt_rq"_s)->setDate(QDate::currentDate().addDays(-1));
        QCOMPARE(ItemTexts(customers), (QStringList{u"<所有客户>"_s, u"丙"_s}));
        component<QDateEdit>(form, u"dt_rq"_s)->setDate(QDate::currentDate().addDays(-2));
        QCOMPARE(ItemTexts(customers), QStringList{u"<所有客户>"_s});
    }

    void queryAllCustomersOrOne()
    {
        const QString s1 = ticket(u"S1"_s, u"甲"_s, u"苏A"_s, u"发号"_s);
        const QString s2 = ticket(u"S2"_s, u"乙"_s, u"苏B"_s, u"统计"_s, SaleTime(0, u"23:59:59"_s));
        const QString s3 = ticket(u"S3"_s, u"甲"_s, u"苏C"_s, u"结算"_s, SaleTime(0, u"00:00:00"_s));
        // Midnight of the next day already belongs to that day, so this ticket must stay out of
        // both queries although its customer matches.
        ticket(u"S4"_s, u"甲"_s, u"苏D"_s, u"结算"_s, SaleTime(1, u"00:00:00"_s));
        QWidget *form = openEdit();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);

        QVERIFY(retype(form, u"cb_khmc"_s, u"<所有客户>"_s));
        ScreenFixture::click(form, u"bt_cx"_s);
        // Neither customer nor sale time gives this order: 乙 stands between two tickets of 甲, and
        // S3, sold at midnight, comes last. The tickets appear as they were inserted.
        QCOMPARE(gridColumn(g, 14), (QStringList{s1, s2, s3}));
        QVERIFY(retype(form, u"cb_khmc"_s, u"甲"_s));
        ScreenFixture::click(form, u"bt_cx"_s);
        QCOMPARE(gridColumn(g, 14), (QStringList{s1, s3}));
        // The number in the second column counts the rows of this result, so S3 is 2 here, though
        // it was third among all customers.
        QCOMPARE(gridRow(g, 2).mid(1, 5), (QStringList{u"2"_s, u"S3"_s, u"甲"_s, u"苏C"_s, u"小麦"_s}));
        pickRow(g, 1);
        f->saveShot(u"saledataedit"_s);
    }

    void modificationKeepsTheStatus_data()
    {
        // All five statuses can be modified, whereas data entry lists settled tickets only.
        QTest::addColumn<QString>("status");
        for (const QString &status : {u"发号"_s, u"称毛重"_s, u"称皮重"_s, u"结算"_s, u"统计"_s})
            QTest::newRow(qPrintable(status)) << status;
    }

    void modificationKeepsTheStatus()
    {
        QFETCH(QString, status);
        // This ticket starts with every figure filled in, so each edit has an old value that the
        // save must replace.
        const QString key =
            InsertSalesTicket(*f, {u"S1"_s, u"甲"_s, u"苏A"_s, status, SaleTime(), u"30100"_s, u"10050"_s, u"30000"_s,
                                   u"10000"_s, u"20000"_s, u"1.2"_s, u"48000"_s});
        QWidget *form = openEdit();
        QVERIFY(form);
        QVERIFY(retype(form, u"cb_khmc"_s, u"甲"_s));
        ScreenFixture::click(form, u"bt_cx"_s);
        pickRow(grid(form), 1);
        QCOMPARE(editTexts(form),
                 (QStringList{u"苏A"_s, u"小麦"_s, u"30100"_s, u"10050"_s, u"甲"_s, u"30000"_s, u"10000"_s, u"1.2"_s}));
        QVERIFY(retype(form, u"et_bdmz"_s, u"30200"_s));
        // Clearing the local tare is allowed here and stores no value, while data entry refuses an
        // empty customer tare.
        QVERIFY(retype(form, u"et_bdpz"_s, u""_s));
        // Half kilograms have to survive the sums: 20000.5 - 5000 = 15000.5 net, and 15000.5 × 2 ×
        // 1.5 = 45001.5 in total.
        typeWeights(form, u"20000.5"_s, u"5000"_s, u"1.5"_s);
        ScreenFixture::click(form, u"bt_xz"_s);

        QCOMPARE(f->dialogs.messages().size(), 0);
        // An emptied weight is stored as unknown.
        QCOMPARE(f->select(kTicketSql, {key}), (QList<QStringList>{{status, u"30200"_s, QString(), u"20000.5"_s,
                                                                    u"5000"_s, u"15000.5"_s, u"1.5"_s, u"45001.5"_s}}));
        // The query ran again with the same date and customer.
        QCOMPARE(gridRow(grid(form), 1).mid(6, 7),
                 (QStringList{u"30200"_s, QString(), u"20000.5"_s, u"5000"_s, u"15000.5"_s, u"1.5"_s, u"45001.5"_s}));
        QCOMPARE(editTexts(form), QStringList(8));
    }

    void modificationRefusesWhatItCannotStore_data()
    {
        // Only the named field is retyped; the others keep what the ticket loaded. "10,050" is
        // refused as not a number, so a comma is not read as a thousands separator.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        QTest::newRow("local tare with a comma") << u"et_bdpz"_s << u"10,050"_s << NotANumberNotice(u"本地皮重"_s);
        QTest::newRow("price of 23 digits")
            << u"et_xsdj"_s << u"99999999999999999999999"_s << OutOfRangeNotice(u"销售单价"_s, NumberKind::UnitPrice);
        QTest::newRow("local gross beyond a weighbridge")
            << u"et_bdmz"_s << u"1000000"_s << OutOfRangeNotice(u"本地毛重"_s, NumberKind::Weight);
    }

    void modificationRefusesWhatItCannotStore()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, notice);
        const QString key = ticket(u"S1"_s, u"甲"_s, u"苏A"_s, u"结算"_s);
        // Taken before the screen opens, so the comparison after the refusal covers all eight
        // columns and not just the field under test.
        const QList<QStringList> before = f->select(kTicketSql, {key});
        QWidget *form = openEdit();
        QVERIFY(form);
        QVERIFY(retype(form, u"cb_khmc"_s, u"<所有客户>"_s));
        ScreenFixture::click(form, u"bt_cx"_s);
        pickRow(grid(form), 1);
        QVERIFY(retype(form, field, text));
        ScreenFixture::click(form, u"bt_xz"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{notice});
        QCOMPARE(f->select(kTicketSql, {key}), before);
        QCOMPARE(component<QLineEdit>(form, field)->text(), text);
    }
};

// The class is declared in a .cpp file, so the moc output its Q_OBJECT needs is included below,
// after the class definition.
QTEST_MAIN(DataEntryTest)
#include "DataEntryTest.moc"
