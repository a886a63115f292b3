// Every list the purchase and money screens read is served by an index: the
// engine's plan for the statement searches its tables instead of reading the
// whole history. The statements are the screens' own texts, with the values a
// screen binds written in.

#include "TestDatabase.h"

#include "granary/db/Connection.h"
#include "granary/platform/Error.h"
#include "granary/schema/Schema.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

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

QStringList planLines(TestDatabase &db, const QString &sql)
{
    QSqlQuery query(db.connection().database());
    const bool sqlite = db.engine() == Engine::SQLite;
    if (!sqlite) {
        // Without rows the planner prefers reading the table anyway; with
        // sequential scans priced out it still falls back to one only when no
        // index can serve the condition.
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

// SQLite: "SCAN <table>" (also "... USING INDEX": every entry read).
// PostgreSQL: "Seq Scan on <table>", or a walk along the key index with the
// condition only as a filter (no "Index Cond": counted for each table read).
bool readsWholeTable(const QStringList &plan, const QStringList &tables = {u"b_slinfo"_s})
{
    const QString names = tables.join(u'|');
    const QRegularExpression scan(u"^\\s*(->\\s*)?(SCAN (%1)\\b|Seq Scan on (%1)\\b)"_s.arg(names));
    const QRegularExpression read(u"(Index|Index Only|Bitmap Heap) Scan (using \\S+ )?on (%1)\\b"_s.arg(names));
    int reads = 0;
    int indexConditions = 0;
    bool postgres = false;
    for (const QString &line : plan) {
        if (scan.match(line).hasMatch())
            return true;
        postgres = postgres || line.contains(u"cost="_s);
        if (read.match(line).hasMatch())
            ++reads;
        if (line.contains(u"Index Cond:"_s) || line.contains(u"Recheck Cond:"_s))
            ++indexConditions;
    }
    return postgres && indexConditions < qMax(reads, 1);
}

// The column stands in the condition of an index search, as an equality or
// a bound of a range: SQLite's
// "USING INDEX name (column=?)", PostgreSQL's "Index Cond: (column = ...)".
bool searchesBy(const QStringList &plan, const QString &column)
{
    const QRegularExpression condition(u"(USING (COVERING )?INDEX|Index Cond:).*[(\\s\"]%1\"?\\s*[=<>]"_s.arg(column),
                                       QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : plan) {
        if (condition.match(line).hasMatch())
            return true;
    }
    return false;
}

} // namespace

class tst_ListPlans : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listSearchesTheTable_data();
    void listSearchesTheTable();
    void scanIsSeenWithoutTheIndexes();
};

void tst_ListPlans::listSearchesTheTable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("tables");
    // A column that the index search itself must use, where the engine
    // could also walk another index and filter.
    QTest::addColumn<QString>("searchedBy");
    const QStringList tickets{u"b_slinfo"_s};

    const QString weighing = u" from b_slinfo where 状态=? and 日期=? order by ID"_s;
    QTest::newRow("issue day list") << u"select 收购单号,状态 from b_slinfo where 日期=? order by ID"_s
                                    << QStringList{u"2026-12-19"_s} << tickets << QString();
    QTest::newRow("gross list")
        << u"select 序号,收购单号,姓名,车辆类别,车牌号,品种,单价,等级,水分,杂质,生霉率,出米率,ID"_s + weighing
        << QStringList{u"发号"_s, u"2026-12-19"_s} << tickets << QString();
    QTest::newRow("tare list")
        << u"select 序号,收购单号,姓名,车牌号,品种,单价,毛重,等级,水分,杂质,生霉率,出米率,ID"_s + weighing
        << QStringList{u"称毛重"_s, u"2026-12-19"_s} << tickets << QString();
    QTest::newRow("modification list")
        << u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,ID "
           u"from  b_slinfo where 状态='发号' order by ID"_s
        << QStringList{} << tickets << QString();
    QTest::newRow("gross revocation list")
        << u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,"
           u"日期,ID from  b_slinfo where 状态='称毛重' order by ID"_s
        << QStringList{} << tickets << QString();
    QTest::newRow("tare revocation list")
        << u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,"
           u"日期,ID from  b_slinfo where 状态='称皮重' order by ID"_s
        << QStringList{} << tickets << QString();

    QTest::newRow("paid tickets of a day, with their newest payment")
        << u"select 序号,收购单号,姓名,电话,车辆类别,车牌号,品种,等级,单价,毛重,皮重,净重,应付金额,实付金额,日期,ID,"
           u"(select coalesce(max(ID),0) from b_fkinfo where FKID=b_slinfo.ID) 付款记录 "
           u"from b_slinfo where 日期 between ? and ? and 状态='付款' order by ID"_s
        << QStringList{u"2026-12-19 00:00:00"_s, u"2026-12-19 23:59:59"_s}
        << QStringList{u"b_slinfo"_s, u"b_fkinfo"_s} << u"FKID"_s;
    QTest::newRow("payment records of a ticket")
        << u"delete from b_fkinfo where FKID=? and ID<=?"_s << QStringList{u"7"_s, u"9"_s}
        << QStringList{u"b_fkinfo"_s} << u"FKID"_s;
    QTest::newRow("open payment lines")
        << u"select 序号, sum(付款金额) 销账金额,付款人,销账,付款日期 from b_fkinfo where 销账='未销账' "
           u"group by 序号,付款人,销账,付款日期 order by 付款日期"_s
        << QStringList{} << QStringList{u"b_fkinfo"_s} << QString();
    QTest::newRow("open records of a payer's day")
        << u"update b_fkinfo set 销账='已销账' where 付款人=? and 付款日期 between ? and ? and 销账='未销账'"_s
        << QStringList{u"admin"_s, u"2026-12-19 00:00:00"_s, u"2026-12-19 23:59:59"_s}
        << QStringList{u"b_fkinfo"_s} << u"付款人"_s;
    QTest::newRow("a day's transfers of a kind")
        << u"select 序号,发款人,收款人,金额,日期,ID from d_fkinfo where 日期 between ? and ? and 标识=? order by ID"_s
        << QStringList{u"2026-12-19 00:00:00"_s, u"2026-12-19 23:59:59"_s, u"发款"_s}
        << QStringList{u"d_fkinfo"_s} << u"标识"_s;

    QTest::newRow("purchase statistics list")
        << u"select 序号,收购单号,姓名,电话,车辆类别,车牌号,品种,等级,单价,毛重,皮重,净重,应付金额,实付金额,日期,ID "
           u"from b_slinfo where 日期 between ? and ? and 品种=? order by ID"_s
        << QStringList{u"2026-12-01"_s, u"2026-12-31"_s, u"小麦"_s} << tickets << u"日期"_s;
    // The money reconciliation: the payments and the transfers of a range,
    // whatever their state or kind.
    QTest::newRow("payers of a range")
        << u"select 付款人, sum(付款金额) from b_fkinfo where 付款日期 between ? and ? group by 付款人"_s
        << QStringList{u"2026-12-01 00:00:00"_s, u"2026-12-31 23:59:59"_s} << QStringList{u"b_fkinfo"_s}
        << u"付款日期"_s;
    QTest::newRow("receivers of a range")
        << u"select 收款人 from d_fkinfo where 日期 between ? and ?"_s
        << QStringList{u"2026-12-01 00:00:00"_s, u"2026-12-31 23:59:59"_s} << QStringList{u"d_fkinfo"_s}
        << u"日期"_s;
}

void tst_ListPlans::listSearchesTheTable()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    QFETCH(QStringList, tables);
    QFETCH(QString, searchedBy);
    TestDatabase db;
    const QStringList plan = planLines(db, withValues(sql, values));
    QVERIFY2(!readsWholeTable(plan, tables), qPrintable(plan.join(u" | "_s)));
    for (const QString &table : tables)
        QVERIFY2(plan.join(u' ').contains(table), qPrintable(plan.join(u" | "_s)));
    if (!searchedBy.isEmpty())
        QVERIFY2(searchesBy(plan, searchedBy), qPrintable(plan.join(u" | "_s)));
}

void tst_ListPlans::scanIsSeenWithoutTheIndexes()
{
    // The tables as first made, without the list indexes: the check above
    // must see the scan, or it would pass whatever the schema.
    granary::test::TestDatabaseOptions options;
    options.createTables = false;
    TestDatabase db(options);
    granary::schema::createTablesAtVersion(db.connection(), 0);
    const QStringList plan =
        planLines(db, withValues(u"select 收购单号,状态 from b_slinfo where 日期=? order by ID"_s, {u"2026-12-19"_s}));
    QVERIFY2(readsWholeTable(plan), qPrintable(plan.join(u" | "_s)));
}

QTEST_GUILESS_MAIN(tst_ListPlans)
#include "tst_listplans.moc"
