// Reading a result: labels spelt as the select list spells them, fields by
// name without regard to case, the text form of every kind of value, and
// integer keys from their text.

#include "DatabaseTest.h"

#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QTest>

using namespace Qt::StringLiterals;
using granary::db::keyParam;
using granary::db::Query;
using granary::test::rows;
using Rows = QList<QStringList>;

// The expectations rest on rows that the test database starts with: a user in a_czyh with ID 1 and
// the name admin, a row in a_fmsz whose LF is 0, and eight rows in a_zcxx.
class ReadTest : public granary::test::DatabaseTestBase {
    Q_OBJECT

private Q_SLOTS:
    void labels_data();
    void labels();
    void starKeepsTheEngineNames();
    void fieldsByNameIgnoreCase();
    void unknownFieldIsAnError();
    void steppingThroughRows();
    void fieldText_data();
    void fieldText();
    void rowByRow();
    void longReadCallsBackAndKeepsTheConnection();
    void computedNumbers();
    void numbersBeyondADouble_data();
    void numbersBeyondADouble();
    void timesAreNotShifted();
    void keyParam_data();
    void keyParam();
    void integers();
};

// PostgreSQL folds unquoted names to lower case, so a select of ID comes back from the server as
// id. The expected labels follow the statement instead, which is why the same column appears here
// as ID, id and Id.
void ReadTest::labels_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("upper-case key") << u"select ID, 姓名 from a_czyh"_s << QStringList{u"ID"_s, u"姓名"_s};
    QTest::newRow("lower-case key") << u"select 姓名, id from a_czyh"_s << QStringList{u"姓名"_s, u"id"_s};
    QTest::newRow("mixed case") << u"select Id, lf, TP from a_czyh, a_fmsz"_s << QStringList{u"Id"_s, u"lf"_s, u"TP"_s};
    QTest::newRow("a Latin and Chinese name")
        << u"select IP地址,通道 from a_sxt order by id"_s << QStringList{u"IP地址"_s, u"通道"_s};
    // The qualifier is not part of the label: a.姓名 reads 姓名, while a.ID takes its alias Key.
    QTest::newRow("qualified names and an alias")
        << u"select a.ID as Key, a.姓名 from a_czyh a"_s << QStringList{u"Key"_s, u"姓名"_s};
    // The alias follows the closing bracket of sum(...) directly, and the names after it are
    // separated by commas without blanks. Both have to be split correctly for five labels to come
    // out.
    QTest::newRow("an alias without AS")
        << u"select 序号, sum(付款金额) 销账金额,付款人,销账,付款日期 from b_fkinfo where 销账='未销账' "
           u"group by 序号,付款人,销账,付款日期 order by 付款日期"_s
        << QStringList{u"序号"_s, u"销账金额"_s, u"付款人"_s, u"销账"_s, u"付款日期"_s};
    // The quotes are dropped but the blank and the capitals inside them stay. The unquoted MaxId
    // keeps its capitals too.
    QTest::newRow("a quoted alias keeps its spelling")
        << u"select count(*) as \"Total Count\", max(ID) as MaxId from a_czyh"_s
        << QStringList{u"Total Count"_s, u"MaxId"_s};
    QTest::newRow("distinct") << u"select distinct 项目 from a_zcxx"_s << QStringList{u"项目"_s};
    // The labels belong to the select that ends the batch, not to the update before it.
    QTest::newRow("the list select of a batch")
        << u"update a_fmsz set LF = LF; select LF,TP from a_fmsz"_s << QStringList{u"LF"_s, u"TP"_s};
    // The from inside the brackets must not end the select list: the second label, 姓名, comes after
    // it.
    QTest::newRow("a subquery in the list")
        << u"select (select count(*) from a_zcxx) as N, 姓名 from a_czyh"_s << QStringList{u"N"_s, u"姓名"_s};
}

void ReadTest::labels()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);

    Query query(&m_db->connection());
    query.execute(sql, {}, true);
    QStringList labels;
    for (int i = 0; i < query.fieldCount(); ++i)
        labels << query.fieldName(i);
    QCOMPARE(labels, expected);
}

void ReadTest::starKeepsTheEngineNames()
{
    Query query(&m_db->connection());
    query.execute(u"select * from a_fmsz"_s, {}, true);
    QCOMPARE(query.fieldCount(), 2);
    // A star spells no names, so the labels are those the engine reports, and their case may
    // differ between engines. The test therefore compares them in upper case.
    QCOMPARE(query.fieldName(0).toUpper(), u"LF"_s);
    QCOMPARE(query.fieldName(1).toUpper(), u"TP"_s);
    QCOMPARE(query.text(u"lf"_s), u"0"_s);
}

void ReadTest::fieldsByNameIgnoreCase()
{
    Query query(&m_db->connection());
    query.execute(u"select ID, 姓名, 序号 as IP地址 from a_czyh"_s, {}, true);
    QCOMPARE(query.text(u"id"_s), u"1"_s);
    QCOMPARE(query.text(u"Id"_s), query.text(u"ID"_s));
    // Ignoring case also has to work for a name that mixes Latin and Chinese characters: ip地址
    // finds the alias IP地址 at index 2.
    QCOMPARE(query.fieldIndex(u"ip地址"_s), 2);
    QCOMPARE(query.text(u"姓名"_s), u"admin"_s);
    QVERIFY(query.isNull(u"IP地址"_s));
}

void ReadTest::unknownFieldIsAnError()
{
    Query query(&m_db->connection());
    query.execute(u"select 姓名 from a_czyh"_s, {}, true);
    // Asking for the index of an unknown name is a harmless question answered with -1. Asking for
    // its text throws, as does an index past the last column, here 5 in a result of one column.
    QCOMPARE(query.fieldIndex(u"密码"_s), -1);
    QVERIFY_THROWS_EXCEPTION(granary::DbError, query.text(u"密码"_s));
    QVERIFY_THROWS_EXCEPTION(granary::DbError, query.text(5));
}

void ReadTest::steppingThroughRows()
{
    Query query(&m_db->connection());
    query.execute(u"select 项目 from a_zcxx order by 项目"_s, {}, true);
    // The count is known before any stepping.
    QCOMPARE(query.recordCount(), 8);
    QStringList items;
    for (; !query.eof(); query.next())
        items << query.text(u"项目"_s);
    QCOMPARE(items.size(), 8);
    QVERIFY(query.eof());
    query.next(); // stepping past the end stays at the end
    QVERIFY(query.eof());
    QCOMPARE(query.text(0), QString()); // no current row: empty
    // Returning to the first row after the end works because execute holds the result; the same
    // text is read again.
    query.first();
    QCOMPARE(query.text(0), items.first());

    // An empty result is at its end from the start but still knows its columns, so reading a known
    // name gives an empty text and does not throw.
    query.execute(u"select 项目 from a_zcxx where 项目 = 'none'"_s, {}, true);
    QCOMPARE(query.recordCount(), 0);
    QVERIFY(query.eof());
    QCOMPARE(query.text(u"项目"_s), QString());
}

// Each row stores one value through a bound parameter and gives the text that has to come back.
// Numbers lose their trailing zeros, text columns are left as they are, and a time of midnight is
// dropped.
void ReadTest::fieldText_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a whole number") << u"b_slinfo"_s << u"毛重"_s << QVariant(u"30000"_s) << u"30000"_s;
    QTest::newRow("trailing zeros dropped") << u"b_slinfo"_s << u"毛重"_s << QVariant(u"30000.00"_s) << u"30000"_s;
    QTest::newRow("two decimals") << u"b_slinfo"_s << u"单价"_s << QVariant(u"2.680"_s) << u"2.68"_s;
    QTest::newRow("one decimal") << u"b_slinfo"_s << u"皮重"_s << QVariant(u"15000.5"_s) << u"15000.5"_s;
    QTest::newRow("a negative amount") << u"d_fkinfo"_s << u"金额"_s << QVariant(u"-12.50"_s) << u"-12.5"_s;
    QTest::newRow("zero") << u"b_slinfo"_s << u"实付金额"_s << QVariant(u"0.00"_s) << u"0"_s;
    QTest::newRow("a number bound as a double") << u"b_slinfo"_s << u"单价"_s << QVariant(1.3375) << u"1.3375"_s;
    // Ten digits before the point and five after it make fifteen, the number of significant
    // decimal digits that a double can carry without loss.
    QTest::newRow("fifteen significant digits")
        << u"b_fkinfo"_s << u"付款金额"_s << QVariant(u"1234567890.12345"_s) << u"1234567890.12345"_s;
    QTest::newRow("an integer column") << u"b_fkinfo"_s << u"FKID"_s << QVariant(u"42"_s) << u"42"_s;
    QTest::newRow("NULL") << u"b_slinfo"_s << u"毛重"_s << QVariant() << QString();
    // The same digits in a number column would read 12.5; here the column holds text, so the zero
    // has to stay.
    QTest::newRow("a text column keeps the text as typed")
        << u"b_slinfo"_s << u"水分"_s << QVariant(u"12.50"_s) << u"12.50"_s;
    // NULL and an empty text both read as an empty string, so text alone cannot tell them apart;
    // isNull is the way to ask for NULL.
    QTest::newRow("an empty text stays empty") << u"b_slinfo"_s << u"电话"_s << QVariant(u""_s) << QString();
    QTest::newRow("a day") << u"b_slinfo"_s << u"日期"_s << QVariant(u"2026-01-05"_s) << u"2026-01-05"_s;
    QTest::newRow("a day at midnight") << u"b_fkinfo"_s << u"付款日期"_s << QVariant(u"2026-12-31 00:00:00"_s)
                                       << u"2026-12-31"_s;
    QTest::newRow("a time of day") << u"c_slingo"_s << u"销售日期"_s << QVariant(u"2026-01-05 08:09:10"_s)
                                   << u"2026-01-05 08:09:10"_s;
    QTest::newRow("a QDateTime value") << u"d_fkinfo"_s << u"日期"_s
                                       << QVariant(QDateTime(QDate(2026, 1, 5), QTime(14, 30, 5)))
                                       << u"2026-01-05 14:30:05"_s;
    QTest::newRow("a QDate value") << u"b_slinfo"_s << u"日期"_s << QVariant(QDate(2026, 2, 28)) << u"2026-02-28"_s;
}

void ReadTest::fieldText()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);

    Query query(&m_db->connection());
    query.execute(u"insert into %1(%2) values (?)"_s.arg(table, column), {stored}, false);
    query.execute(u"select %2 from %1"_s.arg(table, column), {}, true);
    QCOMPARE(query.text(column), expected);
    QCOMPARE(query.text(0), expected);

    // Read row by row, the same text, by index and by name.
    QStringList streamed;
    // The condition 1 = ? is true for the bound 1 and is there to send a parameter through this
    // path too. The column is selected twice, so one copy can be read by index and the other by
    // its label, in another case.
    const int read = query.executeRowByRow(u"select %2, %2 as again from %1 where 1 = ?"_s.arg(table, column), {1},
                                           [&] { streamed << query.rowText(0).toString() << query.text(u"AGAIN"_s); });
    QCOMPARE(read, 1);
    QCOMPARE(streamed, QStringList({expected, expected}));
    // A row-by-row read leaves no open result behind, not even the one that the execute before it
    // had opened.
    QVERIFY(!query.isOpen());
}

void ReadTest::rowByRow()
{
    Query query(&m_db->connection());
    // Row C gets no weights, so what is computed from them is NULL. The other rows give decimals
    // that doubles cannot hold exactly.
    query.execute(u"insert into b_slinfo(收购单号, 毛重, 皮重) values ('A', '0.1', '0.2');"
                  u"insert into b_slinfo(收购单号, 毛重, 皮重) values ('B', '10000.3', '10000.1');"
                  u"insert into b_slinfo(收购单号) values ('C')"_s,
                  {}, false);
    // The rows and texts that the held read gives, labels spelt as selected.
    query.execute(u"update b_slinfo set 日期 = ? where 收购单号 = 'A'"_s, {u"2026-03-01 08:30:05"_s}, false);
    query.execute(u"update b_slinfo set 日期 = ? where 收购单号 = 'B'"_s, {u"2026-03-02"_s}, false);
    // One column for each kind of result: a renamed text, a sum, a difference, a quotient, a date,
    // a comparison and a subquery. Ordering by ID keeps A, B and C in the order of their inserts
    // for both reads.
    const QString sql = u"select 收购单号 as Nr, 毛重 + 皮重, 毛重 - 皮重, 皮重 / 3, 日期, 毛重 > 1, "
                        u"(select count(*) from b_slinfo) from b_slinfo where 收购单号 <> ? order by ID"_s;
    query.execute(sql, {u"X"_s}, true);
    Rows held;
    // Both reads collect their rows with this one function, so a difference between them comes
    // from the reading and not from the test.
    const auto texts = [&] {
        QStringList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << query.text(i);
        return row;
    };
    for (; !query.eof(); query.next())
        held << texts();
    Rows streamed;
    QStringList labels;
    const int read = query.executeRowByRow(sql, {u"X"_s}, [&] {
        // The label is taken inside the callback because the result is closed once the read
        // returns.
        if (labels.isEmpty())
            labels << query.fieldName(0);
        streamed << texts();
        QCOMPARE(query.text(u"nr"_s), streamed.last().first());
    });
    QCOMPARE(read, 3);
    QCOMPARE(labels, QStringList{u"Nr"_s});
    QCOMPARE(streamed, held);
    // Skips the label and the three computed weights. 毛重 > 1 is false for 0.1 and has to read 0 on
    // both engines, although PostgreSQL has a boolean type of its own.
    QCOMPARE(streamed[0].mid(4), (QStringList{u"2026-03-01 08:30:05"_s, u"0"_s, u"3"_s}));
    // 10000.3 + 10000.1 = 20000.4, the difference is 0.2, and 10000.1 / 3 = 3333.36666... is
    // rounded to six decimals as 3333.366667.
    QCOMPARE(streamed[1],
             (QStringList{u"B"_s, u"20000.4"_s, u"0.2"_s, u"3333.366667"_s, u"2026-03-02"_s, u"1"_s, u"3"_s}));
    // A comparison with NULL is itself NULL, so even 毛重 > 1 reads empty here and not 0. The
    // subquery does not depend on the weights and still counts three rows.
    QCOMPARE(streamed[2], (QStringList{u"C"_s, {}, {}, {}, {}, {}, u"3"_s}));

    // Nothing but one select, and the engine's errors, reach the caller.
    const auto none = [] {};
    QVERIFY_THROWS_EXCEPTION(granary::DbError, query.executeRowByRow(u"delete from b_slinfo"_s, {}, none));
    QVERIFY_THROWS_EXCEPTION(granary::DbError,
                             query.executeRowByRow(u"select 1 from a_fmsz; select 2 from a_fmsz"_s, {}, none));
    QVERIFY_THROWS_EXCEPTION(granary::DbError, query.executeRowByRow(u"select nothere from b_slinfo"_s, {}, none));
    // The statement has a placeholder but is given no value for it.
    QVERIFY_THROWS_EXCEPTION(granary::DbError, query.executeRowByRow(u"select ? from b_slinfo"_s, {}, none));
    // An exception thrown by the caller's own callback also ends the read and reaches the caller.
    QVERIFY_THROWS_EXCEPTION(granary::DbError, query.executeRowByRow(u"select 1 from b_slinfo"_s, {},
                                                                     [] { throw granary::DbError(u"stopped"_s); }));
    // A row the server cannot compute, possibly after rows already handed on
    // (SQLite divides by zero into NULL): the error reaches the caller.
    if (m_db->connection().engine() == granary::db::Engine::PostgreSQL) {
        int before = 0;
        QVERIFY_THROWS_EXCEPTION(granary::DbError,
                                 query.executeRowByRow(u"select 10 / (3 - ID) from b_slinfo"_s, {}, [&] { ++before; }));
        QVERIFY(before <= 2);
    }
    QVERIFY(!query.isOpen());
    // The connection goes on after every one of them.
    QCOMPARE(rows(m_db->connection(), u"select count(*) from b_slinfo"_s), Rows({{u"3"_s}}));
}

// While a long read works (before its first row: a sort of many rows) the
// caller is called back, so the window can show that it is working; a
// statement of the same connection that an event handler starts meanwhile,
// from that callback or between rows, is refused and the read goes on.
void ReadTest::longReadCallsBackAndKeepsTheConnection()
{
    Query query(&m_db->connection());
    // The 600 rows are joined with themselves below, which makes 600 × 600 = 360000 rows.
    query.execute(u"create table t_n (i integer); "
                  u"insert into t_n with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
                  u"select i from n"_s,
                  {}, false);
    Query other(&m_db->connection());
    // The sort key is computed, so the server has to produce and sort all the rows before it can
    // send the first. That creates the wait this test needs.
    const QString sql = u"select a.i * 1000 + b.i from t_n a, t_n b order by (a.i + b.i) % 1000, a.i desc"_s;
    int waits = 0;
    // Starts at -1 so that a read without a wait cannot pass for one whose first wait came before
    // any row.
    int rowsBeforeFirstWait = -1;
    // Hides the helper function rows() within this test.
    int rows = 0;
    QStringList refused;
    // The refusal is caught here because an exception that left the callback would end the outer
    // read.
    const auto nested = [&] {
        try {
            other.execute(u"select 1"_s, {}, true);
        } catch (const granary::DbError &error) {
            refused << error.text();
        }
    };
    // The first callback runs for each row, the second while the read is waiting. Each tries the
    // nested statement only the first time it is called, hence two refusals in all.
    const int read = query.executeRowByRow(
        sql, {},
        [&] {
            if (rows++ == 0)
                nested();
        },
        [&] {
            if (waits++ == 0) {
                rowsBeforeFirstWait = rows;
                nested();
            }
        });
    QCOMPARE(read, 360000);
    QVERIFY(waits > 0);
    QCOMPARE(rowsBeforeFirstWait, 0);
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused.first(), u"数据库连接正在执行另一条查询，请稍候再试"_s);
    // Once the read is over the connection takes statements again.
    other.execute(u"select 1"_s, {}, true);
    QCOMPARE(other.text(0), u"1"_s);
}

void ReadTest::computedNumbers()
{
    // Plain doubles would give 0.30000000000000004 for 0.1 + 0.2. The quotient 0.2 / 3 = 0.0666...
    // is cut to six decimals and rounded up at the last one.
    const Rows computed = rows(m_db->connection(), u"insert into b_slinfo(毛重, 皮重) values ('0.1', '0.2');"
                                                   u"select 毛重 + 皮重, 毛重 * 3, 皮重 / 3 from b_slinfo"_s);
    // Six decimals at most, on both engines alike.
    QCOMPARE(computed, Rows({{u"0.3"_s, u"0.3"_s, u"0.066667"_s}}));
}

void ReadTest::numbersBeyondADouble_data()
{
    // Values an old database or another program may hold: PostgreSQL's
    // numeric keeps them exactly, where a double overflows or underflows.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1e400") << u"1e400"_s << u"1e+400"_s;
    QTest::newRow("-1e400") << u"-1e400"_s << u"-1e+400"_s;
    QTest::newRow("1e-400") << u"1e-400"_s << u"0"_s;
    QTest::newRow("-1e-400") << u"-1e-400"_s << u"0"_s;
    // The value is 1.2345678901234567890e419. Fifteen digits end at ...345, and the next digit, 6,
    // rounds that up to ...346.
    QTest::newRow("fifteen digits of a huge one") << u"12345678901234567890e400"_s << u"1.23456789012346e+419"_s;
    // Sixteen nines do not fit into fifteen digits. Rounding turns 9.999999999999999e415 into
    // 10e415, which has to be written as 1e+416.
    QTest::newRow("rounding carries into the exponent") << u"9999999999999999e400"_s << u"1e+416"_s;
    // 25 followed by 399 zeros is 2.5e400; the decimals are far below the fifteenth digit and
    // vanish.
    QTest::newRow("huge with decimals") << u"-25"_s + QString(399, u'0') + u".75"_s << u"-2.5e+400"_s;
}

void ReadTest::numbersBeyondADouble()
{
    if (m_db->connection().engine() != granary::db::Engine::PostgreSQL)
        QSKIP("a SQLite number is a double");
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    Query query(&m_db->connection());
    // The value travels as text and is cast by the server, so it never passes through a double on
    // its way in.
    query.execute(u"insert into b_slinfo(单价) values (cast(? as numeric))"_s, {stored}, false);
    // The plain column and the computed one have to give the same text, so the multiplication by 1
    // must not change how the number is read.
    query.execute(u"select 单价, 单价 * 1 as 复算 from b_slinfo"_s, {}, true);
    QCOMPARE(query.text(u"单价"_s), expected);
    QCOMPARE(query.text(u"复算"_s), expected);

    // The statistics' row-by-row read gives the same texts.
    QStringList streamed;
    query.executeRowByRow(u"select 单价, 单价 * 1 as 复算 from b_slinfo"_s, {},
                          [&] { streamed << query.text(u"单价"_s) << query.text(u"复算"_s); });
    QCOMPARE(streamed, QStringList({expected, expected}));
}

void ReadTest::timesAreNotShifted()
{
    // The program runs in a zone away from UTC; what was written is read.
    const QByteArray zone = qgetenv("TZ");
    // Shanghai is eight hours ahead of UTC. If 23:30 on 30 June were taken for UTC and converted,
    // it would read 07:30 on 1 July.
    qputenv("TZ", "Asia/Shanghai");
    const Rows times = rows(m_db->connection(), u"insert into d_fkinfo(日期) values ('2026-06-30 23:30:00');"
                                                u"insert into d_fkinfo(日期) values ('2026-07-01 00:00:00');"
                                                u"select 日期 from d_fkinfo order by 日期"_s);
    // The zone is put back before the comparison because a failing QCOMPARE returns at once and
    // would leave the changed zone to the tests that follow.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    QCOMPARE(times, Rows({{u"2026-06-30 23:30:00"_s}, {u"2026-07-01"_s}}));
}

// A text counts as a key only if it is a whole number once the blanks around it are removed.
// Anything else, 1.5 included, becomes a null parameter and not an error.
void ReadTest::keyParam_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<qlonglong>("key");

    QTest::newRow("a key") << u"12"_s << false << 12LL;
    QTest::newRow("blanks around") << u" 7 "_s << false << 7LL;
    QTest::newRow("empty") << u""_s << true << 0LL;
    QTest::newRow("not a number") << u"abc"_s << true << 0LL;
    QTest::newRow("a decimal") << u"1.5"_s << true << 0LL;
}

void ReadTest::keyParam()
{
    QFETCH(QString, text);
    QFETCH(bool, isNull);
    QFETCH(qlonglong, key);

    // The full name is needed because within this class keyParam means the test function itself.
    const QVariant param = granary::db::keyParam(text);
    QCOMPARE(param.isNull(), isNull);
    if (!isNull)
        QCOMPARE(param.toLongLong(), key);
    // Whatever the text, the statement runs; only a real key finds a row.
    const Rows found = rows(m_db->connection(), u"select 姓名 from a_czyh where ID = ?"_s, {param});
    // ID = NULL is never true in SQL, so a null parameter finds no row; key 1 would find the user
    // admin.
    QCOMPARE(found.size(), !isNull && key == 1 ? 1 : 0);
}

void ReadTest::integers()
{
    Query query(&m_db->connection());
    // The update runs first in the same batch, so the select already sees 12 and -3. Joining
    // a_czyh adds its ID to the row.
    query.execute(u"update a_fmsz set LF = 12, TP = -3; select LF, TP, ID from a_fmsz, a_czyh"_s, {}, true);
    QCOMPARE(query.asInteger(u"LF"_s), 12);
    QCOMPARE(query.asInteger(u"tp"_s), -3);
    QCOMPARE(query.asInteger(u"id"_s), 1);
    query.execute(u"select 姓名, 序号 from a_czyh"_s, {}, true);
    // A text that is no number and a NULL both give 0 without an error, so a caller that must tell
    // them from a real 0 has to look at text or isNull.
    QCOMPARE(query.asInteger(u"姓名"_s), 0);
    QCOMPARE(query.asInteger(u"序号"_s), 0);
}

QTEST_GUILESS_MAIN(ReadTest)
#include "ReadTest.moc"
