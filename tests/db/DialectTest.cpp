// The statements that differ between the engines: the day picture table, the
// table-exists test, the quoting of an all-digit name, pictures as bytes.

#include "DatabaseTest.h"

#include "granary/db/Dialect.h"
#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QTest>

using namespace Qt::StringLiterals;
using granary::db::keyParam;
using granary::db::Query;
using granary::test::rows;
using Rows = QList<QStringList>;
namespace dialect = granary::db::dialect;

namespace {

// An all-digit table name, quoted inside statements but bound as a plain value in the lookups.
// Tests here create it and one first asserts that it is absent, so each needs a database without
// it.
const QString kDay = u"20261219"_s;

// Gives 4 + 256 + 5000 + 2 = 5262 bytes. The first zero byte is at index 4, so code that handled
// the picture as a C string would keep only four bytes.
QByteArray pictureBytes()
{
    // A JPEG start, every byte value, a NUL in the middle and a JPEG end.
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    bytes.append(QByteArray(5000, '\0'));
    bytes.append("\xFF\xD9", 2);
    return bytes;
}

} // namespace

// The tests work on m_db from the base class and take their SQL from the dialect functions for its
// engine, so the same expectations hold on every engine they run against.
class DialectTest : public granary::test::DatabaseTestBase {
    Q_OBJECT

private Q_SLOTS:
    void dayTableIsCreatedOnce();
    void dayTableLayout();
    void picturesAreBytes();
    void ticketKindsKeepTheirRows();
    void tableExistsIgnoresCase();
    void existingTableError();
    void quoteName_data();
    void quoteName();

private:
    bool dayTableExists()
    {
        return !rows(m_db->connection(), dialect::tableExistsSql(m_db->engine()), {kDay}).isEmpty();
    }
};

void DialectTest::dayTableIsCreatedOnce()
{
    // Two lookups are compared, this one for day tables and the general one in dayTableExists().
    // They must agree before and after the table is created.
    const QString exactly = dialect::dayPictureTableExistsSql(m_db->engine());
    QVERIFY(!dayTableExists());
    QVERIFY(rows(m_db->connection(), exactly, {kDay}).isEmpty());
    Query query(&m_db->connection());
    query.execute(dialect::createDayPictureTableSql(m_db->engine(), kDay), {}, false);
    QVERIFY(dayTableExists());
    // This lookup answers with the table's name as its only row, spelled as it was bound.
    QCOMPARE(rows(m_db->connection(), exactly, {kDay}), Rows{{kDay}});
    query.execute(u"insert into "_s + dialect::quoteName(kDay) + u"(CZMS, SJID) values ('收购', 1)"_s, {}, false);
    // A second opening that day (or another PC) leaves the table and its rows.
    query.execute(dialect::createDayPictureTableSql(m_db->engine(), kDay), {}, false);
    // A count of 1 shows that the repeated create statement neither failed nor replaced the table.
    QCOMPARE(rows(m_db->connection(), u"select count(*) from "_s + dialect::quoteName(kDay)), Rows{{u"1"_s}});
}

void DialectTest::dayTableLayout()
{
    Query query(&m_db->connection());
    query.execute(dialect::createDayPictureTableSql(m_db->engine(), kDay), {}, false);
    // The values are handed out in the order of the question marks across the whole batch, one to
    // each insert, and the result left to read is that of the closing select. Both rows carry SJID
    // 5, so SJID alone need not be unique.
    query.execute(u"insert into "_s + dialect::quoteName(kDay) + u"(CZMS, SJID) values ('收购', ?);"_s
                      + u"insert into "_s + dialect::quoteName(kDay) + u"(CZMS, SJID) values ('销售', ?);"_s
                      + u"select * from "_s + dialect::quoteName(kDay) + u" order by ID"_s,
                  {keyParam(u"5"_s), keyParam(u"5"_s)}, true);
    QStringList labels;
    // Labels are compared in upper case: their order is fixed, the engine's spelling of them is
    // not.
    for (int i = 0; i < query.fieldCount(); ++i)
        labels << query.fieldName(i).toUpper();
    QCOMPARE(labels, QStringList({u"CZMS"_s, u"SJID"_s, u"M1"_s, u"M2"_s, u"M3"_s, u"M4"_s, u"P1"_s, u"P2"_s, u"P3"_s,
                                  u"P4"_s, u"FK"_s, u"ID"_s}));
    // The identity starts at 1 and steps by 1.
    QCOMPARE(query.text(u"ID"_s), u"1"_s);
    query.next();
    QCOMPARE(query.text(u"ID"_s), u"2"_s);
    // A column that the insert did not name stays NULL, which is how a slot without a picture
    // looks.
    QVERIFY(query.isNull(u"m1"_s));
    // ID is the key: a picture store finds its row through it, and a row
    // cannot take another row's ID.
    QVERIFY_THROWS_EXCEPTION(granary::DbError, query.execute(u"insert into "_s + dialect::quoteName(kDay)
                                                                 + u"(CZMS, SJID, ID) values ('收购', 9, 1)"_s,
                                                             {}, false));
}

void DialectTest::picturesAreBytes()
{
    const QString table = dialect::quoteName(kDay);
    Query query(&m_db->connection());
    query.execute(dialect::createDayPictureTableSql(m_db->engine(), kDay), {}, false);
    // The row is inserted without pictures, which are then added by an update that finds it
    // through SJID and CZMS.
    query.execute(u"insert into "_s + table + u"(CZMS, SJID) values ('收购', ?)"_s, {keyParam(u"7"_s)}, false);
    // Column names as the callers spell them ("M1", "fk").
    query.execute(u"update "_s + table + u" set M1 = ?, fk = ? where SJID = ? and CZMS = '收购'"_s,
                  {pictureBytes(), QByteArray("\x00\x01", 2), keyParam(u"7"_s)}, false);
    query.execute(u"select * from "_s + table + u" where SJID = ? and CZMS = '收购'"_s, {keyParam(u"7"_s)}, true);
    QCOMPARE(query.recordCount(), 1);
    // Written as M1 and read as m1: field lookup ignores case as the statements do.
    QCOMPARE(query.bytes(u"m1"_s), pictureBytes());
    // The value starts with a zero byte, so its length has to be given; without it the literal
    // would count as empty.
    QCOMPARE(query.bytes(u"FK"_s), QByteArray("\x00\x01", 2));
    QVERIFY(query.isNull(u"p1"_s));
    // bytes() gives an empty array for NULL, so only isNull() tells a missing picture from an
    // empty one.
    QVERIFY(query.bytes(u"p1"_s).isEmpty());

    // A later capture into the same column replaces the picture.
    query.execute(u"update "_s + table + u" set m1 = ? where SJID = ?"_s, {QByteArray("new"), keyParam(u"7"_s)}, false);
    query.execute(u"select m1 from "_s + table + u" where SJID = ?"_s, {keyParam(u"7"_s)}, true);
    // Three bytes replace 5262, and nothing of the longer picture may remain behind them.
    QCOMPARE(query.bytes(u"M1"_s), QByteArray("new"));
}

void DialectTest::ticketKindsKeepTheirRows()
{
    const QString table = dialect::quoteName(kDay);
    Query query(&m_db->connection());
    query.execute(dialect::createDayPictureTableSql(m_db->engine(), kDay), {}, false);
    query.execute(u"insert into "_s + table + u"(CZMS, SJID) values ('收购', 3);"_s + u"insert into "_s + table
                      + u"(CZMS, SJID) values ('销售', 3)"_s,
                  {}, false);
    // Both rows have SJID 3, so the CZMS condition alone keeps the purchase row untouched. Without
    // it p2 would be set twice and the next select would return two rows.
    query.execute(u"update "_s + table + u" set p2 = ? where SJID = ? and CZMS = ?"_s,
                  {QByteArray("sale"), keyParam(u"3"_s), u"销售"_s}, false);
    QCOMPARE(rows(m_db->connection(), u"select CZMS, SJID from "_s + table + u" where p2 is not null"_s),
             Rows({{u"销售"_s, u"3"_s}}));
    QCOMPARE(rows(m_db->connection(), u"select count(*) from "_s + table + u" where CZMS = ? and SJID = ?"_s,
                  {u"收购"_s, keyParam(u"3"_s)}),
             Rows{{u"1"_s}});
    // An empty ticket key finds no row and raises nothing.
    QCOMPARE(rows(m_db->connection(), u"select * from "_s + table + u" where SJID = ?"_s, {keyParam(u""_s)}), Rows{});
}

void DialectTest::tableExistsIgnoresCase()
{
    const QString sql = dialect::tableExistsSql(m_db->engine());
    // Only the number of rows is compared, as the engine may return the name in its stored
    // spelling and not as it was asked for.
    QCOMPARE(rows(m_db->connection(), sql, {u"B_SLINFO"_s}).size(), 1);
    QCOMPARE(rows(m_db->connection(), sql, {u"b_slinfo"_s}).size(), 1);
    QCOMPARE(rows(m_db->connection(), sql, {u"nosuch"_s}).size(), 0);
}

void DialectTest::existingTableError()
{
    // The engine's own message when a table is created a second time (what
    // the other PC of a race sees), and a different failure for contrast.
    Query query(&m_db->connection());
    // A plain create, unlike createDayPictureTableSql(), which may run twice. Here the second run
    // has to fail to produce the message.
    const QString create = u"create table "_s + dialect::quoteName(kDay) + u" (x integer)"_s;
    query.execute(create, {}, false);
    QString exists;
    try {
        query.execute(create, {}, false);
    } catch (const granary::DbError &e) {
        exists = e.text();
    }
    QVERIFY2(dialect::isTableExistsError(exists), qPrintable(exists));

    QString other;
    try {
        query.execute(u"create table "_s + dialect::quoteName(u"t2"_s) + u" (x nosuchtype(("_s, {}, false);
    } catch (const granary::DbError &e) {
        other = e.text();
    }
    // An empty text would pass the next check without proving anything, so the statement must
    // really have failed.
    QVERIFY(!other.isEmpty());
    QVERIFY2(!dialect::isTableExistsError(other), qPrintable(other));
    // When two PostgreSQL sessions create the same table at once, the loser can get this catalog
    // key violation in place of "already exists". It must count as the same case. As a fixed text
    // it is checked on every engine.
    QVERIFY(dialect::isTableExistsError(
        u"ERROR: duplicate key value violates unique constraint \"pg_type_typname_nsp_index\" (23505)"_s));
}

void DialectTest::quoteName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("a day") << kDay << u"\"20261219\""_s;
    // An inner quote is doubled and the whole is wrapped, so a"b becomes "a""b".
    QTest::newRow("a quote inside") << u"a\"b"_s << u"\"a\"\"b\""_s;
}

void DialectTest::quoteName()
{
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    QCOMPARE(dialect::quoteName(name), quoted);
    Query query(&m_db->connection());
    // Uses the expected text from the data row, not the function's result, which proves that the
    // engine itself accepts this form as a name.
    query.execute(u"create table "_s + quoted + u" (v integer); insert into "_s + quoted + u" values (1)"_s, {}, false);
    QCOMPARE(rows(m_db->connection(), u"select v from "_s + quoted), Rows{{u"1"_s}});
}

QTEST_GUILESS_MAIN(DialectTest)
#include "DialectTest.moc"
