/*
 * Drives the statistics screen through its own widgets. The tests seed d_fkinfo, b_slinfo and
 * b_fkinfo, set the two date edits, press "统计" and compare g0 with fixed rows. Picking a person in
 * g0 fills the detail grids g1 to g3, which the export buttons write as GBK text. The order is
 * insert, set the range, press, then pick, since a later step reads what the earlier ones left.
 * For the concurrency test this executable starts itself again as a second process on the same
 * database.
 */
#include "GridRows.h"
#include "ScreenFixture.h"
#include "ScreenTest.h"

#include "granary/platform/Gbk.h"
#include "granary/ui/StringGrid.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// The notice after a written file. A cancelled dialog and a failed write give none, so the number
// of notices tells how many exports succeeded.
const QString kDone = u"数据导出成功！"_s;

// Both days belong to the range. The first may lie after the last, which
// firstDayAfterLastDayListsNobody uses for an empty result.
struct Range {
    QDate first;
    QDate last;
};

// Persons and amounts of two separate periods; each period's persons are
// its own, so a run that saw the other period's rows shows it.
const Range kMarch{QDate(2026, 3, 1), QDate(2026, 3, 3)};
const Range kApril{QDate(2026, 4, 1), QDate(2026, 4, 2)};

// g0 after "统计" on kMarch, the TotalsRow included (columns 1 to 7).
const QList<QStringList> kMarchRows{
    {u"1"_s, u"A张"_s, u"8000.5"_s, u"4300.25"_s, u"3700.25"_s, u"1200"_s, u"2500.25"_s},
    {u"2"_s, u"B李"_s, u"0"_s, u"700"_s, u"-700"_s, u"0"_s, u"-700"_s},
    {u"3"_s, u"C王"_s, u"2000"_s, u"0"_s, u"2000"_s, u"0"_s, u"2000"_s},
    {u"合计"_s, QString(), u"10000.5"_s, u"5000.25"_s, u"5000.25"_s, u"1200"_s, u"3800.25"_s},
};
// 300 paid out less 120.4 spent on tickets leaves 179.6 due; 179.6 was handed in, so the last
// column is a plain 0. With one person, the TotalsRow repeats the amounts.
const QList<QStringList> kAprilRows{
    {u"1"_s, u"E周"_s, u"300"_s, u"120.4"_s, u"179.6"_s, u"179.6"_s, u"0"_s},
    {u"合计"_s, QString(), u"300"_s, u"120.4"_s, u"179.6"_s, u"179.6"_s, u"0"_s},
};

// Gives an empty string when the file cannot be opened, so a missing export shows up as a failed
// text comparison in the caller.
QString readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? gbk::decode(file.readAll()) : QString();
}

} // namespace

// The grids are compared whole, so a test needs a database that holds just the rows it inserted
// itself.
class BuyMoneyStatsTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    QString payerKey;

    // Without a host the form opens in the fixture's own host. raceOtherPc passes one built on its
    // own connection, because it must read the database of the process that started it.
    QWidget *open(TestHostPage *host = nullptr)
    {
        if (!host)
            return f->open(u"qlgl"_s, u"buymoneystats"_s, u"fm_buymoneystats"_s);
        return host->form(host->openModule(u"qlgl"_s, u"buymoneystats"_s), u"fm_buymoneystats"_s);
    }

    // Sets the edits and presses nothing, so callers click bt_cx afterwards to fill g0.
    static void setRange(QWidget *form, const Range &range)
    {
        component<QDateEdit>(form, u"dt_rq1"_s)->setDate(range.first);
        component<QDateEdit>(form, u"dt_rq2"_s)->setDate(range.last);
    }

    // A transfer as the transfer screens store it.
    void transfer(const QString &person, const QString &amount, const QString &time, const QString &kind,
                  const QString &operatorName = u"admin"_s)
    {
        // The operator goes into 发款人 and the person into 收款人 for both kinds. A hand-in is
        // therefore found under 收款人 as well, and 标识 alone tells it from a disbursement.
        f->execute(u"insert into d_fkinfo (发款人,收款人,金额,日期,标识) values (?,?,?,?,?)"_s,
                   {operatorName, person, amount, time, kind});
    }

    // A paid ticket and its payment record, as the pay desk stores them;
    // returns the record's ID.
    QString payment(const QString &payer, const QString &amount, const QString &day, const QString &number)
    {
        // Seller, goods, price and weights are fixed, and the g3 rows expected below repeat them:
        // 5000 less 1000 is 4000 net, and 4000 kg at 1.2 per jin is 9600. The paid amount is
        // independent of that 9600.
        f->execute(u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
                   u"单价,日期,状态,毛重,皮重,净重,应付金额,实付金额) "
                   u"values (?,'卖粮人','139','3201','货车','苏A1','小麦','二等','14','1','0','68',"
                   u"'1.2',?,'付款','5000','1000','4000','9600',?)"_s,
                   {number, day, amount});
        // The highest ID is the ticket just inserted, as long as nothing else inserts tickets in
        // between. The payment record points to it through FKID.
        const QString ticket = f->select(u"select max(ID) from b_slinfo"_s).first().first();
        // The person the statistics count this under is 付款人, the payer, and not the seller named
        // on the ticket.
        f->execute(u"insert into b_fkinfo (付款金额,付款人,付款日期,销账,备注,FKID) values (?,?,?,'未销账','',?)"_s,
                   {amount, payer, day, ticket.toInt()});
        return f->select(u"select max(ID) from b_fkinfo"_s).first().first();
    }

    // The rows behind kMarchRows and kAprilRows, and rows just outside both.
    void insertPeriods()
    {
        // "A张" received 5000 in the first second of the range and 3000.5 in its last, 8000.5
        // together. Tickets took 2500 and 1800.25, so 3700.25 is due; 1200 was handed in and
        // 2500.25 is left. A comparison that cut off the last day at midnight would lose the
        // 3000.5.
        transfer(u"A张"_s, u"5000"_s, u"2026-03-01 00:00:00"_s, u"发款"_s);
        transfer(u"A张"_s, u"3000.5"_s, u"2026-03-03 23:59:59"_s, u"发款"_s);
        transfer(u"A张"_s, u"1200"_s, u"2026-03-02 17:30:00"_s, u"缴款"_s);
        // One second before the range. If it were counted, the disbursements of "A张" would read
        // 8999.5.
        transfer(u"A张"_s, u"999"_s, u"2026-02-28 23:59:59"_s, u"发款"_s);
        // The first second after the range. If it were counted, the hand-ins would read 2088
        // instead of 1200.
        transfer(u"A张"_s, u"888"_s, u"2026-03-04 00:00:00"_s, u"缴款"_s);
        payment(u"A张"_s, u"2500"_s, u"2026-03-01"_s, u"0301-001"_s);
        payment(u"A张"_s, u"1800.25"_s, u"2026-03-03"_s, u"0303-001"_s);
        // A payer without a disbursement is listed too: 0 less 700 gives -700 due, and with
        // nothing handed in -700 stays open.
        payment(u"B李"_s, u"700"_s, u"2026-03-02"_s, u"0302-001"_s);
        transfer(u"C王"_s, u"2000"_s, u"2026-03-02 09:00:00"_s, u"发款"_s);
        // Outside both periods: not listed.
        payment(u"D赵"_s, u"500"_s, u"2026-03-04"_s, u"0304-001"_s);
        // Together with the payment above this gives "D赵" one row on either side of March, so a
        // range test that checks just one end would list this person.
        transfer(u"D赵"_s, u"500"_s, u"2026-02-28 12:00:00"_s, u"发款"_s);

        transfer(u"E周"_s, u"300"_s, u"2026-04-01 08:00:00"_s, u"发款"_s);
        transfer(u"E周"_s, u"179.6"_s, u"2026-04-02 18:00:00"_s, u"缴款"_s);
        payment(u"E周"_s, u"120.4"_s, u"2026-04-02"_s, u"0402-001"_s);
    }

    // March's reconciliation with its first person ("A张") clicked.
    QWidget *openWithFirstPersonPicked()
    {
        // The rows must be in the database before "统计" is pressed, and the range must be set
        // before it too.
        insertPeriods();
        QWidget *form = open();
        setRange(form, kMarch);
        ScreenFixture::click(form, u"bt_cx"_s);
        // Row 0 is the header, so row 1 is "A张", the first of kMarchRows.
        pickRow(grid(form, u"g0"_s), 1);
        return form;
    }

    // Presses "统计" until the child run is over (50 times at least, within
    // a bound) and counts the runs that did not list exactly expected.
    static int raceRuns(QWidget *form, const QList<QStringList> &expected, QProcess *child)
    {
        // Mismatches are counted rather than compared on the spot, so the presses go on after one
        // and the calling slot reports the number.
        int wrong = 0;
        QElapsedTimer clock;
        clock.start();
        // Without a child this makes exactly 50 runs. With one it makes 50 and goes on while the
        // child lives, up to 60 seconds from the start; the time limit does not cut the first 50
        // short.
        for (int run = 0; run < 50 || (child && child->state() != QProcess::NotRunning && clock.elapsed() < 60000);
             ++run) {
            ScreenFixture::click(form, u"bt_cx"_s);
            QList<QStringList> rows = shownRows(grid(form, u"g0"_s));
            rows.removeFirst();
            if (rows != expected)
                ++wrong;
            // Polls the child without waiting, so that state() can change to NotRunning while this
            // loop is busy.
            if (child)
                child->waitForReadyRead(0);
        }
        return wrong;
    }

private Q_SLOTS:
    void opensWithFourEmptyGrids()
    {
        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"收购款统计"_s);
        QCOMPARE(component<QDateEdit>(form, u"dt_rq1"_s)->date(), QDate::currentDate());
        QCOMPARE(component<QDateEdit>(form, u"dt_rq2"_s)->date(), QDate::currentDate());
        // The two lists run in parallel: the button at an index must carry the caption at the same
        // index.
        const QStringList buttons{u"bt_cx"_s, u"bt_dc1"_s, u"bt_dc2"_s, u"bt_dc3"_s, u"bt_gb"_s};
        const QStringList captions{u"统计"_s, u"导出发款"_s, u"导出缴款"_s, u"导出收购"_s, u"关闭"_s};
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(component<QPushButton>(form, buttons[i])->text(), captions[i]);

        QCOMPARE(shownRow(grid(form, u"g0"_s), 0), (QStringList{u"序号"_s, u"姓名"_s, u"发款总额"_s, u"收购总额"_s,
                                                                u"应缴总额"_s, u"实缴总额"_s, u"未缴金额"_s}));
        QCOMPARE(shownRow(grid(form, u"g1"_s), 0),
                 (QStringList{u"序号"_s, u"发款人"_s, u"收款人"_s, u"金额"_s, u"日期"_s, u"ID"_s}));
        QCOMPARE(shownRow(grid(form, u"g2"_s), 0),
                 (QStringList{u"序号"_s, u"收款人"_s, u"缴款人"_s, u"金额"_s, u"日期"_s, u"ID"_s}));
        QCOMPARE(shownRow(grid(form, u"g3"_s), 0),
                 (QStringList{u"序号"_s, u"收购单号"_s, u"姓名"_s, u"品种"_s, u"单价"_s, u"毛重"_s, u"皮重"_s,
                              u"净重"_s, u"应付金额"_s, u"付款金额"_s, u"付款日期"_s, u"付款人"_s, u"ID"_s}));
        // An unfilled grid has a header and four blank rows. exportOfAGridNeverFilled counts on
        // those four.
        for (const QString &name : {u"g0"_s, u"g1"_s, u"g2"_s, u"g3"_s})
            QCOMPARE(grid(form, name)->rowCount(), 5);
        auto *pages = component<QTabWidget>(form, u"pg_mx"_s);
        QCOMPARE(pages->count(), 3);
        QCOMPARE(pages->tabText(0), u"发款明细"_s);
        QCOMPARE(pages->tabText(1), u"缴款明细"_s);
        QCOMPARE(pages->tabText(2), u"收购明细"_s);
        QCOMPARE(pages->currentIndex(), 0);
    }

    // Disbursements, payments and hand-ins; payments only; disbursements
    // only; persons outside the range left out; the same again on a second
    // press.
    void reconcilesEachPersonOfTheRange()
    {
        insertPeriods();
        QWidget *form = open();
        setRange(form, kMarch);
        // The second press must replace the rows of the first; rows that were added to would list
        // persons twice or double the amounts.
        for (int press = 0; press < 2; ++press) {
            ScreenFixture::click(form, u"bt_cx"_s);
            QList<QStringList> rows = shownRows(grid(form, u"g0"_s));
            rows.removeFirst();
            QCOMPARE(rows, kMarchRows);
        }
        f->saveShot(u"buymoneystats-reconciliation"_s);
        QCOMPARE(f->dialogs.messages().size(), 0);
        // Nothing is written anywhere.
        QCOMPARE(f->select(u"select count(*) from d_fkhz"_s).first().first(), u"0"_s);
        QCOMPARE(f->select(u"select count(*) from d_fkhz_hzxm"_s).first().first(), u"0"_s);

        // The same form goes from four rows to two, so March rows left standing in the grid would
        // show.
        setRange(form, kApril);
        ScreenFixture::click(form, u"bt_cx"_s);
        QList<QStringList> rows = shownRows(grid(form, u"g0"_s));
        rows.removeFirst();
        QCOMPARE(rows, kAprilRows);
    }

    void firstDayAfterLastDayListsNobody()
    {
        insertPeriods();
        QWidget *form = open();
        setRange(form, {kMarch.last, kMarch.first});
        ScreenFixture::click(form, u"bt_cx"_s);
        QList<QStringList> rows = shownRows(grid(form, u"g0"_s));
        rows.removeFirst();
        // With no person found, one blank row of seven cells stands above the TotalsRow, whose
        // amounts are 0 and not empty.
        QCOMPARE(rows, (QList<QStringList>{QStringList(7, QString()),
                                           {u"合计"_s, QString(), u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}}));
    }

    // A click lists the person's disbursements, hand-ins and paid tickets of
    // the range the date edits show at that moment.
    void detailsOfTheClickedPerson()
    {
        QWidget *form = openWithFirstPersonPicked();

        // In ID order, indexes 0 and 1 are the two disbursements of the range and 2 is the
        // hand-in, as insertPeriods wrote them. Field 2 of a row is its ID, which the test cannot
        // know beforehand.
        const QList<QStringList> transfers =
            f->select(u"select 金额,日期,ID from d_fkinfo where 收款人='A张' order by ID"_s);
        QList<QStringList> g1 = shownRows(grid(form, u"g1"_s));
        g1.removeFirst();
        // A time of midnight is shown as the day alone, while 23:59:59 stays visible.
        QCOMPARE(g1, (QList<QStringList>{
                         {u"1"_s, u"admin"_s, u"A张"_s, u"5000"_s, u"2026-03-01"_s, transfers[0][2]},
                         {u"2"_s, u"admin"_s, u"A张"_s, u"3000.5"_s, u"2026-03-03 23:59:59"_s, transfers[1][2]},
                     }));
        QList<QStringList> g2 = shownRows(grid(form, u"g2"_s));
        g2.removeFirst();
        // For a hand-in the operator stands under 收款人 and the person under 缴款人, the reverse of the
        // names of the stored columns.
        QCOMPARE(g2, (QList<QStringList>{
                         {u"1"_s, u"admin"_s, u"A张"_s, u"1200"_s, u"2026-03-02 17:30:00"_s, transfers[2][2]},
                     }));
        const QList<QStringList> records = f->select(u"select ID from b_fkinfo where 付款人='A张' order by ID"_s);
        QList<QStringList> g3 = shownRows(grid(form, u"g3"_s));
        g3.removeFirst();
        QCOMPARE(g3, (QList<QStringList>{
                         {u"1"_s, u"0301-001"_s, u"卖粮人"_s, u"小麦"_s, u"1.2"_s, u"5000"_s, u"1000"_s, u"4000"_s,
                          u"9600"_s, u"2500"_s, u"2026-03-01"_s, u"A张"_s, records[0][0]},
                         {u"2"_s, u"0303-001"_s, u"卖粮人"_s, u"小麦"_s, u"1.2"_s, u"5000"_s, u"1000"_s, u"4000"_s,
                          u"9600"_s, u"1800.25"_s, u"2026-03-03"_s, u"A张"_s, records[1][0]},
                     }));
        f->saveShot(u"buymoneystats-details"_s);

        // The TotalsRow names nobody: one blank row in each detail grid.
        pickRow(grid(form, u"g0"_s), 4);
        for (const QString &name : {u"g1"_s, u"g2"_s, u"g3"_s}) {
            QCOMPARE(grid(form, name)->rowCount(), 2);
            // shownRow leaves out column 0, hence one cell fewer than the grid has columns.
            QCOMPARE(shownRow(grid(form, name), 1), QStringList(grid(form, name)->colCount() - 1, QString()));
        }
    }

    // The written bytes: GBK, the header line, running numbers, a comma
    // after every field and CR LF after every line; the preset names; ".csv"
    // added to a name typed without it.
    void exportsTheDetailGrids()
    {
        QWidget *form = openWithFirstPersonPicked();

        QTemporaryDir folder;
        // Drops the messages so far, so that the lists checked below hold just those of the three
        // exports.
        f->dialogs.clear();
        // Answers are used up in the order they are queued, so they must follow the order of the
        // clicks: purchases, disbursements, hand-ins. This name has no ending, and the file is
        // looked for as "收购.csv".
        f->dialogs.answerNextSaveFileName(folder.filePath(u"收购"_s));
        f->dialogs.answerNextSaveFileName(folder.filePath(u"发款.csv"_s));
        f->dialogs.answerNextSaveFileName(QString()); // cancelled
        ScreenFixture::click(form, u"bt_dc3"_s);
        ScreenFixture::click(form, u"bt_dc1"_s);
        ScreenFixture::click(form, u"bt_dc2"_s);
        // The cancelled dialog also appears here, because its preset name was offered before the
        // answer; it is missing from the two notices.
        QCOMPARE(f->dialogs.savePresets(), (QStringList{u"收购明细表"_s, u"发款明细表"_s, u"缴款明细表"_s}));
        QCOMPARE(f->dialogs.saveRequests(), QStringList(3, u"Save file"_s));
        QCOMPARE(f->notices(), (QStringList{kDone, kDone}));

        const QList<QStringList> records = f->select(u"select ID from b_fkinfo where 付款人='A张' order by ID"_s);
        QFile paid(folder.filePath(u"收购.csv"_s));
        QVERIFY(paid.open(QIODevice::ReadOnly));
        QCOMPARE(paid.readAll(),
                 gbk::encode(u"序号,收购单号,姓名,品种,单价,毛重,皮重,净重,应付金额,付款金额,付款日期,付款人,ID,\r\n"
                             u"1,0301-001,卖粮人,小麦,1.2,5000,1000,4000,9600,2500,2026-03-01,A张,%1,\r\n"
                             u"2,0303-001,卖粮人,小麦,1.2,5000,1000,4000,9600,1800.25,2026-03-03,A张,%2,\r\n"_s.arg(
                                 records[0][0], records[1][0])));
        const QString disbursements = readFile(folder.filePath(u"发款.csv"_s));
        // Compared up to the date, since the record's ID follows it.
        QVERIFY2(disbursements.startsWith(u"序号,发款人,收款人,金额,日期,ID,\r\n1,admin,A张,5000,2026-03-01,"_s),
                 qPrintable(disbursements));
        // One line for the header and one for each of the two disbursements.
        QCOMPARE(disbursements.count(u"\r\n"_s), 3);
        // Two files and no more: the cancelled export left nothing, and no "收购" without its ending
        // lies beside "收购.csv".
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    }

    void exportOfAGridNeverFilled()
    {
        QWidget *form = open();
        QTemporaryDir folder;
        f->dialogs.answerNextSaveFileName(folder.filePath(u"缴款明细表.csv"_s));
        ScreenFixture::click(form, u"bt_dc2"_s);
        // The four blank rows are written as well, each with six empty fields and so six commas.
        QCOMPARE(readFile(folder.filePath(u"缴款明细表.csv"_s)),
                 u"序号,收款人,缴款人,金额,日期,ID,\r\n"_s + QString(u",,,,,,\r\n"_s).repeated(4));
        QCOMPARE(f->notices(), QStringList{kDone});
    }

    // Names as the transfer screen takes them: each stays one field, and
    // one that looks like a formula is not run as one.
    void exportKeepsEveryCellOneField()
    {
        const QStringList names{u"王,五"_s, u"赵\"六\""_s, u"=HYPERLINK(\"x\")"_s, u"-钱"_s};
        for (const QString &name : names)
            transfer(name, u"-50"_s, u"2026-03-02 10:00:00"_s, u"发款"_s);
        QWidget *form = open();
        setRange(form, kMarch);
        ScreenFixture::click(form, u"bt_cx"_s);
        ui::StringGrid *g0 = grid(form, u"g0"_s);
        QTemporaryDir folder;
        // A comma or a quotation mark puts the field in quotation marks, with inner ones doubled.
        // A leading "=" or "-" gets an apostrophe in front, inside the quotation marks where the
        // field has them. The amount -50 gets none and stays a number.
        const QStringList expected{u"\"王,五\""_s, u"\"赵\"\"六\"\"\""_s, u"\"'=HYPERLINK(\"\"x\"\")\""_s, u"'-钱"_s};
        for (int row = 1; row <= names.size(); ++row) {
            // The test does not assume in which order g0 lists these names; it reads the name and
            // looks up the matching field below.
            const QString name = g0->cell(2, row);
            pickRow(g0, row);
            const QString file = folder.filePath(u"发款%1.csv"_s.arg(row));
            f->dialogs.answerNextSaveFileName(file);
            ScreenFixture::click(form, u"bt_dc1"_s);
            const QStringList lines = readFile(file).split(u"\r\n"_s);
            QCOMPARE(lines.size(), 3); // header, the transfer, and the empty rest after the last CR LF
            const QString field = expected[names.indexOf(name)];
            QVERIFY2(lines[1].startsWith(u"1,admin,"_s + field + u",-50,"_s), qPrintable(lines[1]));
        }
    }

    void failedExportKeepsTheFile()
    {
        QWidget *form = openWithFirstPersonPicked();
        QTemporaryDir folder;
        const QString target = folder.filePath(u"收购明细表.csv"_s);
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept\r\n");
        old.close();
        // The target exists and is read-only, so the first export must fail and leave its text as
        // it was.
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        f->dialogs.clear();
        f->dialogs.answerNextSaveFileName(target);
        // The second export fails for another reason: its folder does not exist.
        f->dialogs.answerNextSaveFileName(folder.filePath(u"无此文件夹/收购明细表.csv"_s));
        ScreenFixture::click(form, u"bt_dc3"_s);
        ScreenFixture::click(form, u"bt_dc3"_s);
        QCOMPARE(f->notices(), QStringList());
        QCOMPARE(f->dialogs.errors().size(), 2);
        QVERIFY2(f->dialogs.errors()[0].contains(target), qPrintable(f->dialogs.errors()[0]));
        QCOMPARE(readFile(target), u"kept\r\n"_s);
        // Hidden files are listed too, so a partly written file left beside the target would be
        // found.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"收购明细表.csv"_s});
    }

    // Two PCs at once, each on its own range: another process presses
    // "统计" on April while this one presses it on March, and every run
    // lists exactly its own persons and amounts.
    void concurrentRunsKeepApart()
    {
        if (f->database.engine() != db::Engine::PostgreSQL)
            QSKIP("runs of several PCs share a server database");
        insertPeriods();
        QWidget *form = open();
        setRange(form, kMarch);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Hands the child the name of this database, so both processes work on the same tables.
        // The variable also tells raceOtherPc that it is wanted.
        env.insert(u"GRANARY_RACE_DATABASE"_s, f->database.settings().database);
        child.setProcessEnvironment(env);
        // The child's errors go to this process's error output, while its standard output stays
        // readable for the "racing" line.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this executable again with a test function's name as argument, which makes Qt
        // Test run that one function.
        child.start(QCoreApplication::applicationFilePath(), {u"raceOtherPc"_s});
        QVERIFY(child.waitForStarted(10000));
        // The other PC has its screen open and starts pressing.
        QElapsedTimer clock;
        clock.start();
        bool racing = false;
        // Ends on the "racing" line, on the child's death or after 60 seconds; just the first lets
        // the test go on.
        while (!racing && clock.elapsed() < 60000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            racing = child.readAllStandardOutput().contains("racing");
        }
        QVERIFY(racing);
        QCOMPARE(raceRuns(form, kMarchRows, &child), 0);
        // raceRuns can stop at its time limit while the child is still pressing, so its end is
        // awaited here.
        QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // Qt Test exits with a code other than 0 when a test failed, which is how wrong April runs
        // in the child reach this process. A skipped child would exit with 0 too, but it would not
        // have printed "racing".
        QCOMPARE(child.exitCode(), 0);
    }

    // The other PC of concurrentRunsKeepApart, run as its own process.
    void raceOtherPc()
    {
        const QString database = qEnvironmentVariable("GRANARY_RACE_DATABASE");
        // In an ordinary run of the whole class the variable is not set and this slot has nothing
        // to do.
        if (database.isEmpty())
            QSKIP("run by concurrentRunsKeepApart");
        db::ConnectionSettings settings = TestDatabase::postgresServerSettings();
        settings.database = database;
        db::Connection connection;
        connection.open(settings);
        {
            // The inner block destroys the host and its form before the connection they use is
            // closed.
            TestHostPage host(connection);
            QWidget *form = open(&host);
            QVERIFY(form);
            setRange(form, kApril);
            fputs("racing\n", stdout);
            // Output to a pipe is buffered; without the flush the parent could wait in vain for
            // the line.
            fflush(stdout);
            QCOMPARE(raceRuns(form, kAprilRows, nullptr), 0);
        }
        connection.close();
    }
};

QTEST_MAIN(BuyMoneyStatsTest)
#include "BuyMoneyStatsTest.moc"
