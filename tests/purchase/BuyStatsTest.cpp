/*
 * Drives the purchase statistics screen against the test database: tickets go into b_slinfo, the
 * form is opened, two dates and a variety are set, and the filled grid is read back. The grid
 * holds a header row, the data rows and, after a run, one row of sums at the end. Tickets have to
 * be inserted before run, since the grid shows what that run has read. Printing goes through the
 * modal preview, and the resulting PDF is picked up from a capture folder and checked by the
 * position of its words. Environment variables name that folder and the one for screenshots;
 * without them those parts are left out.
 */
#include "GridRows.h"
#include "PdfPages.h"
#include "ScreenFixture.h"
#include "ScreenTest.h"

#include "granary/modkit/BusyIndication.h"
#include "granary/modkit/Decimal.h"
#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// Both days belong to the range; insertTickets also places one ticket on the day before and one on
// the day after, which must stay out.
const QDate kFirst(2026, 5, 1);
const QDate kLast(2026, 5, 3);

// The ticket numbers of the data rows, then the TotalsRow's columns 1 to 16.
QStringList numbers(const ui::StringGrid *grid)
{
    QStringList result;
    // Row 0 is the header and the last row holds the sums, so both are left out. cell takes the
    // column first, then the row. A run without matches leaves one blank data row, which gives a
    // list of one empty text and not an empty list.
    for (int row = 1; row + 1 < grid->rowCount(); ++row)
        result.append(grid->cell(2, row));
    return result;
}

QStringList totalsRow(const QString &gross, const QString &tare, const QString &net, const QString &payable,
                      const QString &paid)
{
    // The index is the grid column less one, because shownRow starts at column 1: row[9] is column
    // 10, the gross weight. The cells not named here must be empty in the grid.
    QStringList row(16, QString());
    row[0] = u"合计"_s;
    row[9] = gross;
    row[10] = tare;
    row[11] = net;
    row[12] = payable;
    row[13] = paid;
    return row;
}

QString captureFolder()
{
    // An empty result means that there is no print system to capture from; print then stops at the
    // preview and the tests skip the checks of the PDF.
    return qEnvironmentVariable("GRANARY_TEST_CUPS_CAPTURE");
}

QStringList capturedJobs()
{
    return QDir(captureFolder()).entryList({u"job-*.pdf"_s}, QDir::Files, QDir::Name);
}

// Polls every 100 ms, for up to 20 seconds, until a job appears that is not in known, and returns
// its full path, or an empty text when the time is up. The list in known must be taken before
// printing starts, or the new job would count as an old one.
QString waitForJob(const QStringList &known)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        for (const QString &job : capturedJobs()) {
            if (!known.contains(job))
                return QDir(captureFolder()).filePath(job);
        }
        // qWait keeps handling events, so the application goes on working while the test waits.
        QTest::qWait(100);
    }
    return {};
}

double centreX(const QRectF &box)
{
    return box.center().x();
}

// A text printed on the baseline y, within 1 mm: the box that pdftotext
// gives reaches down to the font's descent, a fifth of its height.
bool onBaseline(const QRectF &box, double y)
{
    // A box from 24 to 29 is 5 high, so its baseline is taken at 29 - 1 = 28.
    return qAbs(box.bottom() - box.height() / 5 - y) < 1;
}

} // namespace

// The exact row counts and sums expected here rest on b_slinfo having no other tickets between
// kFirst and kLast when a test starts.
class BuyStatsTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    QWidget *open() { return f->open(u"korb"_s, u"buystats"_s, u"fm_buystats"_s); }

    // A ticket of that day, variety and status; weights and amounts NULL
    // where the text is empty, as before its weighing.
    void ticket(const QString &number, const QDate &day, const QString &variety, const QString &status,
                const QString &gross = {}, const QString &tare = {}, const QString &net = {},
                const QString &payable = {}, const QString &paid = {})
    {
        // An invalid QVariant is bound as SQL NULL, which is not the same as 0 or an empty text in
        // the column.
        auto number_or_null = [](const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        f->execute(u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
                   u"单价,日期,状态,毛重,皮重,净重,应付金额,实付金额) "
                   u"values (?,'李四','13900001111','3201','货车','苏A12345',?,'二等','14','1','0','68',"
                   u"'1.2',?,?,?,?,?,?,?)"_s,
                   {number, variety, day.toString(u"yyyy-MM-dd"_s), status, number_or_null(gross), number_or_null(tare),
                    number_or_null(net), number_or_null(payable), number_or_null(paid)});
    }

    // count tickets of kFirst in one statement, their weights and amounts
    // taken in turn from values (the gross weight from the first on, the
    // tare from the second, ...), and one ticket of the day before.
    void manyTickets(int count, const QStringList &values)
    {
        // Builds one SQL case expression that picks a value by the ticket's number. With three
        // values, ticket 1 gets values[1] as gross weight (1 % 3), values[2] as tare (2 % 3) and
        // values[0] as net weight (3 % 3).
        QString cases;
        for (int k = 0; k < values.size(); ++k)
            cases += u" when %1 then cast(? as numeric)"_s.arg(k);
        const QString pick = u"(case (n.i + %1) % %2"_s + cases + u" end)"_s;
        QStringList columns;
        QVariantList params;
        // Each of the five columns has a case expression with placeholders of its own, so the
        // whole list of values is bound once per column.
        for (int column = 0; column < 5; ++column) {
            columns << pick.arg(column).arg(values.size());
            for (const QString &value : values)
                params << value;
        }
        params << kFirst.toString(u"yyyy-MM-dd"_s) << count;
        // Placeholders are bound in the order of the text, and the limit of the recursion stands
        // before the values. So the count moves from the end of params to the front: four values
        // give 1 count, 20 values and 1 day. The recursion starts at 1 and adds rows while i is
        // below the count, which yields T1 up to T followed by the count.
        f->execute(u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
                   u"单价,毛重,皮重,净重,应付金额,实付金额,日期,状态) "
                   u"with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                   u"select 'T' || n.i,'李四','139','3201','货车','苏A1','小麦','二等','14','1','0','68','1.2',"_s
                       + columns.join(u","_s) + u",?,'付款' from n"_s,
                   QVariantList{count} + params.mid(0, params.size() - 1));
        // Lies outside the range the tests ask for; if it were let in, its 1.1 would shift all
        // five sums.
        ticket(u"0430-001"_s, kFirst.addDays(-1), u"小麦"_s, u"付款"_s, u"1.1"_s, u"1.1"_s, u"1.1"_s, u"1.1"_s,
               u"1.1"_s);
    }

    // Five tickets lie within kFirst to kLast and two just outside. Their gross weights add up to
    // 12000.5 + 3000 + 700 + 3000 = 18700.5, which lists_data expects; a change here changes the
    // sums there and in hugeStoredValuesStillAddUp_data.
    void insertTickets()
    {
        // The varieties offered in cb_pz come from this setting, separated by slashes.
        f->execute(u"update a_zcxx set 内容='/小麦/玉米/' where 项目='粮食品种'"_s);
        ticket(u"0430-001"_s, kFirst.addDays(-1), u"小麦"_s, u"付款"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s);
        ticket(u"0501-001"_s, kFirst, u"小麦"_s, u"发号"_s);
        ticket(u"0501-002"_s, kFirst, u"小麦"_s, u"称毛重"_s, u"12000.5"_s);
        ticket(u"0502-001"_s, kFirst.addDays(1), u"玉米"_s, u"付款"_s, u"3000"_s, u"1000"_s, u"2000"_s, u"4800"_s,
               u"4800"_s);
        // The only ticket without a variety; the row "empty variety" must find it and nothing
        // else.
        ticket(u"0502-002"_s, kFirst.addDays(1), QString(), u"称皮重"_s, u"700"_s, u"200"_s, u"500"_s, u"1200.1"_s);
        ticket(u"0503-001"_s, kLast, u"小麦"_s, u"已销账"_s, u"3000"_s, u"1000"_s, u"2000"_s, u"4800"_s, u"4800"_s);
        ticket(u"0504-001"_s, kLast.addDays(1), u"小麦"_s, u"付款"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"1"_s);
    }

    void run(QWidget *form, const QDate &first, const QDate &last, const QString &variety)
    {
        component<QDateEdit>(form, u"dt1"_s)->setDate(first);
        component<QDateEdit>(form, u"dt2"_s)->setDate(last);
        // The variety is typed and not picked by index, since tests also use texts the list does
        // not offer, such as 大豆 or an empty one.
        retype(form, u"cb_pz"_s, variety);
        ScreenFixture::click(form, u"bt_tj"_s);
    }

    // Presses "打印" and reads the preview: whether it is maximised, and its
    // page count; then prints from it. Returns the printed PDF, empty
    // without a print system.
    QString print(QWidget *form, int *previewPages, bool *maximised)
    {
        // Noted before the click, so that waitForJob can tell the new job from those of earlier
        // tests.
        const QStringList before = captureFolder().isEmpty() ? QStringList() : capturedJobs();
        const QString seen = runModal([&] { ScreenFixture::click(form, u"bt_dy"_s); },
                                      [&](QDialog *window) {
                                          *maximised = window->isMaximized();
                                          // Without a preview widget the count becomes -1, which
                                          // equals no expected number of pages and so fails the
                                          // caller's comparison.
                                          auto *preview = window->findChild<QPrintPreviewWidget *>();
                                          *previewPages = preview ? preview->pageCount() : -1;
                                          if (!captureFolder().isEmpty())
                                              press(window, u"bt_print"_s);
                                      });
        // The result is also empty when another window than the preview came up, so callers check
        // captureFolder first to tell a skipped print from a failed one.
        if (seen != u"printPreview"_s || captureFolder().isEmpty())
            return {};
        return waitForJob(before);
    }

private Q_SLOTS:
    void opensWithTheVarietiesAndAnEmptyBox()
    {
        insertTickets();
        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"收购统计"_s);
        auto *cb_pz = component<QComboBox>(form, u"cb_pz"_s);
        // The two varieties from the setting, after the fixed entry for all of them.
        QCOMPARE(cb_pz->count(), 3);
        QCOMPARE(cb_pz->itemText(0), u"<所有品种>"_s);
        QCOMPARE(cb_pz->itemText(1), u"小麦"_s);
        QCOMPARE(cb_pz->itemText(2), u"玉米"_s);
        // Nothing is preselected, although the list has entries. Running with the box left empty
        // is not the same as asking for all varieties.
        QCOMPARE(cb_pz->currentText(), QString());
        QCOMPARE(component<QDateEdit>(form, u"dt1"_s)->date(), QDate::currentDate());
        QCOMPARE(component<QDateEdit>(form, u"dt2"_s)->date(), QDate::currentDate());
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->colCount(), 17);
        // Before the first run there is a header and one blank row, but no row of sums yet.
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(shownRow(g, 0), (QStringList{u"序号"_s, u"收购单号"_s, u"姓名"_s, u"电话"_s, u"车辆类别"_s,
                                              u"车牌号"_s, u"品种"_s, u"等级"_s, u"单价"_s, u"毛重"_s, u"皮重"_s,
                                              u"净重"_s, u"应付金额"_s, u"实付金额"_s, u"日期"_s, u"ID"_s}));
        QCOMPARE(component<QPushButton>(form, u"bt_tj"_s)->text(), u"统计"_s);
        QCOMPARE(component<QPushButton>(form, u"bt_dy"_s)->text(), u"打印"_s);
        QCOMPARE(component<QPushButton>(form, u"bt_gb"_s)->text(), u"关闭"_s);
    }

    void lists_data()
    {
        QTest::addColumn<QString>("variety");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("totals");
        // Both end days, every status; empty cells add nothing.
        QTest::newRow("all varieties") << u"<所有品种>"_s
                                       << QStringList{u"0501-001"_s, u"0501-002"_s, u"0502-001"_s, u"0502-002"_s,
                                                      u"0503-001"_s}
                                       << totalsRow(u"18700.5"_s, u"2200"_s, u"4500"_s, u"10800.1"_s, u"9600"_s);
        // 12000.5 + 3000 = 15000.5: the issued ticket 0501-001 is listed but has no weights to
        // add.
        QTest::newRow("one variety") << u"小麦"_s << QStringList{u"0501-001"_s, u"0501-002"_s, u"0503-001"_s}
                                     << totalsRow(u"15000.5"_s, u"1000"_s, u"2000"_s, u"4800"_s, u"4800"_s);
        // An empty box selects the tickets without a variety, not all tickets. The missing paid
        // amount of 0502-002 comes out as 0.
        QTest::newRow("empty variety") << QString() << QStringList{u"0502-002"_s}
                                       << totalsRow(u"700"_s, u"200"_s, u"500"_s, u"1200.1"_s, u"0"_s);
        // The one empty text stands for the blank row that the grid keeps between the header and
        // the sums when nothing matches.
        QTest::newRow("variety without tickets")
            << u"大豆"_s << QStringList{QString()} << totalsRow(u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s);
    }

    void lists()
    {
        QFETCH(QString, variety);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, totals);
        insertTickets();
        QWidget *form = open();
        // Twice: the query runs again and there is one TotalsRow.
        for (int press = 0; press < 2; ++press) {
            run(form, kFirst, kLast, variety);
            ui::StringGrid *g = grid(form);
            QCOMPARE(numbers(g), listed);
            QCOMPARE(shownRow(g, g->rowCount() - 1), totals);
        }
        QCOMPARE(f->dialogs.messages().size(), 0);
        // The cells are compared in one data row only, since row 3 is 0502-001 just when all
        // varieties are listed.
        if (variety == u"<所有品种>"_s) {
            ui::StringGrid *g = grid(form);
            // The database assigns the ID, so the expected value is read back and not written down
            // here.
            const QString id = f->select(u"select ID from b_slinfo where 收购单号='0502-001'"_s).first().first();
            QCOMPARE(shownRow(g, 3), (QStringList{u"3"_s, u"0502-001"_s, u"李四"_s, u"13900001111"_s, u"货车"_s,
                                                  u"苏A12345"_s, u"玉米"_s, u"二等"_s, u"1.2"_s, u"3000"_s, u"1000"_s,
                                                  u"2000"_s, u"4800"_s, u"4800"_s, u"2026-05-02"_s, id}));
            // The issued ticket has no weights yet.
            QCOMPARE(shownRow(g, 1).mid(8, 6),
                     (QStringList{u"1.2"_s, QString(), QString(), QString(), QString(), QString()}));
            f->saveShot(u"buystats-list"_s);
        }
    }

    // Values an old database or another program left, far beyond what can
    // be typed (a price of 1e+26 gives a payable amount of 4e+30): the
    // statistics still end in their TotalsRow, exact where the 15 digits
    // show it, and no error.
    void hugeStoredValuesStillAddUp_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QStringList>("weights"); // gross, tare, net
        QTest::addColumn<QStringList>("amounts"); // payable, paid
        QTest::addColumn<QStringList>("totals");
        // The new ticket adds 20000 to the gross and net sums of insertTickets: 18700.5 becomes
        // 38700.5 and 4500 becomes 24500. Beside 4e30 the other payable amounts, 10800.1, vanish
        // in the 15 digits shown.
        QTest::newRow("payable of a 26-digit price")
            << u"99999999999999999999999999"_s << QStringList{u"20000"_s, u"0"_s, u"20000"_s}
            << QStringList{u"4e30"_s, QString()}
            << totalsRow(u"38700.5"_s, u"2200"_s, u"24500"_s, u"4e+30"_s, u"9600"_s);
        // The paid sum is 9600 - 4e30, shown as -4e+30: a negative total has to be kept as it is.
        QTest::newRow("a huge amount paid back")
            << u"1e26"_s << QStringList{u"20000"_s, u"0"_s, u"20000"_s} << QStringList{u"4e30"_s, u"-4e30"_s}
            << totalsRow(u"38700.5"_s, u"2200"_s, u"24500"_s, u"4e+30"_s, u"-4e+30"_s);
        // Beyond a double: SQLite keeps an infinity, PostgreSQL the number.
        const bool sqlite = engineUnderTest() == db::Engine::SQLite;
        // The payable sum stays ordinary, 10800.1 + 48000 = 58800.1, which shows that one extreme
        // column does not spoil the others.
        QTest::newRow("paid beyond a double")
            << u"1.2"_s << QStringList{u"20000"_s, u"0"_s, u"20000"_s} << QStringList{u"48000"_s, u"-1e400"_s}
            << totalsRow(u"38700.5"_s, u"2200"_s, u"24500"_s, u"58800.1"_s, sqlite ? u"-inf"_s : u"-1e+400"_s);
        QTest::newRow("weights beyond a weighbridge")
            << u"1.2"_s << QStringList{u"1e20"_s, u"0"_s, u"1e20"_s} << QStringList{u"2.4e20"_s, u"0"_s}
            << totalsRow(u"1e+20"_s, u"2200"_s, u"1e+20"_s, u"2.4e+20"_s, u"9600"_s);
    }

    void hugeStoredValuesStillAddUp()
    {
        QFETCH(QString, price);
        QFETCH(QStringList, weights);
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, totals);
        insertTickets();
        ticket(u"0501-003"_s, kFirst, u"小麦"_s, u"付款"_s, weights[0], weights[1], weights[2], amounts[0], amounts[1]);
        // ticket always writes a price of 1.2, so the price of the row under test is set
        // afterwards.
        f->execute(u"update b_slinfo set 单价=? where 收购单号='0501-003'"_s, {price});
        QWidget *form = open();
        run(form, kFirst, kLast, u"<所有品种>"_s);
        ui::StringGrid *g = grid(form);
        QCOMPARE(f->dialogs.messages().size(), 0);
        // 0501-003 comes last although its day is the first one: the expected order is that of
        // insertion, not of day or number.
        QCOMPARE(numbers(g), (QStringList{u"0501-001"_s, u"0501-002"_s, u"0502-001"_s, u"0502-002"_s, u"0503-001"_s,
                                          u"0501-003"_s}));
        QCOMPARE(shownRow(g, g->rowCount() - 1), totals);
        f->saveShot(u"buystats-huge-stored"_s);
    }

    // Over more rows than one slice of the fill: the TotalsRow is the exact
    // sum of the cells the grid shows, as the database's exact sum has it.
    void totalsRowIsTheExactSumOfTheCells_data()
    {
        QTest::addColumn<QStringList>("values");
        // 2500 tickets use each of the four values 625 times per column, so every sum is 625 *
        // 12001.05 = 7500656.25. Adding binary fractions such as 0.1 and 0.7 one by one could
        // drift away from that.
        QTest::newRow("tenths and hundredths") << QStringList{u"0.1"_s, u"0.2"_s, u"0.7"_s, u"12000.05"_s};
        // 2500 is not a multiple of three, so one value occurs 834 times and the others 833 times.
        // Which one it is depends on the column, so a mix-up of columns shows in the sums.
        QTest::newRow("four decimals") << QStringList{u"1234.5678"_s, u"0.0001"_s, u"9.9999"_s};
        QTest::newRow("large amounts") << QStringList{u"99999999.99"_s, u"0.01"_s, u"12345678.9"_s};
        QTest::newRow("corrections below zero") << QStringList{u"-0.3"_s, u"0.1"_s, u"0.2"_s, u"-1000.01"_s};
    }

    void totalsRowIsTheExactSumOfTheCells()
    {
        QFETCH(QStringList, values);
        constexpr int kTickets = 2500;
        manyTickets(kTickets, values);
        QWidget *form = open();
        run(form, kFirst, kLast, u"<所有品种>"_s);
        ui::StringGrid *g = grid(form);
        // The header and the row of sums come on top of the tickets; the ticket of the day before
        // is not counted.
        QCOMPARE(g->rowCount(), kTickets + 2);
        const QList<QStringList> exact = f->select(
            u"select sum(毛重),sum(皮重),sum(净重),sum(应付金额),sum(实付金额) from b_slinfo where 日期 = ?"_s,
            {kFirst.toString(u"yyyy-MM-dd"_s)});
        const QStringList totals = shownRow(g, g->rowCount() - 1);
        // Three ways to count the same column: col in the grid, col - 1 in the row read by
        // shownRow, and col - 10 in the query, whose first sum is the gross weight.
        for (int col = 10; col <= 14; ++col) {
            // Cut to the number of tickets, so that the sum itself is not added to its own parts.
            const QStringList cells = gridColumn(g, col).mid(0, kTickets);
            QCOMPARE(totals[col - 1], SumTexts(cells).toText());
            // The comparison with the cells alone would pass if they had been rounded before being
            // added; the database's sum rules that out.
            QCOMPARE(totals[col - 1], exact.first()[col - 10]);
        }
        QCOMPARE(totals[0], u"合计"_s);
        QCOMPARE(g->cell(2, kTickets), u"T%1"_s.arg(kTickets));
        QCOMPARE(g->cell(1, kTickets), QString::number(kTickets));
    }

    // A run that takes long shows the wait cursor and a progress dialog over
    // the window while it reads; both are gone once the grid is filled.
    void showsThatItIsWorking()
    {
        manyTickets(3000, {u"1.5"_s, u"2.25"_s});
        QWidget *form = open();
        // With no delay the dialog need not wait for a slow run, so the test does not depend on
        // the speed of the machine.
        SetBusyDelayMs(0);
        bool dialogShown = false;
        bool waitCursor = false;
        // Set up before run, because run returns only when the grid is filled. The lambda can see
        // the dialog only if the filling handles events in between; otherwise both flags stay
        // false and the checks fail.
        QTimer::singleShot(0, form, [&] {
            const auto dialogs = form->window()->findChildren<QProgressDialog *>();
            dialogShown =
                std::any_of(dialogs.begin(), dialogs.end(), [](QProgressDialog *d) { return d->isVisible(); });
            const QString shots = qEnvironmentVariable("GRANARY_SHOT_DIR");
            if (dialogShown && !shots.isEmpty()) {
                QDir().mkpath(shots);
                dialogs.first()->grab().save(shots + u"/buystats-busy.png"_s);
            }
            // overrideCursor returns a null pointer when no override is set, so it is tested
            // before its shape is read.
            waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        run(form, kFirst, kLast, u"<所有品种>"_s);
        // Stands before the checks, because a failing QVERIFY leaves the function at once and the
        // delay of 0 would carry over to later tests.
        SetBusyDelayMs(-1);
        if (const QString shots = qEnvironmentVariable("GRANARY_SHOT_DIR"); !shots.isEmpty()) {
            // The end of the list, its rows read as the grid paints them.
            grid(form)->scrollToBottom();
            QTest::qWait(50);
            form->window()->grab().save(shots + u"/buystats-end.png"_s);
        }
        QVERIFY(dialogShown);
        QVERIFY(waitCursor);
        QCOMPARE(grid(form)->rowCount(), 3002);
        QVERIFY(form->window()->findChildren<QProgressDialog *>().isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void firstDayAfterLastDay()
    {
        insertTickets();
        QWidget *form = open();
        // The range is passed the wrong way round. It must match nothing, without the days being
        // swapped, and give the same blank row and zero sums as a variety without tickets.
        run(form, kLast, kFirst, u"<所有品种>"_s);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(shownRow(g, 1), QStringList(16, QString()));
        QCOMPARE(shownRow(g, 2), totalsRow(u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s));
    }

    // 24 rows to a page: the TotalsRow of 24 tickets is page 2's first row.
    void printsTheList_data()
    {
        QTest::addColumn<int>("tickets");
        QTest::addColumn<int>("pages");
        // n counts the row of sums as well: 23 tickets make 24 rows and just fill one page, while
        // 48 make 49 and need a third page for the sums alone.
        QTest::newRow("n = 24") << 23 << 1;
        QTest::newRow("n = 25") << 24 << 2;
        QTest::newRow("n = 49") << 48 << 3;
    }

    void printsTheList()
    {
        QFETCH(int, tickets);
        QFETCH(int, pages);
        for (int i = 1; i <= tickets; ++i)
            ticket(u"0501-%1"_s.arg(i, 3, 10, QChar(u'0')), kFirst, u"小麦"_s, u"付款"_s, u"3000"_s, u"1000"_s,
                   u"2000"_s, u"4800"_s, u"4800"_s);
        QWidget *form = open();
        run(form, kFirst, kFirst, u"<所有品种>"_s);
        QCOMPARE(grid(form)->rowCount(), tickets + 2);

        int previewPages = 0;
        bool maximised = false;
        const QString pdf = print(form, &previewPages, &maximised);
        QVERIFY(maximised);
        QCOMPARE(previewPages, pages);
        // Skipped only here, so that the preview's size and page count are tested even without a
        // print system.
        if (captureFolder().isEmpty())
            QSKIP("no print system of the test's own: the printed pages are not read back");
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(f->dialogs.messages().size(), 0);

        const QList<PdfPage> printed = pdfWords(pdf);
        QCOMPARE(printed.size(), pages);
        for (int p = 0; p < pages; ++p) {
            const PdfPage &page = printed[p];
            // "第 N 页" at (180, 28), the title at (90, 22), the day at (10, 28).
            const QList<QRectF> number = findWord(page, QString::number(p + 1));
            const QList<QRectF> first = findWord(page, u"第"_s);
            QCOMPARE(first.size(), 1);
            QVERIFY2(qAbs(first[0].left() - 180) < 1, qPrintable(QString::number(first[0].left())));
            QVERIFY(onBaseline(first[0], 28));
            // The number and "页" follow on the same line.
            const QList<QRectF> last = findWord(page, u"页"_s);
            QCOMPARE(last.size(), 1);
            QVERIFY(onBaseline(last[0], 28));
            // The page number may occur elsewhere on the page, for instance as a row's sequence
            // number, so its matches are not counted. One of them has to stand between "第" and "页"
            // on their line.
            QVERIFY(std::any_of(number.begin(), number.end(), [&](const QRectF &box) {
                return onBaseline(box, 28) && box.left() > first[0].right() && box.right() < last[0].left();
            }));
            const QList<QRectF> title = findWord(page, u"销售付款统计"_s);
            QCOMPARE(title.size(), 1);
            QVERIFY(qAbs(title[0].left() - 90) < 1);
            QVERIFY(onBaseline(title[0], 22));
            const QList<QRectF> day = findWord(page, u"日期："_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s));
            QCOMPARE(day.size(), 1);
            QVERIFY(qAbs(day[0].left() - 10) < 1);
            QVERIFY(onBaseline(day[0], 28));

            // The header texts, centred in their cells of the band 30 to 40.
            const QList<std::pair<QString, double>> headers{{u"序号"_s, 17.5},  {u"收购单号"_s, 35}, {u"姓名"_s, 55},
                                                            {u"品名"_s, 77.5},  {u"等级"_s, 97.5},   {u"单价"_s, 112.5},
                                                            {u"毛重"_s, 127.5}, {u"皮重"_s, 142.5},  {u"净重"_s, 157.5},
                                                            {u"金额"_s, 172.5}, {u"日期"_s, 190}};
            // Runs for each page, so the header has to be repeated on all of them and not only on
            // the first.
            for (const auto &[text, centre] : headers) {
                const QList<QRectF> boxes = findWord(page, text);
                QVERIFY2(!boxes.isEmpty(), qPrintable(text));
                QVERIFY2(qAbs(centreX(boxes[0]) - centre) < 1, qPrintable(text));
                // The baseline lies 7 mm below the top of a band 10 mm high. The rows below keep
                // that spacing, so row 1 is at 47.
                QVERIFY2(boxes[0].top() > 30 && boxes[0].bottom() < 40 && onBaseline(boxes[0], 37), qPrintable(text));
            }
        }
        // Row 1 of page 1: its ticket number in the band 40 to 50.
        const QList<QRectF> row1 = findWord(printed[0], u"0501-001"_s);
        QCOMPARE(row1.size(), 1);
        QVERIFY(qAbs(centreX(row1[0]) - 35) < 1);
        QVERIFY(row1[0].top() > 40 && row1[0].bottom() < 50 && onBaseline(row1[0], 47));
        // The TotalsRow: the last page's last row.
        const int lastRow = (tickets + 1) - (pages - 1) * 24;
        const QList<QRectF> totals = findWord(printed[pages - 1], u"合计"_s);
        QCOMPARE(totals.size(), 1);
        QVERIFY(qAbs(centreX(totals[0]) - 17.5) < 1);
        // With 24 tickets lastRow is 25 - 24 = 1, so the sums stand at 47 on page 2. With 23
        // tickets it is 24, which gives 277 on page 1.
        const double baseline = 37 + 10 * lastRow;
        QVERIFY(onBaseline(totals[0], baseline));
        // The sum covers the tickets of all pages, not just the last one: 48 tickets give 144000.
        const QString gross = QString::number(3000 * tickets);
        QCOMPARE(findWord(printed[pages - 1], gross).size(), 1);
        QVERIFY(qAbs(centreX(findWord(printed[pages - 1], gross)[0]) - 127.5) < 1);

        const QString shots = qEnvironmentVariable("GRANARY_SHOT_DIR");
        if (!shots.isEmpty()) {
            // The folder name carries the row count and the engine, so that the data rows and the
            // runs on different databases do not overwrite each other's images.
            const QString folder =
                shots + u"/buystats-list-%1-%2"_s.arg(tickets + 1).arg(qEnvironmentVariable("GRANARY_TEST_ENGINE"));
            QDir().mkpath(folder);
            QCOMPARE(pdfImages(pdf, folder, 4).size(), pages);
        }
    }

    // Before any run the grid has one blank row: one page with the frame,
    // the header and an empty row.
    void printsBeforeAnyRun()
    {
        QWidget *form = open();
        int previewPages = 0;
        bool maximised = false;
        const QString pdf = print(form, &previewPages, &maximised);
        QCOMPARE(previewPages, 1);
        // A skip and not a failure, since the page count of the preview has already been checked.
        if (captureFolder().isEmpty())
            QSKIP("no print system of the test's own");
        const QList<PdfPage> printed = pdfWords(pdf);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(findWord(printed[0], u"序号"_s).size(), 1);
        // The row of sums is added by a run, so none may be printed here.
        QCOMPARE(findWord(printed[0], u"合计"_s).size(), 0);
    }
};

// The screen is made of widgets, so this test needs a full QApplication.
QTEST_MAIN(BuyStatsTest)
#include "BuyStatsTest.moc"
