// What the database layer does about the faults of a shared database: sums
// and differences that read the same on both engines, values that one engine
// would keep and the other refuse, a database that does not answer, and a
// connection lost under a running program.

#include "DatabaseTest.h"

#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using granary::db::Connection;
using granary::db::Engine;
using granary::db::Query;
using granary::test::rows;
using Rows = QList<QStringList>;

namespace {

// The expected messages say "1 秒" and the limits on elapsed time are multiples of this value, so
// changing it means changing those texts as well.
constexpr int kTimeoutMs = 1000;

// Turns the outcome of a statement into a text that can be compared: an empty string means that it
// ran, anything else is the message of the DbError. Exceptions of other types pass through and
// fail the test.
QString executeError(Query &query, const QString &sql, const QVariantList &params = {}, bool open = false)
{
    try {
        query.execute(sql, params, open);
    } catch (const granary::DbError &e) {
        return e.text();
    }
    return {};
}

// n rows of one value, by one statement that reads the same on both engines.
QString repeatedRows(const QString &table, const QString &column, int n, const QString &value)
{
    // The counter starts at 1 and recurses while i < n, so n = 300 gives i = 1 to 300 and as many
    // rows. The value goes into the SQL text without quotes, so it has to be a literal such as
    // -1523.47.
    return u"with recursive n(i) as (select 1 union all select i + 1 from n where i < %3) "
           u"insert into %1(%2) select %4 from n"_s.arg(table, column)
               .arg(n)
               .arg(value);
}

} // namespace

// Qt Test finds the tests through the private slots: a slot named x_data supplies the rows for x.
// A test declared outside that section would not be run.
class FaultsTest : public granary::test::DatabaseTestBase {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test function, so the variable is already set when the tests
    // below open connections of their own.
    void initTestCase() { qputenv("GRANARY_DB_TIMEOUT_MS", QByteArray::number(kTimeoutMs)); }

    void sumsAndDifferences_data();
    void sumsAndDifferences();
    void valuesNoEngineMayKeepDifferently_data();
    void valuesNoEngineMayKeepDifferently();
    void lockHeldByAnotherPc();
    void serverThatDoesNotAnswer();
    void lostConnectionIsOpenedAgainOnce();
};

// Each row holds a script that fills a table, a select that gives one value, and the exact text
// expected for it. Most decimals here have no exact binary form, so plain double arithmetic could
// leave a visible remainder.
void FaultsTest::sumsAndDifferences_data()
{
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expected");

    // 300 × 1523.47 is exactly 457041.00, and the text drops the zero decimals.
    QTest::newRow("300 payments of 1523.47") << repeatedRows(u"b_fkinfo"_s, u"付款金额"_s, 300, u"1523.47"_s)
                                             << u"select sum(付款金额) from b_fkinfo"_s << u"457041"_s;
    QTest::newRow("300 amounts of 0.0001") << repeatedRows(u"b_fkinfo"_s, u"付款金额"_s, 300, u"0.0001"_s)
                                           << u"select sum(付款金额) from b_fkinfo"_s << u"0.03"_s;
    QTest::newRow("payments and their revocations")
        << repeatedRows(u"b_fkinfo"_s, u"付款金额"_s, 7, u"1523.47"_s) + u';'
               + repeatedRows(u"b_fkinfo"_s, u"付款金额"_s, 7, u"-1523.47"_s)
        << u"select sum(付款金额) from b_fkinfo"_s << u"0"_s;
    // 1000 × 999999999.9999 = 999999999999.9, which takes thirteen significant digits, so rounding
    // to fewer would show.
    QTest::newRow("a thousand weights near 10^9") << repeatedRows(u"b_slinfo"_s, u"净重"_s, 1000, u"999999999.9999"_s)
                                                  << u"select sum(净重) from b_slinfo"_s << u"999999999999.9"_s;
    // The subtraction cancels the large leading digits: 457041 - 457040.99 leaves 0.01, so an
    // error in the sum weighs far more here than in the sum alone.
    QTest::newRow("a sum inside an expression") << repeatedRows(u"b_fkinfo"_s, u"付款金额"_s, 300, u"1523.47"_s)
                                                << u"select sum(付款金额) - 457040.99 from b_fkinfo"_s << u"0.01"_s;
    // SQL gives NULL, not 0, for a sum over no rows, and NULL reads as an empty text.
    QTest::newRow("no rows") << u"delete from b_fkinfo"_s << u"select sum(付款金额) from b_fkinfo"_s << QString();
    QTest::newRow("integers stay integers")
        << repeatedRows(u"b_fkinfo"_s, u"FKID"_s, 300, u"7"_s) << u"select sum(FKID) from b_fkinfo"_s << u"2100"_s;
    QTest::newRow("a net weight") << u"insert into b_slinfo(毛重, 皮重) values ('10000.3', '10000.1')"_s
                                  << u"select 毛重 - 皮重 from b_slinfo"_s << u"0.2"_s;
    // Doubles near 10^9 lie about 0.00000012 apart, so a raw subtraction gives roughly 0.19999993.
    // Only a result rounded to fewer decimals reads 0.2.
    QTest::newRow("a net weight near 10^9")
        << u"insert into b_slinfo(毛重, 皮重) values ('1000000000.3', '1000000000.1')"_s
        << u"select 毛重 - 皮重 from b_slinfo"_s << u"0.2"_s;
    QTest::newRow("four decimals near 10^9")
        << u"insert into b_slinfo(毛重, 皮重) values ('999999999.9999', '0.0001')"_s
        << u"select 毛重 - 皮重 from b_slinfo"_s << u"999999999.9998"_s;
    // Handed 10000, paid out 9999.99, handed back 0.01: owes nothing.
    QTest::newRow("what a cashier still owes")
        << u"insert into d_fkhz(姓名, 发款金额, 已付金额, 实缴金额) values ('甲', '10000', '9999.99', '0.01');"
           u"update d_fkhz set 应缴金额 = 发款金额 - 已付金额"_s
        << u"select 未缴金额 from d_fkhz"_s << u"0"_s;
    // The first cashier owes 10000 - 9999.99 - 0 = 0.01 and the second 0.3 - 0.1 - 0 = 0.2,
    // together 0.21. The script never writes 未缴金额, so the database itself has to derive it.
    QTest::newRow("the sum of what cashiers owe")
        << u"insert into d_fkhz(姓名, 发款金额, 已付金额, 实缴金额) values ('甲', '10000', '9999.99', '0');"
           u"insert into d_fkhz(姓名, 发款金额, 已付金额, 实缴金额) values ('乙', '0.3', '0.1', '0');"
           u"update d_fkhz set 应缴金额 = 发款金额 - 已付金额"_s
        << u"select sum(未缴金额) from d_fkhz"_s << u"0.21"_s;
}

void FaultsTest::sumsAndDifferences()
{
    QFETCH(QString, fill);
    QFETCH(QString, select);
    QFETCH(QString, expected);
    Query query(&m_db->connection());
    query.execute(fill, {}, false);
    // The comparison is between texts, so 0.20 or 0.1999999 would fail where 0.2 is expected. The
    // sums also need tables that hold nothing from an earlier data row.
    QCOMPARE(rows(m_db->connection(), select), Rows{{expected}});
}

void FaultsTest::valuesNoEngineMayKeepDifferently_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error"); // empty: kept

    const QString notFinite = u"不是有限的数值"_s;
    QTest::newRow("NaN") << u"单价"_s << QVariant(u"NaN"_s) << notFinite;
    QTest::newRow("nan with blanks") << u"毛重"_s << QVariant(u" nan "_s) << notFinite;
    QTest::newRow("Infinity") << u"应付金额"_s << QVariant(u"Infinity"_s) << notFinite;
    QTest::newRow("-inf") << u"实付金额"_s << QVariant(u"-inf"_s) << notFinite;
    QTest::newRow("+Infinity") << u"单价"_s << QVariant(u"+Infinity"_s) << notFinite;
    // These two rows bind real doubles, where the rows above bind words that an engine could read
    // as numbers.
    QTest::newRow("a double NaN") << u"单价"_s << QVariant(qQNaN()) << notFinite;
    QTest::newRow("a double infinity") << u"毛重"_s << QVariant(qInf()) << notFinite;
    // The literal carries its length, so the NUL does not cut the name short and all three
    // characters reach the statement.
    QTest::newRow("NUL in a name") << u"姓名"_s << QVariant(u"张\u0000三"_s) << u"空字符"_s;
    QTest::newRow("NUL alone") << u"备注"_s << QVariant(QString(QChar(u'\0'))) << u"空字符"_s;
    QTest::newRow("a price") << u"单价"_s << QVariant(u"1.5"_s) << QString();
    // The refusal is for a value that is the word as a whole; a longer text containing those
    // letters is kept.
    QTest::newRow("a name that merely contains nan") << u"姓名"_s << QVariant(u"Nancy"_s) << QString();
}

void FaultsTest::valuesNoEngineMayKeepDifferently()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, error);
    // Of the columns tested, only 备注 is looked up in b_fkinfo. A data row for a column of another
    // table needs this choice extended.
    const QString table = column == u"备注"_s ? u"b_fkinfo"_s : u"b_slinfo"_s;
    Query query(&m_db->connection());
    // The first insert is harmless and serves as a witness: a kept value leaves two rows, while a
    // refusal has to leave none, not one.
    const QString failure = executeError(
        query, u"insert into %1(序号) values (1); insert into %1(%2) values (?)"_s.arg(table, column), {value});
    if (error.isEmpty()) {
        QCOMPARE(failure, QString());
        QCOMPARE(rows(m_db->connection(), u"select count(*) from "_s + table), Rows{{u"2"_s}});
    } else {
        QVERIFY2(failure.contains(error), qPrintable(failure));
        // Refused before anything of the batch ran.
        QCOMPARE(rows(m_db->connection(), u"select count(*) from "_s + table), Rows{{u"0"_s}});
    }
}

// Another PC holds a write lock and does not let go: the batch gives up
// after the time-out with a message that says so, and nothing of it stays.
void FaultsTest::lockHeldByAnotherPc()
{
    Connection otherPc;
    otherPc.open(m_db->settings());
    // A plain QSqlQuery keeps the transaction open from one call to the next, until the ROLLBACK
    // below.
    QSqlQuery hold(otherPc.database());
    if (m_db->engine() == Engine::SQLite) {
        // IMMEDIATE takes the write lock at once; a plain BEGIN in SQLite would lock nothing
        // before its first write.
        QVERIFY(hold.exec(u"BEGIN IMMEDIATE"_s));
    } else {
        QVERIFY(hold.exec(u"BEGIN"_s));
        // Only b_slinfo is locked, so on PostgreSQL the insert into a_fmsz goes through and the
        // batch stops at its second statement. That gives the later check for a leftover row its
        // meaning.
        QVERIFY(hold.exec(u"LOCK TABLE b_slinfo IN EXCLUSIVE MODE"_s));
    }

    Query query(&m_db->connection());
    QElapsedTimer clock;
    clock.start();
    const QString failure =
        executeError(query, u"insert into a_fmsz(LF, TP) values (5, 5); update b_slinfo set 毛重 = '1'"_s);
    QVERIFY2(failure.startsWith(u"数据库在 1 秒内没有应答，操作没有完成"_s), qPrintable(failure));
    QVERIFY2(clock.elapsed() < 4 * kTimeoutMs, qPrintable(QString::number(clock.elapsed())));
    // The lock has to go before the batch is run again, or the second run would time out too.
    QVERIFY(hold.exec(u"ROLLBACK"_s));
    hold.finish();

    QCOMPARE(rows(m_db->connection(), u"select count(*) from a_fmsz where LF = 5"_s), Rows{{u"0"_s}});
    // Once the lock is gone, the same batch runs.
    query.execute(u"insert into a_fmsz(LF, TP) values (5, 5); update b_slinfo set 毛重 = '1'"_s, {}, false);
    QCOMPARE(rows(m_db->connection(), u"select count(*) from a_fmsz where LF = 5"_s), Rows{{u"1"_s}});
    otherPc.close();
}

// A server whose backend stops answering (suspended, or a network that
// swallows every packet) does not hold the screen: the statement ends after
// the time-out, and the next one runs on a new connection.
void FaultsTest::serverThatDoesNotAnswer()
{
    if (m_db->engine() != Engine::PostgreSQL)
        QSKIP("SQLite has no server");
    // A separate connection, so that the process suspended below is not the one serving m_db.
    Connection connection;
    connection.open(m_db->settings());
    Query query(&connection);
    query.execute(u"select pg_backend_pid() as pid"_s, {}, true);
    const pid_t backend = pid_t(query.asInteger(u"pid"_s));
    // The signal fails when the test may not signal that process, for instance because the server
    // runs under another user. The test is then skipped, not failed.
    if (::kill(backend, SIGSTOP) != 0)
        QSKIP("the test cannot suspend the server's processes");
    // A failing QVERIFY returns from the function at once; the guard still wakes the process then,
    // so it is not left suspended.
    const auto resume = qScopeGuard([backend] { ::kill(backend, SIGCONT); });

    QElapsedTimer clock;
    clock.start();
    const QString failure = executeError(query, u"update a_fmsz set LF = 7; select LF from a_fmsz"_s, {}, true);
    QVERIFY2(failure.startsWith(u"数据库在 1 秒内没有应答"_s), qPrintable(failure));
    QVERIFY2(clock.elapsed() < 3 * kTimeoutMs + 2000, qPrintable(QString::number(clock.elapsed())));
    ::kill(backend, SIGCONT);

    query.execute(u"select pg_backend_pid() as pid, LF from a_fmsz"_s, {}, true);
    // A different process number proves that the statement ran on a new connection, not on the old
    // one after it woke.
    QVERIFY(query.asInteger(u"pid"_s) != backend);
    // The suspended batch was never committed.
    QCOMPARE(query.text(u"LF"_s), u"0"_s);
    connection.close();
}

// After a server restart the action that failed is reported; the next one
// opens the connection again with the same settings and runs.
void FaultsTest::lostConnectionIsOpenedAgainOnce()
{
    if (m_db->engine() != Engine::PostgreSQL)
        QSKIP("an SQLite file has no connection to lose");
    Connection connection;
    connection.open(m_db->settings());
    Query query(&connection);
    query.execute(u"select LF from a_fmsz"_s, {}, true);
    Query admin(&m_db->connection());
    // Ends the other sessions of this database, the one of `connection` among them. Excluding
    // pg_backend_pid() spares the session that sends the command.
    admin.execute(u"select pg_terminate_backend(pid) from pg_stat_activity "
                  u"where datname = current_database() and pid <> pg_backend_pid()"_s,
                  {}, true);

    // The increment would betray a silent repeat: if the failed update were run again unasked, LF
    // would read 1 at the next check instead of 0.
    const QString lost = executeError(query, u"update a_fmsz set LF = LF + 1"_s);
    // The wording of this error is not fixed by the test, which only asks that there is one, so
    // the text is logged for reading.
    qInfo() << lost;
    QVERIFY(!lost.isEmpty());
    QCOMPARE(rows(m_db->connection(), u"select LF from a_fmsz"_s), Rows{{u"0"_s}});
    QCOMPARE(executeError(query, u"update a_fmsz set LF = LF + 1"_s), QString());
    QCOMPARE(rows(m_db->connection(), u"select LF from a_fmsz"_s), Rows{{u"1"_s}});

    connection.close();
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(FaultsTest)
#include "FaultsTest.moc"
