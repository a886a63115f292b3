/*
 * Checks the sales statistics screen against tickets stored in the fixture's database. Tests store
 * tickets with tallied or InsertSalesTicket, open the form, set the two days where the default of
 * today does not suit, click bt_cx and read the grid back as text. The last grid row then holds
 * the sums, which totalsRow picks out and totals spells as expected. The click has to come before
 * the sums are read, because opening alone loads nothing.
 */
#include "SalesFixture.h"
#include "ScreenTest.h"

#include <QDateEdit>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

class SaleStatsTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    QWidget *open() { return f->open(u"xsgl"_s, u"salestats"_s, u"fm_saledataedit"_s); }

    // Stores one ticket and returns its ID as text, the value the grid shows in column 14. Net and
    // total are passed separately; 20000 at 1.2 goes with 48000 because the price counts per half
    // kilogram (20000 * 2 * 1.2).
    QString tallied(const QString &number, const QString &saleTime, const QString &net, const QString &total,
                    const QString &status = u"统计"_s)
    {
        return InsertSalesTicket(
            *f, {number, u"甲"_s, u"苏A"_s, status, saleTime, u"30100"_s, u"10050"_s, {}, {}, net, u"1.2"_s, total});
    }

    // The offsets count in days from today, so -2 and 0 mean the day before yesterday up to today.
    static void setDays(QWidget *form, int first, int last)
    {
        component<QDateEdit>(form, u"dt_rq1"_s)->setDate(QDate::currentDate().addDays(first));
        component<QDateEdit>(form, u"dt_rq2"_s)->setDate(QDate::currentDate().addDays(last));
    }

    // The TotalsRow as the grid shows it: the last row's cells.
    static QStringList totalsRow(const ui::StringGrid *g) { return gridRow(g, g->rowCount() - 1); }

    static QStringList totals(const QString &net, const QString &total)
    {
        QStringList row(15);
        row[1] = u"合计"_s;
        row[10] = net;
        row[12] = total;
        return row;
    }

private Q_SLOTS:
    void openingShowsAnEmptyGrid()
    {
        // A ticket that the default range of today would find: the blank grid below proves that
        // opening does not query by itself.
        tallied(u"S1"_s, SaleTime(), u"20000"_s, u"48000"_s);
        QWidget *form = open();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->colCount(), 15);
        QCOMPARE(g->cell(14, 0), u"ID "_s);
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(gridRow(g, 1), QStringList(15));
        QCOMPARE(component<QDateEdit>(form, u"dt_rq1"_s)->text(), IssueDateText());
        QCOMPARE(component<QDateEdit>(form, u"dt_rq2"_s)->text(), IssueDateText());
    }

    // Both end days count whole; only tallied tickets; the sums are exact.
    void talliedTicketsOfTheRangeWithTheirSums()
    {
        // S1 lies on the first second of the range and S2 in its last minute; S3 is on the first
        // second after it and S4 on the last second before it.
        const QString first = tallied(u"S1"_s, SaleTime(-2, u"00:00:00"_s), u"20000"_s, u"48000"_s);
        const QString last = tallied(u"S2"_s, SaleTime(0, u"23:59:30"_s), u"15000.5"_s, u"36001.2"_s);
        tallied(u"S3"_s, SaleTime(1, u"00:00:00"_s), u"1"_s, u"1"_s);
        tallied(u"S4"_s, SaleTime(-3, u"23:59:59"_s), u"1"_s, u"1"_s);
        // These lie inside the range, so only their status can keep them out; each would add 7 to
        // both sums.
        for (const QString &status : {u"发号"_s, u"称毛重"_s, u"称皮重"_s, u"结算"_s})
            tallied(status, SaleTime(-1), u"7"_s, u"7"_s, status);

        QWidget *form = open();
        QVERIFY(form);
        setDays(form, -2, 0);
        ScreenFixture::click(form, u"bt_cx"_s);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->rowCount(), 4);
        QCOMPARE(gridColumn(g, 14).mid(0, 2), (QStringList{first, last}));
        // clang-format off
        QCOMPARE(gridRow(g, 2).mid(1, 13),
                 (QStringList{u"2"_s, u"S2"_s, u"甲"_s, u"苏A"_s, u"小麦"_s, u"30100"_s, u"10050"_s, {}, {},
                              u"15000.5"_s, u"1.2"_s, u"36001.2"_s, SaleTime(0, u"23:59:30"_s)}));
        // clang-format on
        QCOMPARE(totalsRow(g), totals(u"35000.5"_s, u"84001.2"_s));
        f->saveShot(u"salestats"_s);

        // Counted again, never twice.
        ScreenFixture::click(form, u"bt_cx"_s);
        QCOMPARE(g->rowCount(), 4);
        QCOMPARE(totalsRow(g), totals(u"35000.5"_s, u"84001.2"_s));
        QCOMPARE(f->dialogs.messages().size(), 0);
    }

    // The sums of the texts the grid shows, in the 15-digit form.
    void sumsAreExact()
    {
        // In binary floating point 0.1 + 0.2 is not exactly 0.3, and the second sum needs 14
        // significant digits, so a shorter number format would lose its hundredths.
        tallied(u"S1"_s, SaleTime(), u"0.1"_s, u"100000000000.01"_s);
        tallied(u"S2"_s, SaleTime(), u"0.2"_s, u"0.02"_s);
        QWidget *form = open();
        QVERIFY(form);
        ScreenFixture::click(form, u"bt_cx"_s);
        QCOMPARE(totalsRow(grid(form)), totals(u"0.3"_s, u"100000000000.03"_s));
    }

    // A price far beyond what can be typed, left by an old database or
    // another program, and the database's total of it: the statistics still
    // end in their TotalsRow, exact where the 15 digits show it.
    void hugeStoredPricesStillAddUp_data()
    {
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<QStringList>("totalCells");
        QTest::addColumn<QString>("sum");
        // The net weight is 30100 - 10050 = 20050, so a total is 20050 * 2 * price: 1.2 gives
        // 48120 and the 23-digit price about 4.01e+27. Next to that, 48120 lies beyond the 15th
        // digit and vanishes from the sum.
        QTest::newRow("a 23-digit price") << QStringList{u"99999999999999999999999"_s, u"1.2"_s}
                                          << QStringList{u"4.01e+27"_s, u"48120"_s} << u"4.01e+27"_s;
        // The two huge totals cancel, so the 48120 has to come through whole.
        QTest::newRow("huge totals that cancel")
            << QStringList{u"99999999999999999999999"_s, u"-99999999999999999999999"_s, u"1.2"_s}
            << QStringList{u"4.01e+27"_s, u"-4.01e+27"_s, u"48120"_s} << u"48120"_s;
    }

    void hugeStoredPricesStillAddUp()
    {
        QFETCH(QStringList, prices);
        QFETCH(QStringList, totalCells);
        QFETCH(QString, sum);
        for (qsizetype i = 0; i < prices.size(); ++i) {
            // clang-format off
            InsertSalesTicket(*f, {u"S"_s + QString::number(i), u"甲"_s, u"苏A"_s, u"统计"_s, SaleTime(), u"30100"_s,
                                   u"10050"_s, u"30100"_s, u"10050"_s, u"20050"_s, prices[i], {}});
            // clang-format on
        }
        // The total as the data entry has the database compute it.
        f->execute(u"update c_slingo set 总价=(客户毛重-客户皮重)*2*单价"_s);
        QWidget *form = open();
        QVERIFY(form);
        ScreenFixture::click(form, u"bt_cx"_s);
        ui::StringGrid *g = grid(form);
        QCOMPARE(f->dialogs.messages().size(), 0);
        QCOMPARE(gridColumn(g, 12).mid(0, prices.size()), totalCells);
        QCOMPARE(totalsRow(g), totals(QString::number(20050 * prices.size()), sum));
    }

    void emptyRange_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("no tickets") << -10 << -5;
        QTest::newRow("first day after the last") << 0 << -1;
    }

    void emptyRange()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        // One ticket today and one yesterday, the two ends of the reversed range 0 to -1: a query
        // that swapped the days would find both.
        tallied(u"S1"_s, SaleTime(), u"20000"_s, u"48000"_s);
        tallied(u"S2"_s, SaleTime(-1), u"20000"_s, u"48000"_s);
        QWidget *form = open();
        QVERIFY(form);
        setDays(form, first, last);
        ScreenFixture::click(form, u"bt_cx"_s);
        ui::StringGrid *g = grid(form);
        // An empty result still has a blank row between the header and the totals, and the sums
        // read 0, not blank.
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(gridRow(g, 1), QStringList(15));
        QCOMPARE(totalsRow(g), totals(u"0"_s, u"0"_s));
    }
};

QTEST_MAIN(SaleStatsTest)
#include "SaleStatsTest.moc"
