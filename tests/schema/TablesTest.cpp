// The ten tables and the rows that must exist before the first start, on
// each engine, and the permission key list shipped in the program folder.

#include "TestDatabase.h"

#include "granary/db/Dialect.h"
#include "granary/db/Query.h"
#include "granary/platform/Error.h"
#include "granary/schema/Schema.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using granary::db::Query;
using granary::test::rows;
using granary::test::TestDatabase;
using granary::test::TestDatabaseOptions;
using Rows = QList<QStringList>;

// Checks the schema that a fresh database comes up with, by running SQL against it and comparing
// the results as text. Each database test builds its own TestDatabase, so rows that one test
// writes or deletes are not there for the next. Writes go through Query, where one call may hold
// several statements that share a single list of values, and reads go through rows(). The last two
// tests open no database: one pins the permission key list in code, and the other compares the
// shipped key file with that list.
class TablesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tablesExist();
    void seedRows();
    void seedValuesAreData();
    void referenceListsAppend();
    void settingsContentIsNeverNull();
    void keysAreAssignedByTheDatabase();
    // Qt Test calls this slot first and then runs the slot below once for each row it adds. The
    // pairing is by name, so the two must be renamed together.
    void keyOfADeletedRowIsNotGivenAgain_data();
    void keyOfADeletedRowIsNotGivenAgain();
    void runningNumberStaysNull();
    void reconciliationAmounts();
    void permissionKeys();
    void permissionKeyFile();
};

void TablesTest::tablesExist()
{
    TestDatabase db;
    const QString exists = granary::db::dialect::tableExistsSql(db.engine());
    for (const char *table : {"a_czyh", "a_zcxx", "a_fmsz", "a_sxt", "b_slinfo", "c_slingo", "b_fkinfo", "d_fkinfo",
                              "d_fkhz", "d_fkhz_hzxm"})
        QVERIFY2(rows(db.connection(), exists, {QString::fromLatin1(table)}).size() == 1, table);
    // Every column the statements of the system name, in the order they list them.
    const char *const columns[] = {
        "select 序号, 姓名, 密码, 权限, ID from a_czyh",
        "select 项目, 内容 from a_zcxx",
        "select LF, TP from a_fmsz",
        "select IP地址, 用户名, 密码, 端口, 通道, id from a_sxt",
        "select 收购单号, 姓名, 电话, 身份证, 车辆类别, 车牌号, 品种, 等级, 水分, 杂质, 生霉率, 出米率, 单价, 日期, "
        "状态, 毛重, 皮重, 净重, 应付金额, 实付金额, 序号, ID from b_slinfo",
        "select 收购单号, 客户名称, 车辆类别, 车辆牌号, 品名, 等级, 单价, 销售日期, 状态, 本地毛重, 本地皮重, "
        "客户毛重, 客户皮重, 客户净重, 总价, 序号, ID from c_slingo",
        "select 付款金额, 付款人, 付款日期, 销账, 备注, FKID, 序号, ID from b_fkinfo",
        "select 发款人, 收款人, 金额, 日期, 标识, 序号, ID from d_fkinfo",
        "select 序号, 姓名, 发款金额, 已付金额, 应缴金额, 实缴金额, 未缴金额 from d_fkhz",
        "select 姓名 from d_fkhz_hzxm",
    };
    // The result is thrown away because most tables are still empty. A statement passes when the
    // engine accepts its table and column names.
    for (const char *sql : columns) {
        try {
            rows(db.connection(), QString::fromUtf8(sql));
        } catch (const granary::DbError &e) {
            // QFAIL leaves the test function, so only the first failing statement is reported.
            QFAIL(e.what());
        }
    }
}

void TablesTest::seedRows()
{
    TestDatabaseOptions options;
    // The seeds are filled by position: organisation, password hash, permissions. They must be set
    // before the database is built, since the constructor takes the options.
    options.seeds = {u"某某粮库"_s, u"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"_s, u"★新增操作员★修改操作员★"_s};
    TestDatabase db(options);

    QCOMPARE(rows(db.connection(), u"select 姓名, 密码, 权限, ID from a_czyh"_s),
             Rows({{u"admin"_s, options.seeds.adminPasswordHash, options.seeds.adminPermissions, u"1"_s}}));
    QCOMPARE(rows(db.connection(), u"select LF, TP from a_fmsz"_s), Rows({{u"0"_s, u"0"_s}}));
    const Rows settings = rows(db.connection(), u"select 项目, 内容 from a_zcxx order by 项目"_s);
    const Rows expected = {{u"注册单位"_s, u"某某粮库"_s}, {u"结算方式"_s, u"四舍五入法"_s}, {u"粮食品种"_s, u"/"_s},
                           {u"粮食等级"_s, u"/"_s},        {u"车辆型号"_s, u"/"_s},          {u"销售客户"_s, u"/"_s},
                           {u"销售车号"_s, u"/"_s},        {u"销售车型"_s, u"/"_s}};
    // Row order depends on how the engine sorts Chinese text, so the rows are compared as a set.
    // With equal sizes and eight distinct expected rows all found, there is no room for an extra
    // setting.
    QCOMPARE(settings.size(), expected.size());
    for (const QStringList &row : expected)
        QVERIFY2(settings.contains(row), qPrintable(row.join(u'=')));
    // The other tables start empty.
    for (const char *table : {"a_sxt", "b_slinfo", "c_slingo", "b_fkinfo", "d_fkinfo", "d_fkhz", "d_fkhz_hzxm"})
        QCOMPARE(rows(db.connection(), u"select count(*) from "_s + QString::fromLatin1(table)), Rows{{u"0"_s}});
}

void TablesTest::seedValuesAreData()
{
    TestDatabaseOptions options;
    // The quote would end an SQL literal and the semicolon would end the statement if this name
    // were pasted into the seeding SQL. It must come back unchanged, character for character.
    options.seeds.organisation = u"张三's 粮库; delete from a_czyh"_s;
    TestDatabase db(options);
    QCOMPARE(rows(db.connection(), u"select 内容 from a_zcxx where 项目='注册单位' "_s),
             Rows{{options.seeds.organisation}});
    // The one row is the seeded operator, so the delete inside the name was not run.
    QCOMPARE(rows(db.connection(), u"select count(*) from a_czyh"_s), Rows{{u"1"_s}});
}

void TablesTest::referenceListsAppend()
{
    TestDatabase db;
    Query query(&db.connection());
    // The sales ticket screen appends a value and "/" to the stored list.
    const QString append = u"update a_zcxx set 内容 = 内容 || ? || '/' where 项目 = ?"_s;
    // The four values are handed out across both statements in order, two to each. The stored text
    // goes from "/" to "/客户甲/" to "/客户甲/客户乙/". Only a trailing slash is added, so the leading one
    // has to come from the seed.
    query.execute(append + u";"_s + append, {u"客户甲"_s, u"销售客户"_s, u"客户乙"_s, u"销售客户"_s}, false);
    QCOMPARE(rows(db.connection(), u"select 内容 from a_zcxx where 项目 = '销售客户'"_s), Rows{{u"/客户甲/客户乙/"_s}});
}

void TablesTest::settingsContentIsNeverNull()
{
    TestDatabase db;
    Query query(&db.connection());
    // An empty QVariant is bound as NULL. If NULL could be stored here, every later append would
    // also give NULL, because || with a NULL operand yields NULL, and the list would be lost.
    QVERIFY_THROWS_EXCEPTION(
        granary::DbError, query.execute(u"update a_zcxx set 内容 = ? where 项目 = '粮食品种'"_s, {QVariant()}, false));
    QCOMPARE(rows(db.connection(), u"select 内容 from a_zcxx where 项目 = '粮食品种'"_s), Rows{{u"/"_s}});
}

void TablesTest::keysAreAssignedByTheDatabase()
{
    TestDatabase db;
    Query query(&db.connection());
    query.execute(u"insert into b_slinfo(收购单号, 状态) values ('0105-001', '发号');"
                  u"insert into b_slinfo(收购单号, 状态) values ('0105-002', '发号');"
                  u"insert into a_sxt(IP地址, 通道) values ('10.0.0.1', '1');"
                  u"insert into a_czyh(姓名, 密码, 权限) values ('李四', 'x', '★')"_s,
                  {}, false);
    QCOMPARE(rows(db.connection(), u"select 收购单号, ID from b_slinfo order by ID"_s),
             Rows({{u"0105-001"_s, u"1"_s}, {u"0105-002"_s, u"2"_s}}));
    QCOMPARE(rows(db.connection(), u"select id from a_sxt"_s), Rows{{u"1"_s}});
    // The seeded admin row holds ID 1, so the first operator added gets 2.
    QCOMPARE(rows(db.connection(), u"select ID from a_czyh where 姓名 = '李四'"_s), Rows{{u"2"_s}});
}

void TablesTest::keyOfADeletedRowIsNotGivenAgain_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column"); // a column to insert the row by
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("firstKey"); // of the seeded rows' successor
    // a_czyh starts at 2 because admin already has 1. The other five tables are empty at first and
    // start at 1.
    QTest::newRow("a_czyh") << u"a_czyh"_s << u"姓名"_s << u"ID"_s << u"2"_s;
    QTest::newRow("a_sxt") << u"a_sxt"_s << u"IP地址"_s << u"id"_s << u"1"_s;
    QTest::newRow("b_slinfo") << u"b_slinfo"_s << u"收购单号"_s << u"ID"_s << u"1"_s;
    QTest::newRow("c_slingo") << u"c_slingo"_s << u"收购单号"_s << u"ID"_s << u"1"_s;
    QTest::newRow("b_fkinfo") << u"b_fkinfo"_s << u"付款人"_s << u"ID"_s << u"1"_s;
    QTest::newRow("d_fkinfo") << u"d_fkinfo"_s << u"发款人"_s << u"ID"_s << u"1"_s;
}

// A screen that still holds the key of a deleted row (a stale list on another
// PC, the operator ID of a deleted operator who is still logged in) must not
// reach a row inserted later.
void TablesTest::keyOfADeletedRowIsNotGivenAgain()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, key);
    QFETCH(QString, firstKey);

    TestDatabase db;
    Query query(&db.connection());
    // Table and column names cannot be bound as values, so they are joined into the text. They
    // come only from the fixed rows above.
    const QString insert = u"insert into "_s + table + u"("_s + column + u") values (?)"_s;
    query.execute(insert, {u"甲"_s}, false);
    query.execute(u"delete from "_s + table + u" where "_s + key + u" = ?"_s, {firstKey}, false);
    // The deleted row held the highest key, which is the case where a plain "largest key plus one"
    // rule would hand the same number out again. For a_czyh, 甲 gets 2 and is deleted, and 乙 must
    // then get 3.
    query.execute(insert, {u"乙"_s}, false);
    const QString next = QString::number(firstKey.toInt() + 1);
    // The >= condition leaves out the seeded admin row but would still show 甲 if the delete had
    // missed it.
    QCOMPARE(rows(db.connection(),
                  u"select "_s + column + u", "_s + key + u" from "_s + table + u" where "_s + key + u" >= ?"_s,
                  {firstKey}),
             Rows({{u"乙"_s, next}}));
}

void TablesTest::runningNumberStaysNull()
{
    TestDatabase db;
    Query query(&db.connection());
    const QString pay =
        u"insert into b_fkinfo(付款金额, 付款人, 付款日期, 销账, 备注, FKID) values (?, ?, ?, '未销账', '', ?)"_s;
    query.execute(pay + u";"_s + pay + u";"_s + pay,
                  {u"100"_s, u"张三"_s, u"2026-01-05"_s, u"1"_s, u"50.5"_s, u"张三"_s, u"2026-01-05"_s, u"2"_s, u"10"_s,
                   u"张三"_s, u"2026-01-06"_s, u"3"_s},
                  false);
    // The write-off list groups by 序号 as well, and GROUP BY puts all NULLs into one group. If the
    // database numbered this column, the 100 and the 50.5 of 2026-01-05 would no longer add up to
    // one line of 150.5.
    QCOMPARE(rows(db.connection(), u"select count(*) from b_fkinfo where 序号 is null"_s), Rows{{u"3"_s}});
    // The write-off list: one line per payer and payment date.
    QCOMPARE(rows(db.connection(),
                  u"select 序号, sum(付款金额) 销账金额,付款人,销账,付款日期 from b_fkinfo where 销账='未销账' "
                  u"group by 序号,付款人,销账,付款日期 order by 付款日期"_s),
             Rows({{QString(), u"150.5"_s, u"张三"_s, u"未销账"_s, u"2026-01-05"_s},
                   {QString(), u"10"_s, u"张三"_s, u"未销账"_s, u"2026-01-06"_s}}));
}

void TablesTest::reconciliationAmounts()
{
    TestDatabase db;
    Query query(&db.connection());
    // 张三 is entered twice, and the group by turns that into one d_fkhz row. The last update has to
    // follow the two that set the sums it subtracts. For 张三, 1000 - 600.5 = 399.5 is due, and less
    // the 300 handed in that leaves 99.5. For 李四, the sums not set count as 0, giving 0 - 20 = -20
    // for both.
    query.execute(u"insert into d_fkhz_hzxm(姓名) values ('张三');"
                  u"insert into d_fkhz_hzxm(姓名) values ('李四');"
                  u"insert into d_fkhz_hzxm(姓名) values ('张三');"
                  u"insert into d_fkhz(姓名) select 姓名 from d_fkhz_hzxm group by 姓名 ;"
                  u"update d_fkhz set 发款金额 = 1000, 已付金额 = 600.5, 实缴金额 = 300 where 姓名 = '张三';"
                  u"update d_fkhz set 已付金额 = 20 where 姓名 = '李四';"
                  u"update d_fkhz set 应缴金额 = 发款金额 - 已付金额 "_s,
                  {}, false);
    // 未缴金额 is supplied by the database; a person without some of the sums
    // still gets numbers, not empty cells.
    QCOMPARE(
        rows(db.connection(), u"select 姓名,发款金额,已付金额,应缴金额,实缴金额,未缴金额 from d_fkhz order by 姓名"_s),
        Rows({{u"张三"_s, u"1000"_s, u"600.5"_s, u"399.5"_s, u"300"_s, u"99.5"_s},
              {u"李四"_s, u"0"_s, u"20"_s, u"-20"_s, u"0"_s, u"-20"_s}}));
    // The engine computes this column itself, so a direct write must be refused instead of
    // overriding the calculated value.
    QVERIFY_THROWS_EXCEPTION(granary::DbError, query.execute(u"update d_fkhz set 未缴金额 = 1"_s, {}, false));
}

void TablesTest::permissionKeys()
{
    const QStringList keys = granary::schema::permissionKeys();
    // The count and the fixed positions pin the order as well as the content, so inserting or
    // moving a key shows up here.
    QCOMPARE(keys.size(), 30);
    QCOMPARE(keys.first(), u"发号定价"_s);
    QCOMPARE(keys.at(11), u"称量毛重(销售)"_s);
    QCOMPARE(keys.at(28), u"结算方式"_s);
    QCOMPARE(keys.last(), u"手录称重"_s);
    QVERIFY(keys.contains(u"新增操作员"_s));
    QVERIFY(keys.contains(u"修改操作员"_s));
    // A set drops duplicates, so equal sizes mean that each key occurs once.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    // An operator's permissions are stored as one text with ★ around each key, as in the seed
    // "★新增操作员★修改操作员★". A key containing ★ would read as two.
    for (const QString &key : keys)
        QVERIFY2(!key.isEmpty() && key.trimmed() == key && !key.contains(u"★"_s), qPrintable(key));
}

void TablesTest::permissionKeyFile()
{
    const QString folder = qEnvironmentVariable("GRANARY_PROGRAM_BUILD_DIR");
    QVERIFY2(!folder.isEmpty(), "GRANARY_PROGRAM_BUILD_DIR is not set");
    QFile file(folder + u"/a_qxxx.dt"_s);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    // A failed check returns here, so the three bytes cut off below are known to be there.
    QVERIFY2(bytes.startsWith("\xEF\xBB\xBF"), "no UTF-8 byte-order mark");
    QString text = QString::fromUtf8(bytes.sliced(3));
    // Exactly one final newline is removed, otherwise split would add an empty last key. The file
    // is opened without text translation, so a carriage return at a line end would stay in the key
    // and fail the comparison.
    QVERIFY(text.endsWith(u'\n'));
    text.chop(1);
    QCOMPARE(text.split(u'\n'), granary::schema::permissionKeys());
}

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TablesTest)
#include "TablesTest.moc"
