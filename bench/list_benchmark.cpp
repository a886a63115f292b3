// The purchase screens' lists and a whole submit over a history of 1,000,
// 100,000 and 1,000,000 tickets (300 a day), on each engine: the screen's
// statement through the layer, then FillGrid into a string grid, as a click
// on the screen does. Prints the median per list, the ratio of the largest
// history to the smallest, and the memory the grid and its query keep.
//
//   granary_bench_lists [sqlite|pgsql|all] [rounds] [histories...]
//
// PostgreSQL uses the server of GRANARY_TEST_PG_HOST/PORT/USER/PASSWORD.

#include "BenchDatabases.h"

#include "granary/db/Connection.h"
#include "granary/db/Dialect.h"
#include "granary/db/KeysetPages.h"
#include "granary/db/Query.h"
#include "granary/modkit/DayPictures.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/schema/Schema.h"
#include "granary/ui/StringGrid.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using granary::db::Connection;
using granary::bench::msSince;
using granary::db::Engine;
using granary::db::Query;
using granary::bench::median;

namespace {

constexpr int kPerDay = 300;

// One row per ticket, made by the engine itself: the day from the ticket's
// number, today's tickets in every state, and of the earlier days one in
// 500 left issued and one in 1,000 left at the gross weight (the tickets a
// depot never finishes), the rest weighed twice.
void fillHistory(Connection &connection, int tickets)
{
    const bool sqlite = connection.engine() == Engine::SQLite;
    const int today = (tickets - 1) / kPerDay;
    const QString source = sqlite
        ? u"with recursive g(i) as (select 0 union all select i + 1 from g where i < %1) "_s.arg(tickets - 1)
        : QString();
    const QString from = sqlite ? u" from g"_s : u" from generate_series(0, %1) as g(i)"_s.arg(tickets - 1);
    const QString day = sqlite ? u"date('2017-01-01', '+' || (i / %1) || ' days')"_s.arg(kPerDay)
                               : u"date '2017-01-01' + (i / %1)"_s.arg(kPerDay);
    const QString state = u"case when i / %1 = %2 then (case i % 3 when 0 then '发号' when 1 then '称毛重' "
                          u"else '称皮重' end) when i % 500 = 0 then '发号' when i % 1000 = 1 then '称毛重' "
                          u"else '称皮重' end"_s.arg(kPerDay).arg(today);
    const QString sql = u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
                        u"单价,日期,状态,毛重,皮重,净重) "_s
        + source
        + u"select 'T' || i, '张' || (i % 997), '139' || (10000000 + i), '510102198001' || (100000 + i % 9000), "
          u"'农用车', '川A' || (10000 + i % 90000), '小麦', '一等', '13.5', '1', '0.5', '70', 1.25, "_s
        + day + u", "_s + state + u", 30000 + i % 977, 15000 + i % 313, 15000 + i % 977 - i % 313"_s + from;
    Query query(&connection);
    query.execute(sql, {}, false);
    if (!sqlite)
        query.execute(u"ANALYZE b_slinfo"_s, {}, false);
}

QString dayText(int tickets)
{
    return QDate(2017, 1, 1).addDays((tickets - 1) / kPerDay).toString(u"yyyy-MM-dd"_s);
}

// The resident memory of the process, in MB, after what was freed went back.
double residentMb()
{
    malloc_trim(0);
    QFile status(u"/proc/self/statm"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

struct List {
    const char *name;
    QString sql;
    std::function<QVariantList(int tickets)> params;
};

std::vector<List> lists(Engine engine)
{
    const QString weighing = u" from b_slinfo where 状态=? and 日期=? order by ID"_s;
    const QString search = u"select 序号,收购单号,姓名,日期,ID from b_slinfo where "_s
        + granary::db::dialect::likeCondition(engine, u"车牌号"_s) + u" order by ID"_s;
    return {
        {"gross list", u"select 序号,收购单号,姓名,车辆类别,车牌号,品种,单价,等级,水分,杂质,生霉率,出米率,ID"_s + weighing,
         [](int t) { return QVariantList{u"发号"_s, dayText(t)}; }},
        {"tare list", u"select 序号,收购单号,姓名,车牌号,品种,单价,毛重,等级,水分,杂质,生霉率,出米率,ID"_s + weighing,
         [](int t) { return QVariantList{u"称毛重"_s, dayText(t)}; }},
        {"issue day list", u"select 收购单号,状态 from b_slinfo where 日期=? order by ID"_s,
         [](int t) { return QVariantList{dayText(t)}; }},
        {"modification list",
         u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,ID from  "
         u"b_slinfo where 状态='发号' order by ID"_s,
         [](int) { return QVariantList{}; }},
        {"gross revocation list",
         u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,日期,ID "
         u"from  b_slinfo where 状态='称毛重' order by ID"_s,
         [](int) { return QVariantList{}; }},
        {"snapshot search, plate", search, [](int) { return QVariantList{u"%川A12345%"_s}; }},
        {"snapshot search, empty", search, [](int) { return QVariantList{u"%%"_s}; }},
    };
}


// The weighing screen's submit: the ticket moves on and the list is read
// again, then four pictures go into today's table.
double submitOnce(Connection &connection, granary::ui::StringGrid &grid, const QString &ticket, int tickets,
                  const QByteArray &picture)
{
    Query query(&connection);
    QElapsedTimer timer;
    timer.start();
    granary::RunSql(query,
                    u"update b_slinfo set 毛重=?,状态=? where ID=? and 状态=?;"
                    u"select 序号,收购单号,姓名,车辆类别,车牌号,品种,单价,等级,水分,杂质,生霉率,出米率,ID from b_slinfo "
                    u"where 状态=? and 日期=? order by ID"_s,
                    {u"012340"_s, u"称毛重"_s, granary::db::keyParam(ticket), u"发号"_s, u"发号"_s, dayText(tickets)}, true);
    granary::FillGrid(query, &grid, false);
    for (const QString &column : {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s})
        granary::StorePicture(query, picture, column, ticket);
    const double ms = msSince(timer);
    granary::RunSql(query, u"update b_slinfo set 状态='发号',毛重=null where ID=?"_s, {granary::db::keyParam(ticket)});
    return ms;
}

using Results = std::map<std::string, std::map<int, double>>; // list -> history -> ms

void runHistory(Connection &connection, int tickets, int rounds, Results &results)
{
    QElapsedTimer made;
    made.start();
    granary::schema::createTables(connection);
    fillHistory(connection, tickets);
    std::printf("  %d tickets made in %.1f s\n", tickets, msSince(made) / 1000.0);
    std::fflush(stdout);

    granary::ui::StringGrid grid;
    for (const List &list : lists(connection.engine())) {
        std::vector<double> times;
        double memory = 0;
        int rows = 0;
        // The whole-history lists take seconds at a million: fewer rounds.
        const int n = tickets >= 1000000 && std::string(list.name).find("empty") != std::string::npos ? 3 : rounds;
        for (int round = -1; round < n; ++round) {
            grid.setRowCount(2);
            const double before = residentMb();
            QElapsedTimer timer;
            timer.start();
            {
                Query query(&connection);
                granary::RunSql(query, list.sql, list.params(tickets), true);
                rows = query.recordCount();
                granary::FillGrid(query, &grid, true);
                if (round >= 0)
                    times.push_back(msSince(timer));
                memory = std::max(memory, residentMb() - before); // the query's rows and the grid's
            }
        }
        results[list.name][tickets] = median(times);
        std::printf("  %-24s %8d rows %10.2f ms %8.0f MB\n", list.name, rows, median(times), memory);
        std::fflush(stdout);
    }

    // The snapshot viewer's empty search as the screen now runs it: the
    // first page into the grid (the rest would come as the operator
    // scrolls), then the count of matches, which the screen shows after.
    {
        std::vector<double> firstPages;
        std::vector<double> counts;
        double memory = 0;
        int rows = 0;
        for (int round = -1; round < rounds; ++round) {
            grid.setRowCount(2);
            const double before = residentMb();
            QElapsedTimer timer;
            timer.start();
            auto pages = std::make_shared<granary::db::KeysetPages>(
                &connection, u"序号,收购单号,姓名,日期,ID"_s, u"b_slinfo"_s,
                granary::db::dialect::likeCondition(connection.engine(), u"车牌号"_s), QVariantList{u"%%"_s}, u"ID"_s,
                200);
            granary::FillGridByPages(pages, &grid);
            const double paged = msSince(timer);
            rows = grid.rowCount() - 1;
            memory = std::max(memory, residentMb() - before);
            timer.restart();
            const qlonglong matches = pages->count();
            if (round >= 0) {
                firstPages.push_back(paged);
                counts.push_back(msSince(timer));
            }
            if (matches < rows)
                std::printf("  count %lld below the rows shown\n", matches);
        }
        results["snapshot empty, first page"][tickets] = median(firstPages);
        results["snapshot empty, count"][tickets] = median(counts);
        std::printf("  %-24s %8d rows %10.2f ms %8.0f MB\n", "snapshot empty, page 1", rows, median(firstPages),
                    memory);
        std::printf("  %-24s %10.2f ms\n", "snapshot empty, count", median(counts));
        std::fflush(stdout);
    }

    // The grid alone: every ticket of the history in the weighing lists' 13
    // columns, read first, then timed into the grid.
    {
        Query query(&connection);
        granary::RunSql(query,
                        u"select 序号,收购单号,姓名,车辆类别,车牌号,品种,单价,等级,水分,杂质,生霉率,出米率,ID "
                        u"from b_slinfo order by ID"_s,
                        {}, true);
        grid.setRowCount(2);
        const double before = residentMb();
        QElapsedTimer timer;
        timer.start();
        granary::FillGrid(query, &grid, true);
        const double ms = msSince(timer);
        std::printf("  %-24s %8d rows %10.2f ms %8.0f MB\n", "FillGrid, 13 columns", query.recordCount(), ms,
                    residentMb() - before);
        // Of that, the widths: every column to its widest cell.
        timer.start();
        granary::FitGridColumns(&grid);
        std::printf("  %-24s %8d rows %10.2f ms\n", "column widths alone", grid.rowCount() - 1, msSince(timer));
    }

    // A whole submit, on a ticket of today's gross list.
    Query query(&connection);
    granary::RunSql(query, u"select ID from b_slinfo where 状态='发号' and 日期=? order by ID"_s, {dayText(tickets)}, true);
    const QString ticket = query.text(0);
    granary::EnsurePictureRow(query, ticket);
    const QByteArray picture(40 * 1024, 'j');
    std::vector<double> submits;
    for (int round = -2; round < rounds; ++round) {
        const double ms = submitOnce(connection, grid, ticket, tickets, picture);
        if (round >= 0)
            submits.push_back(ms);
    }
    results["submit (no camera)"][tickets] = median(submits);
    std::printf("  %-24s %10.2f ms\n", "submit (no camera)", median(submits));
}

void runEngine(const char *name, Engine engine, int rounds, const std::vector<int> &histories)
{
    std::printf("%s\n", name);
    Results results;
    for (int tickets : histories) {
        const auto run = [&](Connection &connection) { runHistory(connection, tickets, rounds, results); };
        if (engine == Engine::SQLite)
            granary::bench::withSqliteDatabase(run);
        else
            granary::bench::withPostgresDatabase(run);
    }
    if (histories.size() < 2 || results.empty())
        return;
    std::printf("  ratio %d / %d:\n", histories.back(), histories.front());
    for (const auto &[list, byHistory] : results) {
        if (byHistory.size() == histories.size())
            std::printf("    %-24s %6.2f\n", list.c_str(), byHistory.at(histories.back()) / byHistory.at(histories.front()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"all"_s;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 11;
    std::vector<int> histories;
    for (int i = 3; i < argc; ++i)
        histories.push_back(atoi(argv[i]));
    if (histories.empty())
        histories = {1000, 100000, 1000000};
    try {
        if (which == u"sqlite" || which == u"all")
            runEngine("SQLite", Engine::SQLite, rounds, histories);
        if (which == u"pgsql" || which == u"all")
            runEngine("PostgreSQL", Engine::PostgreSQL, rounds, histories);
    } catch (const granary::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
