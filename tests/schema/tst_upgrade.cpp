// A database made by an earlier schema version is brought to the current one
// in place: the steps run once, in order, keep every row, and a second run
// (or a run on a database already current) changes nothing.

#include "TestDatabase.h"

#include "granary/db/Dialect.h"
#include "granary/db/Query.h"
#include "granary/platform/Error.h"
#include "granary/schema/Schema.h"

#include <QTest>

using namespace Qt::StringLiterals;
using granary::db::Engine;
using granary::db::Query;
using granary::test::rows;
using granary::test::TestDatabase;
using granary::test::TestDatabaseOptions;
using Rows = QList<QStringList>;
namespace schema = granary::schema;

namespace {

TestDatabaseOptions withoutTables()
{
    TestDatabaseOptions options;
    options.createTables = false;
    return options;
}

// The names of the indexes on one table, in order.
QStringList indexes(TestDatabase &db, const QString &table)
{
    const QString sql = db.engine() == Engine::SQLite
        ? u"select name from sqlite_master where type = 'index' and tbl_name = ? and sql is not null order by name"_s
        : u"select indexname from pg_indexes where schemaname = current_schema() and tablename = ? "
          u"and indexname not like '%_pkey' order by indexname"_s;
    QStringList names;
    for (const QStringList &row : rows(db.connection(), sql, {table}))
        names << row.constFirst();
    return names;
}

const QStringList kPurchaseIndexes = {u"b_slinfo_day"_s, u"b_slinfo_state_day"_s};
const QStringList kSalesIndexes = {u"c_slingo_day"_s, u"c_slingo_number"_s, u"c_slingo_state_day"_s};

} // namespace

class tst_Upgrade : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newDatabaseIsCurrent();
    void previousSchemaUpgradesInPlace();
    void upgradeRunsEachStepOnce();
    void stepAlreadyDoneElsewhereRunsAgain();
    void dayPictureTablesGetTheirKey();
    void salesNumbersBecomeUnique();
};

void tst_Upgrade::newDatabaseIsCurrent()
{
    TestDatabase db;
    QVERIFY(schema::currentVersion() >= 1);
    QCOMPARE(schema::databaseVersion(db.connection()), schema::currentVersion());
    QCOMPARE(indexes(db, u"b_slinfo"_s), kPurchaseIndexes);
    QCOMPARE(indexes(db, u"c_slingo"_s), kSalesIndexes);
    QCOMPARE(schema::upgrade(db.connection()), 0);
}

void tst_Upgrade::previousSchemaUpgradesInPlace()
{
    TestDatabase db(withoutTables());
    // The tables as the setup program made them before versions were kept,
    // with a ticket of every state and the seeds.
    schema::createTablesAtVersion(db.connection(), 0);
    schema::insertSeeds(db.connection(), granary::test::defaultSeedOptions());
    QCOMPARE(schema::databaseVersion(db.connection()), 0);
    QVERIFY(indexes(db, u"b_slinfo"_s).isEmpty());
    Query query(&db.connection());
    query.execute(u"insert into b_slinfo (收购单号, 姓名, 日期, 状态, 毛重, 单价) values "
                  u"('1219-001', '张三', '2026-12-19', '发号', null, 2.35),"
                  u"('1219-002', '李四', '2026-12-19 08:30:00', '称毛重', 35120, 2.41),"
                  u"('1218-001', '王五', '2026-12-18', '称皮重', 30000, 2.5)"_s,
                  {}, false);
    const QString all = u"select 收购单号, 姓名, 日期, 状态, 毛重, 单价, ID from b_slinfo order by ID"_s;
    const Rows before = rows(db.connection(), all);
    const Rows settings = rows(db.connection(), u"select 项目, 内容 from a_zcxx order by 项目"_s);

    QCOMPARE(schema::upgrade(db.connection()), schema::currentVersion());

    QCOMPARE(schema::databaseVersion(db.connection()), schema::currentVersion());
    QCOMPARE(indexes(db, u"b_slinfo"_s), kPurchaseIndexes);
    QCOMPARE(rows(db.connection(), all), before);
    QCOMPARE(rows(db.connection(), u"select 项目, 内容 from a_zcxx order by 项目"_s), settings);
    // The screens' day list reads the upgraded table as before.
    QCOMPARE(rows(db.connection(), u"select 收购单号 from b_slinfo where 日期=? order by ID"_s, {u"2026-12-19"_s}),
             Rows({{u"1219-001"_s}}));
}

void tst_Upgrade::upgradeRunsEachStepOnce()
{
    TestDatabase db(withoutTables());
    schema::createTablesAtVersion(db.connection(), 0);
    QCOMPARE(schema::upgrade(db.connection()), schema::currentVersion());
    QCOMPARE(schema::upgrade(db.connection()), 0);
    // One version row, whatever the number of runs.
    QCOMPARE(rows(db.connection(), u"select version from schema_version"_s),
             Rows{{QString::number(schema::currentVersion())}});
}

void tst_Upgrade::stepAlreadyDoneElsewhereRunsAgain()
{
    // Another PC made the index a moment ago, or a person by hand: the step
    // finds it and only the version moves on.
    TestDatabase db(withoutTables());
    schema::createTablesAtVersion(db.connection(), 0);
    Query query(&db.connection());
    query.execute(u"CREATE INDEX b_slinfo_day ON b_slinfo (日期)"_s, {}, false);
    QCOMPARE(schema::upgrade(db.connection()), schema::currentVersion());
    QCOMPARE(indexes(db, u"b_slinfo"_s), kPurchaseIndexes);
}

void tst_Upgrade::dayPictureTablesGetTheirKey()
{
    TestDatabase db(withoutTables());
    if (db.engine() == Engine::SQLite)
        QSKIP("SQLite day tables have had their key from the start");
    schema::createTablesAtVersion(db.connection(), 0);
    // Two days' tables as the capture made them before, one with pictures.
    Query query(&db.connection());
    for (const char *day : {"20261218", "20261219"})
        query.execute(u"CREATE TABLE \""_s + QString::fromLatin1(day)
                          + u"\" (CZMS varchar(10), SJID integer, m1 bytea, m2 bytea, m3 bytea, m4 bytea,"
                            u" p1 bytea, p2 bytea, p3 bytea, p4 bytea, fk bytea,"
                            u" ID integer GENERATED BY DEFAULT AS IDENTITY NOT NULL)"_s,
                      {}, false);
    query.execute(u"insert into \"20261219\" (CZMS, SJID, m1) values ('收购', 7, ?), ('收购', 8, null)"_s,
                  {QByteArray("\xff\xd8jpeg", 6)}, false);

    QCOMPARE(schema::upgrade(db.connection()), schema::currentVersion());

    const QString keyed = u"select c.relname from pg_class c join pg_constraint k on k.conrelid = c.oid "
                          u"where k.contype = 'p' and c.relname in ('20261218', '20261219') order by 1"_s;
    QCOMPARE(rows(db.connection(), keyed), Rows({{u"20261218"_s}, {u"20261219"_s}}));
    QCOMPARE(rows(db.connection(), u"select SJID, ID, length(m1) from \"20261219\" order by ID"_s),
             Rows({{u"7"_s, u"1"_s, u"6"_s}, {u"8"_s, u"2"_s, u""_s}}));
}

// An older database gains the key on the sales ticket number. On
// PostgreSQL, where two PCs could store one number twice before, the
// numbers already stored twice stay and the upgrade goes on; a number
// issued from then on is stored once.
void tst_Upgrade::salesNumbersBecomeUnique()
{
    TestDatabase db(withoutTables());
    schema::createTablesAtVersion(db.connection(), 4);
    Query query(&db.connection());
    const bool twice = db.engine() == Engine::PostgreSQL;
    query.execute(u"insert into c_slingo (收购单号, 状态) values ('1219-001', '发号'), ('1219-002', '结算')"_s
                      + (twice ? u", ('1219-001', '统计')"_s : QString()),
                  {}, false);
    const QString all = u"select 收购单号, 状态, ID from c_slingo order by ID"_s;
    const Rows before = rows(db.connection(), all);

    QCOMPARE(schema::upgrade(db.connection()), schema::currentVersion() - 4);
    QCOMPARE(indexes(db, u"c_slingo"_s), kSalesIndexes);
    QCOMPARE(rows(db.connection(), all), before);
    query.execute(u"insert into c_slingo (收购单号, 状态) values ('1219-003', '发号')"_s, {}, false);
    // Where the numbers were unique the key guards them all; with numbers
    // stored twice, the tickets issued after the upgrade (the screen itself
    // refuses any number it finds).
    QStringList guarded = {u"1219-003"_s};
    if (!twice)
        guarded << u"1219-001"_s << u"1219-002"_s;
    for (const QString &number : guarded) {
        bool refused = false;
        try {
            query.execute(u"insert into c_slingo (收购单号, 状态) values (?, '发号')"_s, {number}, false);
        } catch (const granary::DbError &) {
            refused = true;
        }
        QVERIFY2(refused, qPrintable(number));
    }
    QCOMPARE(rows(db.connection(), all).size(), before.size() + 1);
}

QTEST_GUILESS_MAIN(tst_Upgrade)
#include "tst_upgrade.moc"

