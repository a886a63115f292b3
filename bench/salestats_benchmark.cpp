// Times the sales statistics ("统计") over a month and over a year of
// tallied sales tickets, as the screen runs it (the statement through the
// database layer, the grid filled, the exact sums and the totals row), beside
// the same statement read through Qt SQL directly, on each engine, and
// prints the ratio and the process's peak memory during the statistics.
//
//   granary_bench_salestats [sqlite|pgsql|all] [tickets] [rounds]
//
// PostgreSQL uses the server of GRANARY_TEST_PG_HOST/PORT/USER/PASSWORD.

#include "BenchDatabases.h"

#include "../modules/sales/common/SalesParts.h"

#include "granary/db/Connection.h"
#include "granary/platform/Error.h"
#include "granary/schema/Schema.h"
#include "granary/ui/StringGrid.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using granary::bench::median;
using granary::bench::timeIt;
using granary::db::Connection;

namespace {

// The tickets' dates and both statistics ranges are counted from this day, so moving it moves them
// together. Its year has 365 days, the number fill spreads the tickets over.
const QDate kFirstDay(2026, 1, 1);

// A year of sales from kFirstDay: most tickets tallied, the rest on their
// way through the weighings and the data entry.
void fill(Connection &connection, int count)
{
    QSqlDatabase db = connection.database();
    // One transaction holds all the inserts; without it each would be committed by itself and the
    // filling would take far longer.
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(u"insert into c_slingo(收购单号,客户名称,车辆类别,车辆牌号,品名,等级,单价,销售日期,状态,"
                   u"本地毛重,本地皮重,客户毛重,客户皮重,客户净重,总价) "
                   u"values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s);
    // Eight of the ten entries pass the statistics' status filter, so 100000 tickets give 80000 to
    // list over the year.
    const QStringList statuses = {u"统计"_s, u"统计"_s, u"统计"_s, u"统计"_s, u"统计"_s,
                                  u"统计"_s, u"统计"_s, u"统计"_s, u"结算"_s, u"发号"_s};
    for (int i = 0; i < count; ++i) {
        // Spreads the tickets evenly in rising date order: of 100000, the first falls on day 0 and
        // the last on 99999 * 365 / 100000 = 364, still within the year. The product is taken in
        // 64 bits because an int would overflow at about 5.9 million tickets.
        const QDate day = kFirstDay.addDays(qint64(i) * 365 / count);
        const double gross = 30000.5 + i % 977;
        const double tare = 10000.5 + i % 313;
        const double price = 1.2 + (i % 7) * 0.01;
        // The values are bound by position, so their order must stay that of the column list
        // above. For i = 0 the customer's net weight is 30000.5 - 10000.5 = 20000 and the total
        // 20000 * 2 * 1.2 = 48000.
        const QVariantList values{
            u"S%1"_s.arg(i),
            u"客户%1"_s.arg(i % 40),
            u"货车"_s,
            u"苏A%1"_s.arg(10000 + i % 5000),
            u"小麦"_s,
            u"一等"_s,
            price,
            QString(day.toString(u"yyyy-MM-dd "_s)
                    + u"%1:%2:00"_s.arg(6 + i % 14, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'))),
            statuses.at(i % statuses.size()),
            gross + 20,
            tare - 20,
            gross,
            tare,
            gross - tare,
            (gross - tare) * 2 * price};
        for (const QVariant &v : values)
            insert.addBindValue(v);
        if (!insert.exec())
            throw granary::DbError(insert.lastError().text());
    }
    db.commit();
}

// Both reads add the sizes of their texts here and main prints the sum, so the work has a visible
// result.
qsizetype g_sink = 0;

void readDirectly(Connection &connection, const QString &first, const QString &last)
{
    QSqlQuery query(connection.database());
    // Has to be set before the statement runs; it spares Qt from keeping rows already passed.
    query.setForwardOnly(true);
    query.prepare(granary::sales::SalesListSelect() + u" where 销售日期 between ? and ? and 状态='统计' order by ID"_s);
    for (const QVariant &bound : granary::sales::DayRange(first, last))
        query.addBindValue(bound);
    if (!query.exec())
        throw granary::DbError(query.lastError().text());
    g_sink += granary::bench::drainRows(query);
}

void run(const QString &name, Connection &connection, int count, int rounds)
{
    granary::schema::createTables(connection);
    fill(connection, count);
    granary::db::Query query(&connection);
    granary::ui::StringGrid grid;
    granary::sales::SetUpSalesGrid(&grid);

    const auto dayText = [](const QDate &day) { return day.toString(u"yyyy-MM-dd"_s); };
    // With kFirstDay at 1 January, the month runs from 2026-06-01 to 2026-06-30 and the year to
    // 2026-12-31.
    struct Range {
        QString label;
        QString from;
        QString last;
    };
    // June, and the whole year.
    const QList<Range> ranges = {
        {u"month"_s, dayText(kFirstDay.addMonths(5)), dayText(kFirstDay.addMonths(6).addDays(-1))},
        {u"year"_s, dayText(kFirstDay), dayText(kFirstDay.addYears(1).addDays(-1))}};
    for (const auto &[label, from, last] : ranges) {
        std::vector<double> screen;
        std::vector<double> direct;
        int rows = 0;
        // The bounds are captured as copies under their own names, since lambdas could not capture
        // structured bindings before C++20.
        const auto statistics = [&, from = from, last = last] {
            granary::sales::ShowSalesStatistics(query, &grid, from, last);
            // Leaves out the heading and the totals row, the last one, whose total is read next.
            rows = grid.rowCount() - 2;
            g_sink += grid.cell(granary::sales::kTotalColumn, grid.rowCount() - 1).size();
        };
        // One untimed run of each, so that neither median includes the first, cold read.
        statistics();
        readDirectly(connection, from, last);
        for (int round = 0; round < rounds; ++round) {
            // Swapping the order keeps one side from always finding the data already cached by the
            // other.
            if (round % 2 == 0) {
                screen.push_back(timeIt(statistics));
                direct.push_back(timeIt([&, from = from, last = last] { readDirectly(connection, from, last); }));
            } else {
                direct.push_back(timeIt([&, from = from, last = last] { readDirectly(connection, from, last); }));
                screen.push_back(timeIt(statistics));
            }
        }
        // The peak comes from a further run after the timed rounds, so measuring it does not touch
        // the medians.
        const double peak = granary::bench::peakOf(statistics);
        const double s = median(screen);
        const double d = median(direct);
        std::printf("%-10s %-5s tickets %7d  listed %7d  statistics %8.2f ms  peak %5.0f MB  direct %8.2f ms  "
                    "ratio %.2f\n",
                    qPrintable(name), qPrintable(label), count, rows, s, peak, d, s / d);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is built, so this must come first. A
    // platform already chosen is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString which = args.value(1, u"all"_s);
    // Text that is not a number becomes 0; fill then inserts nothing and never reaches its
    // division by the count.
    const int count = args.value(2, u"100000"_s).toInt();
    // At least one round, so that each median has a value to work on.
    const int rounds = std::max(1, args.value(3, u"9"_s).toInt());
    try {
        granary::bench::forEachEngine(which,
                                      [&](const QString &engine, Connection &c) { run(engine, c, count, rounds); });
    } catch (const granary::Error &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    std::printf("(checksum %lld)\n", static_cast<long long>(g_sink));
    return 0;
}
