// The screens' lists, a whole submit, the payment, the payment revocation
// and the write-off over a history of 1,000, 100,000 and 1,000,000 purchase
// and sales tickets (300 a day), on each engine: the screen's statement
// through the layer, then FillGrid into a string grid, as a click on the
// screen does. Each history is measured twice: as loaded, before the planner
// has statistics, and again after ANALYZE. Prints the median per list, the
// ratio of the largest history to the smallest, and the memory the grid and
// its query keep.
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
#include "granary/modkit/Payments.h"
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
using granary::bench::median;
using granary::bench::msSince;
using granary::db::Connection;
using granary::db::Engine;
using granary::db::Query;

namespace {

constexpr int kPerDay = 300;

// The rows i = 0 .. tickets - 1 of an insert's select, made by the engine
// itself.
QString generated(Engine engine, const QString &insert, const QString &select, int tickets)
{
    if (engine == Engine::SQLite)
        return insert
               + u" with recursive g(i) as (select 0 union all select i + 1 from g where i < %1) "_s.arg(tickets - 1)
               + select + u" from g"_s;
    return insert + u" "_s + select + u" from generate_series(0, %1) as g(i)"_s.arg(tickets - 1);
}

// One purchase and one sales ticket per i, the day from i: today's tickets
// in every state; yesterday's purchase tickets paid and not yet written off;
// of the earlier days one in 500 left issued, one in 1,000 at the gross
// weight and one in 5,000 weighed and unpaid (the tickets a depot never
// finishes), the rest paid and written off, each with its payment record
// (four cashiers). Of the earlier sales one in 1,000 is left settled, the rest
// tallied. PostgreSQL's automatic ANALYZE is off for the tables, so the
// first measurement runs without statistics.
void fillHistory(Connection &connection, int tickets)
{
    const Engine engine = connection.engine();
    const bool sqlite = engine == Engine::SQLite;
    Query query(&connection);
    if (!sqlite) {
        for (const char *table : {"b_slinfo", "b_fkinfo", "c_slingo"})
            query.execute(u"ALTER TABLE %1 SET (autovacuum_enabled = false)"_s.arg(QLatin1StringView(table)), {},
                          false);
    }
    const int today = (tickets - 1) / kPerDay;
    const QString day = sqlite ? u"date('2017-01-01', '+' || (i / %1) || ' days')"_s.arg(kPerDay)
                               : u"(date '2017-01-01' + (i / %1))"_s.arg(kPerDay);
    const QString moment = day + (sqlite ? u" || ' 08:30:00'"_s : u" + time '08:30'"_s);
    const QString state =
        u"case when i / %1 = %2 then (case i % 3 when 0 then '发号' when 1 then '称毛重' "
        u"else '称皮重' end) when i / %1 = %3 then '付款' when i % 500 = 0 then '发号' "
        u"when i % 1000 = 1 then '称毛重' when i % 5000 = 2 then '称皮重' else '已销账' end"_s.arg(kPerDay)
            .arg(today)
            .arg(today - 1);
    query.execute(
        generated(
            engine,
            u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
            u"单价,日期,状态,毛重,皮重,净重,实付金额)"_s,
            u"select 'T' || i, '张' || (i % 997), '139' || (10000000 + i), '510102198001' || (100000 + i % 9000), "
            u"'农用车', '川A' || (10000 + i % 90000), '小麦', '一等', '13.5', '1', '0.5', '70', 1.25, "_s
                + day + u", "_s + state + u", 30000 + i % 977, 15000 + i % 313, 15000 + i % 977 - i % 313, 37500"_s,
            tickets),
        {}, false);
    query.execute(
        u"insert into b_fkinfo (付款金额,付款人,付款日期,销账,备注,FKID) select 实付金额, '付款员' || (ID % 4), 日期, "
        u"case 状态 when '付款' then '未销账' else '已销账' end, '现金', ID from b_slinfo "
        u"where 状态 in ('付款', '已销账') order by ID"_s,
        {}, false);
    const QString salesState =
        u"case when i / %1 = %2 then (case i % 5 when 0 then '发号' when 1 then '称毛重' "
        u"when 2 then '称皮重' when 3 then '结算' else '统计' end) when i % 1000 = 0 then '结算' "
        u"else '统计' end"_s.arg(kPerDay)
            .arg(today);
    query.execute(
        generated(
            engine,
            u"insert into c_slingo (收购单号,客户名称,车辆类别,车辆牌号,品名,等级,单价,销售日期,状态,本地毛重,"
            u"本地皮重,客户毛重,客户皮重,客户净重,总价)"_s,
            u"select 'S' || i, '客户' || (i % 200), '半挂车', '川B' || (10000 + i % 90000), '小麦', '一等', 1.4, "_s
                + moment + u", "_s + salesState + u", 40000 + i % 977, 15000 + i % 313, 40000, 15000, 25000, 70000"_s,
            tickets),
        {}, false);
}

// Today (the history's last day), or as many days before it.
QString dayText(int tickets, int daysBefore = 0)
{
    return QDate(2017, 1, 1).addDays((tickets - 1) / kPerDay - daysBefore).toString(u"yyyy-MM-dd"_s);
}

QVariantList dayBounds(int tickets, int daysBefore = 0)
{
    return granary::DayBounds(QDate::fromString(dayText(tickets, daysBefore), u"yyyy-MM-dd"_s));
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

// The statements as the screens run them (their texts copied here, since
// the screens keep them to themselves).
const QString kPayableSelect =
    u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,净重,应付金额,日期,ID from  b_slinfo where 状态='称皮重' order by ID"_s;
const QString kPaidTicketsSql =
    u"select 序号,收购单号,姓名,电话,车辆类别,车牌号,品种,等级,单价,毛重,皮重,净重,应付金额,实付金额,日期,ID,"
    u"(select coalesce(max(ID),0) from b_fkinfo where FKID=b_slinfo.ID) 付款记录 "
    u"from b_slinfo where 日期 between ? and ? and 状态='付款' order by ID"_s;
const QString kOpenPaymentsSql =
    u"select 序号, sum(付款金额) 销账金额,付款人,销账,付款日期 from b_fkinfo where 销账='未销账' "
    u"group by 序号,付款人,销账,付款日期 order by 付款日期"_s;
const QString kSalesList =
    u"select 序号,收购单号,客户名称,车辆牌号,品名,本地毛重,本地皮重,客户毛重,客户皮重,客户净重,单价,总价,销售日期,ID from c_slingo"_s;

std::vector<List> lists(Engine engine)
{
    const QString weighing = u" from b_slinfo where 状态=? and 日期=? order by ID"_s;
    const QString revocation =
        u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,"
        u"毛重,皮重,日期,ID from  b_slinfo where 状态=? order by ID"_s;
    const QString search = u"select 序号,收购单号,姓名,日期,ID from b_slinfo where "_s
                           + granary::db::dialect::likeCondition(engine, u"车牌号"_s) + u" order by ID"_s;
    const auto none = [](int) { return QVariantList{}; };
    // clang-format off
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
         none},
        {"gross revocation list", revocation, [](int) { return QVariantList{u"称毛重"_s}; }},
        {"tare revocation list", revocation, [](int) { return QVariantList{u"称皮重"_s}; }},
        {"pay desk list",
         u"update b_slinfo set 净重=毛重-皮重,应付金额=round((毛重-皮重)*单价*2,2) where 状态='称皮重' ;"_s + kPayableSelect,
         none},
        {"payment revocation list", kPaidTicketsSql, [](int t) { return dayBounds(t, 1); }},
        {"write-off list", kOpenPaymentsSql, none},
        {"sales day list", u"select 收购单号,状态 from c_slingo where 销售日期 between ? and ? order by ID"_s,
         [](int t) { return dayBounds(t); }},
        {"sales weighing list",
         u"select 序号,收购单号,客户名称,车辆牌号,品名,本地毛重,本地皮重,ID from c_slingo "
         u"where (销售日期 between ? and ? and 状态=?) or (销售日期 between ? and ? and 状态=?) order by ID"_s,
         [](int t) { return dayBounds(t) + QVariantList{u"发号"_s} + dayBounds(t) + QVariantList{u"称皮重"_s}; }},
        {"sales entry list", kSalesList + u" where 状态='结算' order by 客户名称,车辆牌号,ID"_s, none},
        {"sales modification list", kSalesList + u" where 销售日期 between ? and ? order by ID"_s,
         [](int t) { return dayBounds(t); }},
        {"sales statistics, a day", kSalesList + u" where 销售日期 between ? and ? and 状态='统计' order by ID"_s,
         [](int t) { return dayBounds(t, 1); }},
        {"snapshot search, plate", search, [](int) { return QVariantList{u"%川A12345%"_s}; }},
        {"snapshot search, empty", search, [](int) { return QVariantList{u"%%"_s}; }},
    };
    // clang-format on
}

// A change a screen makes and the list it reads again, timed together; the
// undo (not timed) puts the rows back for the next round, and the prepare
// (not timed) reads what the screen's list would have shown.
struct Action {
    const char *name;
    std::function<void(Query &)> prepare;
    std::function<void(Query &)> run;
    std::function<void(Query &)> undo;
};

QString firstId(Query &query, const QString &sql, const QVariantList &params)
{
    granary::RunSql(query, sql, params, true);
    if (query.eof())
        throw granary::Error(u"no ticket for "_s + sql);
    return query.text(0);
}

std::vector<Action> actions(Connection &connection, int tickets)
{
    Query query(&connection);
    // A ticket waiting at the pay desk today, one paid yesterday, a cashier of yesterday.
    const QString waiting =
        firstId(query, u"select ID from b_slinfo where 状态='称皮重' and 日期=? order by ID"_s, {dayText(tickets)});
    const QString paid =
        firstId(query, u"select ID from b_slinfo where 状态='付款' and 日期=? order by ID"_s, {dayText(tickets, 1)});
    const QString cashier = firstId(query, u"select 付款人 from b_fkinfo where FKID=?"_s, {paid});
    const QVariantList yesterday = dayBounds(tickets, 1);
    const QVariant payDay = dayText(tickets, 1);
    auto record = std::make_shared<QString>();
    return {
        {"payment + list", [](Query &) {},
         [=](Query &q) {
             const granary::tickets::Payment payment{granary::tickets::TicketKey::fromText(waiting), u"37500"_s,
                                                     u"付款员0"_s, dayText(tickets), u"现金"_s};
             if (granary::tickets::StorePayment(q, payment, kPayableSelect) != granary::tickets::Outcome::Applied)
                 throw granary::Error(u"the payment did not pay the ticket"_s);
         },
         [=](Query &q) {
             granary::RunSql(
                 q, u"update b_slinfo set 状态='称皮重',实付金额=0 where ID=?;delete from b_fkinfo where FKID=?"_s,
                 {waiting, waiting});
         }},
        {"payment revocation + list",
         [=](Query &q) { *record = firstId(q, u"select max(ID) from b_fkinfo where FKID=?"_s, {paid}); },
         [=](Query &q) {
             granary::RunSql(q,
                             u"update b_slinfo set 状态='称皮重',实付金额=0 where ID=? and 状态='付款' "
                             u"and (select coalesce(max(ID),0) from b_fkinfo where FKID=b_slinfo.ID)=?;"
                             u"delete from b_fkinfo where FKID=? and ID<=? "
                             u"and exists (select 1 from b_slinfo where ID=? and 状态='称皮重');"_s
                                 + kPaidTicketsSql,
                             QVariantList{paid, *record, paid, *record, paid} + yesterday, true);
             if (q.numRowsAffected() == 0 && q.recordCount() == 0)
                 throw granary::Error(u"the revocation changed nothing"_s);
         },
         [=](Query &q) {
             granary::RunSql(
                 q,
                 u"update b_slinfo set 状态='付款',实付金额=37500 where ID=?;"
                 u"insert into b_fkinfo (付款金额,付款人,付款日期,销账,备注,FKID) values (37500,?,?,'未销账','现金',?)"_s,
                 {paid, cashier, payDay, paid});
         }},
        {"write-off + list", [](Query &) {},
         [=](Query &q) {
             granary::RunSql(
                 q,
                 u"update b_slinfo set 状态='已销账' where ID in (select FKID from b_fkinfo "
                 u"where 付款人=? and 付款日期 between ? and ? and 销账='未销账');"
                 u"update b_fkinfo set 销账='已销账' where 付款人=? and 付款日期 between ? and ? and 销账='未销账';"_s
                     + kOpenPaymentsSql,
                 QVariantList{cashier} + yesterday + QVariantList{cashier} + yesterday, true);
         },
         [=](Query &q) {
             granary::RunSql(q,
                             u"update b_slinfo set 状态='付款' where ID in (select FKID from b_fkinfo "
                             u"where 付款人=? and 付款日期 between ? and ?);"
                             u"update b_fkinfo set 销账='未销账' where 付款人=? and 付款日期 between ? and ?"_s,
                             QVariantList{cashier} + yesterday + QVariantList{cashier} + yesterday);
         }},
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
    granary::RunSql(
        query,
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

// The lists, the money statements and the submit, once; with statistics the
// whole-history searches are left out (they read every row either way).
void runLists(Connection &connection, int tickets, int rounds, Results &results, bool statistics)
{
    const std::string suffix = statistics ? ", statistics" : "";
    granary::ui::StringGrid grid;
    for (const List &list : lists(connection.engine())) {
        const bool wholeHistory = std::string(list.name).find("snapshot") != std::string::npos;
        if (statistics && wholeHistory)
            continue;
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
        results[list.name + suffix][tickets] = median(times);
        std::printf("  %-28s %8d rows %10.2f ms %8.0f MB\n", list.name, rows, median(times), memory);
        std::fflush(stdout);
    }

    for (const Action &action : actions(connection, tickets)) {
        std::vector<double> times;
        Query query(&connection);
        for (int round = -1; round < rounds; ++round) {
            action.prepare(query);
            QElapsedTimer timer;
            timer.start();
            action.run(query);
            granary::FillGrid(query, &grid, true);
            if (round >= 0)
                times.push_back(msSince(timer));
            action.undo(query);
        }
        results[action.name + suffix][tickets] = median(times);
        std::printf("  %-28s %10.2f ms\n", action.name, median(times));
        std::fflush(stdout);
    }

    // A whole submit, on a ticket of today's gross list.
    Query query(&connection);
    granary::RunSql(query, u"select ID from b_slinfo where 状态='发号' and 日期=? order by ID"_s, {dayText(tickets)},
                    true);
    const QString ticket = query.text(0);
    granary::EnsurePictureRow(query, ticket);
    const QByteArray picture(40 * 1024, 'j');
    std::vector<double> submits;
    for (int round = -2; round < rounds; ++round) {
        const double ms = submitOnce(connection, grid, ticket, tickets, picture);
        if (round >= 0)
            submits.push_back(ms);
    }
    results["submit (no camera)" + suffix][tickets] = median(submits);
    std::printf("  %-28s %10.2f ms\n", "submit (no camera)", median(submits));
    std::fflush(stdout);
}

void runHistory(Connection &connection, int tickets, int rounds, Results &results)
{
    QElapsedTimer made;
    made.start();
    granary::schema::createTables(connection);
    fillHistory(connection, tickets);
    std::printf("  %d tickets made in %.1f s\n", tickets, msSince(made) / 1000.0);
    std::fflush(stdout);

    runLists(connection, tickets, rounds, results, false);
    granary::ui::StringGrid grid;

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

    // The same again once the planner has read the statistics of the
    // history (what SQLite's ANALYZE or PRAGMA optimize and PostgreSQL's
    // automatic ANALYZE leave).
    QElapsedTimer analysed;
    analysed.start();
    Query(&connection).execute(u"ANALYZE"_s, {}, false);
    std::printf("  with statistics (ANALYZE in %.1f s)\n", msSince(analysed) / 1000.0);
    runLists(connection, tickets, rounds, results, true);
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
            std::printf("    %-40s %6.2f\n", list.c_str(),
                        byHistory.at(histories.back()) / byHistory.at(histories.front()));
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
