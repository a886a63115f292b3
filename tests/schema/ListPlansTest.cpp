// Every list the screens read and every payment, revocation and write-off
// statement is served by an index: the engine's plan for the statement
// searches its tables instead of reading the whole history, both on a long
// history that the planner has no statistics of and on the same history
// after ANALYZE (where a status that a fifth of the tickets share on average
// tempts SQLite into reading the table in ID order, and PostgreSQL without
// them walks a key backwards for a max()). The statements are the screens'
// own texts, with the values a screen binds written in.

#include "TestDatabase.h"

#include "PurchaseListSql.h"
#include "ReconciliationSql.h"

#include "granary/db/Connection.h"
#include "granary/db/KeyedList.h"
#include "granary/db/Query.h"
#include "granary/platform/Error.h"
#include "granary/schema/Schema.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using granary::db::Engine;
using granary::test::TestDatabase;

namespace {

// The text the engine runs, with each "?" replaced by its value as a literal.
QString withValues(QString sql, const QStringList &values)
{
    for (const QString &value : values) {
        const qsizetype mark = sql.indexOf(u'?');
        QString literal = value;
        literal.replace(u'\'', u"''"_s);
        sql.replace(mark, 1, u'\'' + literal + u'\'');
    }
    return sql;
}

void run(TestDatabase &db, const QString &sql)
{
    granary::db::Query query(&db.connection());
    query.execute(sql, {}, false);
}

// A history in the proportions of years of work, small enough to make in a
// moment: 20 tickets a day over 1,500 days up to 2026-12-19, today's in
// every state, of the earlier days nearly all written off and a few left at
// each state on the way; a payment record for every ticket paid, four
// transfers and 20 sales a day, nearly all tallied.
constexpr int kDays = 1500;
constexpr int kPerDay = 20;

void fillHistory(TestDatabase &db, bool analyse)
{
    const bool sqlite = db.engine() == Engine::SQLite;
    // Without statistics until the test makes them: no automatic ANALYZE.
    if (!sqlite) {
        for (const char *table : {"b_slinfo", "b_fkinfo", "d_fkinfo", "c_slingo"})
            run(db, u"ALTER TABLE %1 SET (autovacuum_enabled = false)"_s.arg(QLatin1StringView(table)));
    }
    const QString first = QDate(2026, 12, 19).addDays(1 - kDays).toString(u"yyyy-MM-dd"_s);
    // The rows i = 0 .. n - 1 of an insert's select.
    const auto series = [sqlite](const QString &insert, const QString &select, int n) -> QString {
        return sqlite ? insert
                            + u" with recursive g(i) as (select 0 union all select i + 1 from g where i < %1) "_s.arg(
                                n - 1)
                            + select + u" from g"_s
                      : insert + u" "_s + select + u" from generate_series(0, %1) as g(i)"_s.arg(n - 1);
    };
    const QString day = sqlite ? u"date('%1', '+' || (i / %2) || ' days')"_s : u"(date '%1' + i / %2)"_s;
    const QString moment = day + (sqlite ? u" || ' 08:30:00'"_s : u" + time '08:30'"_s);
    const int tickets = kDays * kPerDay;
    const QString today = u"i / %1 = %2"_s.arg(kPerDay).arg(kDays - 1);
    run(db,
        series(u"insert into b_slinfo (收购单号,姓名,车牌号,品种,单价,日期,状态,毛重,皮重)"_s,
               u"select 'T' || i, '张' || (i % 997), '川A' || (10000 + i), '小麦', 1.25, "_s
                   + day.arg(first).arg(kPerDay) + u", case when "_s + today
                   + u" then (case i % 3 when 0 then '发号' when 1 then '称毛重' else '称皮重' end)"
                     u" when i % 500 = 0 then '发号' when i % 1000 = 1 then '称毛重' when i % 1000 = 2 then '称皮重'"
                     u" when i % 1000 = 3 then '付款' else '已销账' end, 30000, 15000"_s,
               tickets));
    run(db, u"insert into b_fkinfo (付款金额,付款人,付款日期,销账,备注,FKID) select 37500, '付款员' || (ID % 40), 日期,"
            u" case 状态 when '付款' then '未销账' else '已销账' end, '现金', ID from b_slinfo"
            u" where 状态 in ('付款', '已销账')"_s);
    run(db, series(u"insert into d_fkinfo (发款人,收款人,金额,日期,标识)"_s,
                   u"select 'admin', '付款员' || (i % 40), 1000, "_s + moment.arg(first).arg(4)
                       + u", case i % 2 when 0 then '发款' else '缴款' end"_s,
                   kDays * 4));
    run(db, series(u"insert into c_slingo (收购单号,客户名称,车辆牌号,品名,单价,销售日期,状态)"_s,
                   u"select 'S' || i, '客户' || (i % 200), '川B' || (10000 + i), '小麦', 1.4, "_s
                       + moment.arg(first).arg(kPerDay) + u", case when "_s + today
                       + u" then (case i % 5 when 0 then '发号' when 1 then '称毛重' when 2 then '称皮重'"
                         u" when 3 then '结算' else '统计' end) when i % 1000 = 0 then '结算' else '统计' end"_s,
                   tickets));
    if (analyse)
        run(db, u"ANALYZE"_s);
}

// The plan lines of the statement. Without statistics PostgreSQL guesses
// the rows a condition finds and may read a table of 30,000 rows anyway;
// with sequential scans priced out it still falls back to one only when no
// index can serve the condition. With statistics its own choice is checked.
QStringList planLines(TestDatabase &db, const QString &sql, bool priceOutSequentialScans)
{
    QSqlQuery query(db.connection().database());
    const bool sqlite = db.engine() == Engine::SQLite;
    if (!sqlite && priceOutSequentialScans) {
        if (!query.exec(u"SET enable_seqscan = off"_s))
            throw granary::DbError(query.lastError().text());
    }
    if (!query.exec((sqlite ? u"EXPLAIN QUERY PLAN "_s : u"EXPLAIN "_s) + sql))
        throw granary::DbError(query.lastError().text() + u" in "_s + sql);
    QStringList lines;
    while (query.next())
        lines << query.value(sqlite ? 3 : 0).toString();
    return lines;
}

// A table as the plans name it: "b_slinfo", or with the alias a statement
// gives it, "b_fkinfo f" (SQLite's plan names the alias, PostgreSQL's both).
QString namesPattern(const QStringList &tables)
{
    QStringList names;
    for (const QString &table : tables)
        names << table.split(u' ');
    return names.join(u'|');
}

// SQLite: "SCAN <table>" (also "... USING INDEX": every entry read).
// PostgreSQL: "Seq Scan on <table>", or a walk along the key index with the
// condition only as a filter (no "Index Cond": counted for each table read).
bool readsWholeTable(const QStringList &plan, const QStringList &tables = {u"b_slinfo"_s})
{
    const QString names = namesPattern(tables);
    const QRegularExpression scan(u"^\\s*(->\\s*)?(SCAN (%1)\\b|Seq Scan on (%1)\\b)"_s.arg(names));
    const QRegularExpression read(
        u"(Index|Index Only|Bitmap Heap) Scan( Backward)? (using \\S+ )?on (%1)\\b"_s.arg(names));
    const QRegularExpression walkOnly(u"Cond: \\(\\S+ IS NOT NULL\\)$"_s);
    int reads = 0;
    int indexConditions = 0;
    bool postgres = false;
    for (const QString &line : plan) {
        if (scan.match(line).hasMatch())
            return true;
        postgres = postgres || line.contains(u"cost="_s);
        if (read.match(line).hasMatch())
            ++reads;
        // "(id IS NOT NULL)" alone is a walk along the key for max(ID),
        // filtering every entry on the way.
        if ((line.contains(u"Index Cond:"_s) || line.contains(u"Recheck Cond:"_s)) && !walkOnly.match(line).hasMatch())
            ++indexConditions;
    }
    return postgres && indexConditions < qMax(reads, 1);
}

// Every table of the statement is read somewhere in the plan.
bool readsEachTable(const QStringList &plan, const QStringList &tables)
{
    const QString text = plan.join(u' ');
    for (const QString &table : tables) {
        if (!text.contains(QRegularExpression(u"\\b(%1)\\b"_s.arg(namesPattern({table})))))
            return false;
    }
    return true;
}

// The column stands in the condition of an index search, as an equality or
// a bound of a range: SQLite's "USING INDEX name (column=?)" (the key is its
// "rowid"), PostgreSQL's "Index Cond: (column = ...)".
bool searchesBy(const QStringList &plan, const QString &column)
{
    const QString names = column.compare(u"ID"_s, Qt::CaseInsensitive) == 0 ? u"ID|rowid"_s : column;
    const QRegularExpression condition(
        u"(USING (COVERING )?INDEX|USING INTEGER PRIMARY KEY|Index Cond:).*[(\\s\"](%1)\"?\\s*[=<>]"_s.arg(names),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : plan) {
        if (condition.match(line).hasMatch())
            return true;
    }
    return false;
}

// The sales lists' select, as the sales screens write it.
const QString kSalesList =
    u"select 序号,收购单号,客户名称,车辆牌号,品名,本地毛重,本地皮重,客户毛重,客户皮重,客户净重,单价,"
    u"总价,销售日期,ID from c_slingo"_s;

struct PlanCase {
    const char *name;
    QString sql;
    QStringList values;
    QStringList tables;
    // A column that the index search itself must use, where the engine
    // could also walk another index and filter.
    QString searchedBy;
};

std::vector<PlanCase> planCases()
{
    const QStringList tickets{u"b_slinfo"_s};
    const QStringList records{u"b_fkinfo"_s};
    const QStringList ticketsAndRecords{u"b_slinfo"_s, u"b_fkinfo"_s};
    const QStringList transfers{u"d_fkinfo"_s};
    const QStringList sales{u"c_slingo"_s};
    const QStringList day = {u"2026-12-19 00:00:00"_s, u"2026-12-19 23:59:59"_s};
    const QStringList month = {u"2026-12-01 00:00:00"_s, u"2026-12-31 23:59:59"_s};
    const QString weighing = u" from b_slinfo where 状态=? and 日期=? order by ID"_s;
    const QString revocationList =
        u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
        u"单价,毛重,皮重,日期,ID from  b_slinfo where 状态=? order by ID"_s;
    const QString newestPayment = u"(select coalesce(max(ID),0) from b_fkinfo where FKID=b_slinfo.ID)"_s;
    const QString transferList =
        u"select 序号,发款人,收款人,金额,日期,ID from d_fkinfo where 日期 between ? and ? and 标识=?"_s;
    // clang-format off
    return {
        // Purchase tickets and weighings.
        {"issue day list", u"select 收购单号,状态 from b_slinfo where 日期=? order by ID"_s, {u"2026-12-19"_s}, tickets, {}},
        {"gross list", u"select 序号,收购单号,姓名,车辆类别,车牌号,品种,单价,等级,水分,杂质,生霉率,出米率,ID"_s + weighing,
         {u"发号"_s, u"2026-12-19"_s}, tickets, {}},
        {"tare list", u"select 序号,收购单号,姓名,车牌号,品种,单价,毛重,等级,水分,杂质,生霉率,出米率,ID"_s + weighing,
         {u"称毛重"_s, u"2026-12-19"_s}, tickets, {}},
        {"weighing of a ticket", u"update b_slinfo set 毛重=?,状态=? where ID=? and 状态=?"_s,
         {u"35120"_s, u"称毛重"_s, u"29000"_s, u"发号"_s}, tickets, u"ID"_s},
        {"modification list",
         u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,ID "
         u"from  b_slinfo where 状态='发号' order by ID"_s,
         {}, tickets, u"状态"_s},
        {"deletion of an issued ticket", u"delete from b_slinfo where ID=? and 状态=?"_s, {u"29000"_s, u"发号"_s},
         tickets, u"ID"_s},
        {"gross revocation list", revocationList, {u"称毛重"_s}, tickets, u"状态"_s},
        {"tare revocation list", revocationList, {u"称皮重"_s}, tickets, u"状态"_s},
        {"weighing revocation", u"update b_slinfo set 状态='称毛重',皮重=0 where ID=? and 状态='称皮重'"_s,
         {u"29000"_s}, tickets, u"ID"_s},

        // The pay desk: the payable amounts, the list, the payment.
        {"payable amounts",
         u"update b_slinfo set 净重=毛重-皮重,应付金额=round((毛重-皮重)*单价*2,2) where 状态='称皮重' "_s, {}, tickets,
         u"状态"_s},
        {"pay desk list",
         u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,净重,应付金额,"
         u"日期,ID from  b_slinfo where 状态='称皮重' order by ID"_s,
         {}, tickets, u"状态"_s},
        {"payment of a ticket", u"update b_slinfo set 状态='付款',实付金额=? where ID=? and 状态='称皮重'"_s,
         {u"1235"_s, u"29999"_s}, tickets, u"ID"_s},
        {"payment record",
         u"insert into b_fkinfo(付款金额,付款人,付款日期,销账,备注,FKID) select ?,?,?,'未销账',?,ID from b_slinfo"
         u" where ID=? and 状态='付款' and not exists (select 1 from b_fkinfo where FKID=?)"_s,
         {u"1235"_s, u"admin"_s, u"2026-12-19"_s, u"现金"_s, u"29999"_s, u"29999"_s}, ticketsAndRecords, u"FKID"_s},

        // Payment revocation and write-off.
        {"paid tickets of a day, with their newest payment",
         u"select 序号,收购单号,姓名,电话,车辆类别,车牌号,品种,等级,单价,毛重,皮重,净重,应付金额,实付金额,日期,ID,"_s
             + newestPayment + u" 付款记录 from b_slinfo where 日期 between ? and ? and 状态='付款' order by ID"_s,
         day, ticketsAndRecords, u"FKID"_s},
        {"payment revocation of a ticket",
         u"update b_slinfo set 状态='称皮重',实付金额=0 where ID=? and 状态='付款' and "_s + newestPayment + u"=?"_s,
         {u"29003"_s, u"29003"_s}, ticketsAndRecords, u"FKID"_s},
        {"payment records of a revoked ticket",
         u"delete from b_fkinfo where FKID=? and ID<=? and exists (select 1 from b_slinfo where ID=? and 状态='称皮重')"_s,
         {u"29003"_s, u"28000"_s, u"29003"_s}, ticketsAndRecords, u"FKID"_s},
        {"open payment lines",
         u"select 序号, sum(付款金额) 销账金额,付款人,销账,付款日期 from b_fkinfo where 销账='未销账' "
         u"group by 序号,付款人,销账,付款日期 order by 付款日期"_s,
         {}, records, u"销账"_s},
        {"tickets of a payer's day written off",
         u"update b_slinfo set 状态='已销账' where ID in (select FKID from b_fkinfo "
         u"where 付款人=? and 付款日期 between ? and ? and 销账='未销账')"_s,
         {u"付款员3"_s, day.at(0), day.at(1)}, ticketsAndRecords, u"付款日期"_s},
        {"open records of a payer's day written off",
         u"update b_fkinfo set 销账='已销账' where 付款人=? and 付款日期 between ? and ? and 销账='未销账'"_s,
         {u"付款员3"_s, day.at(0), day.at(1)}, records, u"付款日期"_s},

        // Money transfers and the statistics.
        {"a day's transfers of a kind", transferList + u" order by ID"_s, QStringList(day) << u"发款"_s, transfers,
         u"日期"_s},
        {"transfer deletion", u"delete from d_fkinfo where ID=? and 标识=?"_s, {u"5000"_s, u"发款"_s}, transfers,
         u"ID"_s},
        {"a person's transfers of a range", transferList + u" and 收款人=? order by ID"_s,
         QStringList(month) << u"缴款"_s << u"付款员3"_s, transfers, u"日期"_s},
        {"a payer's paid tickets of a range",
         u"select s.序号,s.收购单号,s.姓名,s.品种,s.单价,s.毛重,s.皮重,s.净重,s.应付金额,f.付款金额,f.付款日期,f.付款人,f.ID "
         u"from b_fkinfo f join b_slinfo s on s.ID = f.FKID where f.付款日期 between ? and ? and f.付款人=? order by f.ID"_s,
         QStringList(month) << u"付款员3"_s, QStringList{u"b_fkinfo f"_s, u"b_slinfo s"_s}, u"付款日期"_s},
        {"purchase statistics list",
         u"select 序号,收购单号,姓名,电话,车辆类别,车牌号,品种,等级,单价,毛重,皮重,净重,应付金额,实付金额,日期,ID "
         u"from b_slinfo where 日期 between ? and ? and 品种=? order by ID"_s,
         {u"2026-12-01"_s, u"2026-12-31"_s, u"小麦"_s}, tickets, u"日期"_s},
        // The money reconciliation: the payments and the transfers of a
        // range, whatever their state or kind.
        {"payers of a range",
         u"select 付款人, sum(付款金额) from b_fkinfo where 付款日期 between ? and ? group by 付款人"_s, month, records,
         u"付款日期"_s},
        {"receivers of a range", u"select 收款人 from d_fkinfo where 日期 between ? and ?"_s, month, transfers,
         u"日期"_s},

        // Sales.
        {"sales day list", u"select 收购单号,状态 from c_slingo where 销售日期 between ? and ? order by ID"_s, day,
         sales, u"销售日期"_s},
        {"sales number check", u"select ID from c_slingo where 收购单号=?"_s, {u"1219-001"_s}, sales,
         u"收购单号"_s},
        {"sales weighing list",
         u"select 序号,收购单号,客户名称,车辆牌号,品名,本地毛重,本地皮重,ID from c_slingo "
         u"where (销售日期 between ? and ? and 状态=?) or (销售日期 between ? and ? and 状态=?) order by ID"_s,
         QStringList(day) << u"发号"_s << day << u"称皮重"_s, sales, {}},
        {"sales weighing",
         u"update c_slingo set 本地毛重=?,状态=case when 状态=? then ? else ? end where ID=? and (状态=? or 状态=?)"_s,
         {u"35120"_s, u"发号"_s, u"称毛重"_s, u"结算"_s, u"29990"_s, u"发号"_s, u"称皮重"_s}, sales, u"ID"_s},
        {"sales entry list", kSalesList + u" where 状态='结算' order by 客户名称,车辆牌号,ID"_s, {}, sales, u"状态"_s},
        {"sales entry", u"update c_slingo set 状态='统计',客户毛重=?,客户皮重=?,单价=? where ID=? and 状态='结算'"_s,
         {u"35000"_s, u"15000"_s, u"1.4"_s, u"29993"_s}, sales, u"ID"_s},
        {"sales customers of a day", u"select distinct 客户名称 from c_slingo where 销售日期 between ? and ?"_s, day,
         sales, u"销售日期"_s},
        {"sales modification list", kSalesList + u" where 销售日期 between ? and ? order by ID"_s, day, sales,
         u"销售日期"_s},
        {"sales modification list of a customer",
         kSalesList + u" where 销售日期 between ? and ? and 客户名称=? order by ID"_s, QStringList(day) << u"客户3"_s,
         sales, u"销售日期"_s},
        {"sales statistics", kSalesList + u" where 销售日期 between ? and ? and 状态='统计' order by ID"_s, day, sales,
         u"销售日期"_s},
    };
    // clang-format on
}

// The pages of the statistics over a whole history, read as the grid shows
// them: the range of keys limits each, not the range of days or the status.
std::vector<PlanCase> pageCases(granary::db::Engine engine)
{
    const QStringList wholeHistory{u"2016-01-01"_s, u"2026-12-31"_s};
    struct List {
        const char *name;
        QString sql;
        QStringList values;
        QStringList tables;
    };
    const List lists[] = {
        {"a page of the purchase statistics",
         granary::purchase::kListSql + granary::purchase::kVarietyCondition + granary::purchase::kOrder,
         QStringList(wholeHistory) << u"小麦"_s,
         {u"b_slinfo"_s}},
        {"a page of a payer's paid tickets",
         granary::money::kPaidTicketsSql,
         QStringList(wholeHistory) << u"付款员3"_s,
         {u"b_fkinfo f"_s, u"b_slinfo s"_s}},
        {"a page of the sales statistics",
         kSalesList + u" where 销售日期 between ? and ? and 状态='统计' order by ID"_s,
         wholeHistory,
         {u"c_slingo"_s}},
    };
    std::vector<PlanCase> cases;
    for (const List &list : lists) {
        const std::optional<granary::db::KeyedList> keyed = granary::db::KeyedList::of(list.sql, engine);
        if (!keyed)
            qFatal("%s is not read by keys", list.name);
        cases.push_back({list.name, keyed->rangeStatement(), QStringList{u"28000"_s, u"28999"_s} + list.values,
                         list.tables, u"ID"_s});
    }
    return cases;
}

} // namespace

class ListPlansTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listSearchesTheTable_data();
    void listSearchesTheTable();
    void scanIsSeenWithoutTheIndexes();
    void statisticsTemptTheStatusListsIntoAScan();

private:
    std::unique_ptr<TestDatabase> m_plain;
    std::unique_ptr<TestDatabase> m_analysed;
};

void ListPlansTest::initTestCase()
{
    m_plain = std::make_unique<TestDatabase>();
    fillHistory(*m_plain, false);
    m_analysed = std::make_unique<TestDatabase>();
    fillHistory(*m_analysed, true);
}

void ListPlansTest::listSearchesTheTable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("searchedBy");
    QTest::addColumn<bool>("statistics");
    for (const bool statistics : {false, true}) {
        std::vector<PlanCase> cases = planCases();
        for (PlanCase &page : pageCases(granary::test::engineUnderTest()))
            cases.push_back(std::move(page));
        for (const PlanCase &c : cases)
            QTest::addRow("%s%s", c.name, statistics ? ", with statistics" : "")
                << c.sql << c.values << c.tables << c.searchedBy << statistics;
    }
}

void ListPlansTest::listSearchesTheTable()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    QFETCH(QStringList, tables);
    QFETCH(QString, searchedBy);
    QFETCH(bool, statistics);
    TestDatabase &db = statistics ? *m_analysed : *m_plain;
    const QStringList plan = planLines(db, withValues(sql, values), !statistics);
    QVERIFY2(!readsWholeTable(plan, tables), qPrintable(plan.join(u" | "_s)));
    QVERIFY2(readsEachTable(plan, tables), qPrintable(plan.join(u" | "_s)));
    if (!searchedBy.isEmpty())
        QVERIFY2(searchesBy(plan, searchedBy), qPrintable(plan.join(u" | "_s)));
}

void ListPlansTest::scanIsSeenWithoutTheIndexes()
{
    // The tables as first made, without the list indexes: the check above
    // must see the scan, or it would pass whatever the schema.
    granary::test::TestDatabaseOptions options;
    options.createTables = false;
    TestDatabase db(options);
    granary::schema::createTablesAtVersion(db.connection(), 0);
    const QStringList plan = planLines(
        db, withValues(u"select 收购单号,状态 from b_slinfo where 日期=? order by ID"_s, {u"2026-12-19"_s}), true);
    QVERIFY2(readsWholeTable(plan), qPrintable(plan.join(u" | "_s)));
}

void ListPlansTest::statisticsTemptTheStatusListsIntoAScan()
{
    // The history is long enough for the statistics to matter: with only
    // the (状态, 日期) index, SQLite reads the whole table in ID order for
    // a list of one status rather than sort what the index finds. Without
    // this the cases with statistics above would pass whatever the indexes.
    granary::test::TestDatabaseOptions options;
    options.createTables = false;
    TestDatabase db(options);
    if (db.engine() != Engine::SQLite)
        QSKIP("PostgreSQL keeps to the index for a rare status");
    granary::schema::createTablesAtVersion(db.connection(), 6);
    fillHistory(db, true);
    const QStringList plan =
        planLines(db, u"select 收购单号,ID from b_slinfo where 状态='称皮重' order by ID"_s, false);
    QVERIFY2(readsWholeTable(plan), qPrintable(plan.join(u" | "_s)));
}

QTEST_GUILESS_MAIN(ListPlansTest)
#include "ListPlansTest.moc"
