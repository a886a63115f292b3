// Connections that fail or break: each failure reaches the caller as a
// DbError with the engine's message, and nothing crashes.

#include "TestDatabase.h"

#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using granary::db::Connection;
using granary::db::ConnectionSettings;
using granary::db::Engine;
using granary::db::Query;
using granary::test::engineUnderTest;
using granary::test::rows;
using granary::test::TestDatabase;
using Rows = QList<QStringList>;

// Lets ConnectionSettings be held in a QVariant, and so in the "settings" column of
// openFailures_data(). The macro specialises a Qt template, so it stands outside the namespaces.
Q_DECLARE_METATYPE(granary::db::ConnectionSettings)

namespace {

// An empty result means that the open succeeded. Callers use it both ways: openFailures() looks
// for a message, awkwardCharactersInSettings() also expects none for the right password. The
// connection is local and ends with the call.
QString openError(const ConnectionSettings &settings)
{
    Connection connection;
    try {
        connection.open(settings);
    } catch (const granary::DbError &e) {
        // A failed open must leave the connection closed. If it does not, this text takes the
        // place of the engine's message, and since it matches none of the expected fragments the
        // calling test fails.
        if (connection.isOpen())
            return u"(the connection stayed open)"_s;
        return e.text();
    }
    return {};
}

// Empty when the statement ran. The query belongs to the caller, who goes on to check isOpen() or
// read fields, so its state after the failure is part of what is tested.
QString executeError(Query &query, const QString &sql)
{
    try {
        query.execute(sql, {}, true);
    } catch (const granary::DbError &e) {
        return e.text();
    }
    return {};
}

} // namespace

// The slots share only m_folder. No test may put a TAVK_KORB.db directly into it, because
// openFailures() takes such a file as proof that a failed open created one; the test that needs a
// real file makes its own subfolder.
class ConnectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openFailures_data();
    void openFailures();
    void serverWithPort_data();
    void serverWithPort();
    void awkwardCharactersInSettings();
    void missingTable();
    void queryWithoutConnection();
    void droppedConnection();
    void anotherPcSeesOnlyWhatWasKept();

private:
    QTemporaryDir m_folder;
};

void ConnectionTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QFile notADatabase(m_folder.filePath(u"NOTADB.db"_s));
    QVERIFY(notADatabase.open(QIODevice::WriteOnly));
    // The content matters: SQLite accepts a zero-length file as a new database, so an empty file
    // would open without an error. The bytes reach the disk when the QFile goes out of scope,
    // before the first open.
    notADatabase.write(QByteArray(2048, 'x'));
}

// SQLite gets its own rows and returns early. Each server row copies settings that work and spoils
// one field, so the failure can have only that cause. The English fragments match only while the
// server and client library report in English.
void ConnectionTest::openFailures_data()
{
    QTest::addColumn<ConnectionSettings>("settings");
    QTest::addColumn<QString>("message");

    if (engineUnderTest() == Engine::SQLite) {
        const auto sqlite = [](const QString &folder, const QString &database) {
            return ConnectionSettings{Engine::SQLite, folder, {}, {}, database};
        };
        QTest::newRow("missing database file")
            << sqlite(m_folder.path(), u"TAVK_KORB"_s) << u"unable to open database file"_s;
        QTest::newRow("missing folder") << sqlite(m_folder.filePath(u"nosuch"_s), u"TAVK_KORB"_s)
                                        << u"unable to open database file"_s;
        QTest::newRow("a file that is not a database")
            << sqlite(m_folder.path(), u"NOTADB"_s) << u"file is not a database"_s;
        return;
    }
    const ConnectionSettings server = TestDatabase::postgresServerSettings();
    ConnectionSettings wrongPassword = server;
    wrongPassword.password = u"wrong-password"_s;
    QTest::newRow("wrong password") << wrongPassword << u"password authentication failed"_s;
    ConnectionSettings wrongUser = server;
    wrongUser.user = u"nosuch_user"_s;
    // Just the name is expected, because PostgreSQL words the refusal of an unknown role
    // differently depending on the authentication method.
    QTest::newRow("unknown user") << wrongUser << u"nosuch_user"_s;
    ConnectionSettings closedPort = server;
    // The port travels inside the server text. The row relies on nothing listening on port 1 of
    // this machine.
    closedPort.server = u"127.0.0.1:1"_s;
    QTest::newRow("closed port") << closedPort << u"Connection refused"_s;
    ConnectionSettings missingDatabase = server;
    missingDatabase.database = u"tavk_korb_nosuch"_s;
    QTest::newRow("missing database") << missingDatabase << u"does not exist"_s;
    ConnectionSettings badPort = server;
    badPort.server = u"127.0.0.1:abc"_s;
    QTest::newRow("a port that is not a number") << badPort << u"端口无效"_s;
}

void ConnectionTest::openFailures()
{
    QFETCH(ConnectionSettings, settings);
    QFETCH(QString, message);

    const QString error = openError(settings);
    QVERIFY2(error.contains(message, Qt::CaseInsensitive), qPrintable(error));
    // Every string contains the empty string, so rows without a password, such as the SQLite ones,
    // have to be exempted or they would fail here.
    QVERIFY2(!error.contains(settings.password) || settings.password.isEmpty(), "the message shows the password");
    // SQLite by default creates a missing file when it opens one, which would turn a mistyped
    // folder or name into an empty database.
    if (settings.engine == Engine::SQLite)
        QVERIFY2(!QFile::exists(m_folder.filePath(u"TAVK_KORB.db"_s)), "an empty database file was created");
}

void ConnectionTest::serverWithPort_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("host:port") << u":"_s;
    QTest::newRow("host,port") << u","_s;
}

void ConnectionTest::serverWithPort()
{
    if (engineUnderTest() == Engine::SQLite)
        QSKIP("the server address names a folder for SQLite");
    QFETCH(QString, separator);
    ConnectionSettings settings = TestDatabase::postgresServerSettings();
    // Host and port are joined by the row's separator, so host h and port 5432 give "h:5432" or
    // "h,5432". Both spellings must reach the same server.
    settings.server =
        qEnvironmentVariable("GRANARY_TEST_PG_HOST") + separator + qEnvironmentVariable("GRANARY_TEST_PG_PORT");
    Connection connection;
    connection.open(settings);
    QVERIFY(connection.isOpen());
    QCOMPARE(rows(connection, u"select 1 as v"_s), Rows{{u"1"_s}});
}

void ConnectionTest::awkwardCharactersInSettings()
{
    if (engineUnderTest() == Engine::SQLite) {
        // A folder whose name would mean something in a file URI.
        const QString folder = m_folder.filePath(u"粮库 数据?#%20"_s);
        QVERIFY(QDir().mkpath(folder));
        // The file has to exist before the open, since a missing one is an error. Left empty, it
        // counts as a new database.
        QFile file(folder + u"/TAVK_KORB.db"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Connection connection;
        connection.open({Engine::SQLite, folder, {}, {}, u"TAVK_KORB"_s});
        Query query(&connection);
        query.execute(u"create table t (v integer); insert into t values (1)"_s, {}, false);
        connection.close();
        // The size is read after the close. A file still empty here would mean that the table went
        // to some other path, for instance one cut off at the '?'.
        QVERIFY(QFileInfo(file).size() > 0);
        // A single entry also shows that the close left no side files of the write-ahead log
        // behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"TAVK_KORB.db"_s});
        return;
    }
    // A password with quotes, a backslash, blanks and what looks like another
    // connection keyword is passed as one value.
    const QString role = u"granary_quirky_%1"_s.arg(QCoreApplication::applicationPid());
    const QString password = u"it's \\ x' dbname='postgres"_s;
    Connection admin;
    admin.open(TestDatabase::postgresServerSettings());
    Query query(&admin);
    query.execute(u"DROP ROLE IF EXISTS "_s + role, {}, false);
    // CREATE ROLE takes no bound parameters, so the password is written as an SQL literal with its
    // quotes doubled: it's becomes it''s.
    QString literal = password;
    literal.replace(u'\'', u"''"_s);
    query.execute(u"CREATE ROLE "_s + role + u" LOGIN PASSWORD '"_s + literal + u"'"_s, {}, false);
    ConnectionSettings settings = TestDatabase::postgresServerSettings();
    settings.user = role;
    settings.password = password;
    const QString error = openError(settings);
    // Put unescaped between quotes, this would read as password 'x' followed by a dbname setting.
    // It must be refused as one wrong password.
    settings.password = u"x' dbname='postgres"_s;
    const QString injected = openError(settings);
    // The role goes before the checks, because a failing QVERIFY2 returns at once and would leave
    // it on the server.
    query.execute(u"DROP ROLE "_s + role, {}, false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(injected.contains(u"password authentication failed"_s), qPrintable(injected));
}

void ConnectionTest::missingTable()
{
    TestDatabase db;
    Query query(&db.connection());
    const QString error = executeError(query, u"select * from nosuch_table where ID = 1"_s);
    QVERIFY2(error.contains(u"nosuch_table"_s), qPrintable(error));
    // The engine's words, not an echo of the statement.
    QVERIFY2(!error.contains(u"LINE 1"_s) && !error.contains(u"EXECUTE"_s), qPrintable(error));
    // A failed statement leaves no result open, so a caller cannot read rows of an earlier one by
    // mistake.
    QVERIFY(!query.isOpen());
}

void ConnectionTest::queryWithoutConnection()
{
    Query unbound;
    // Both a query bound to nothing and one on a connection that was not opened must raise
    // DbError. Only the presence of a text is checked, as no engine took part.
    QVERIFY(!executeError(unbound, u"select 1 as v"_s).isEmpty());

    Connection closed;
    Query onClosed(&closed);
    QVERIFY(!executeError(onClosed, u"select 1 as v"_s).isEmpty());
}

void ConnectionTest::droppedConnection()
{
    TestDatabase db;
    Connection connection;
    connection.open(db.settings());
    Query query(&connection);
    query.execute(u"select 姓名 from a_czyh"_s, {}, true);

    if (connection.engine() == Engine::PostgreSQL) {
        // The server ends the session, as when it restarts or the network drops.
        Query admin(&db.connection());
        // Ends every other session on this database, including the one under test. Leaving out
        // pg_backend_pid() keeps the session that runs the statement alive.
        admin.execute(u"select pg_terminate_backend(pid) from pg_stat_activity "
                      u"where datname = current_database() and pid <> pg_backend_pid()"_s,
                      {}, true);
    } else {
        connection.close();
    }
    // The result already read stays readable.
    QCOMPARE(query.text(u"姓名"_s), u"admin"_s);
    // The first statement after the break reports the loss instead of being repeated silently, and
    // it discards the old result.
    QVERIFY(!executeError(query, u"select 姓名 from a_czyh"_s).isEmpty());
    QVERIFY(!query.isOpen());
    if (connection.engine() == Engine::PostgreSQL) {
        // The server ended it: the next action opens it again and runs.
        QCOMPARE(executeError(query, u"update a_fmsz set LF = 1; select LF from a_fmsz"_s), QString());
        QCOMPARE(query.text(u"LF"_s), u"1"_s);
    } else {
        // The program closed it: it stays closed.
        QVERIFY(!executeError(query, u"update a_fmsz set LF = 1; select LF from a_fmsz"_s).isEmpty());
        QVERIFY(!query.isOpen());
    }

    // Opening again brings the connection back.
    connection.open(db.settings());
    query.execute(u"select LF from a_fmsz"_s, {}, true);
    // PostgreSQL ran the update above after reopening, so LF is 1. On SQLite the update was
    // refused and the seeded 0 remains.
    QCOMPARE(query.text(u"LF"_s), connection.engine() == Engine::PostgreSQL ? u"1"_s : u"0"_s);
}

void ConnectionTest::anotherPcSeesOnlyWhatWasKept()
{
    TestDatabase db;
    Connection otherPc;
    otherPc.open(db.settings());

    Query query(&db.connection());
    query.execute(u"update a_fmsz set LF = 8"_s, {}, false);
    QCOMPARE(rows(otherPc, u"select LF from a_fmsz"_s), Rows{{u"8"_s}});
    // The first statement of the batch is valid and the second fails. The other connection must
    // still read TP as 0, so the batch is undone as a whole.
    QVERIFY(!executeError(query, u"update a_fmsz set TP = 9; select nosuch from a_fmsz"_s).isEmpty());
    QCOMPARE(rows(otherPc, u"select TP from a_fmsz"_s), Rows{{u"0"_s}});
    otherPc.close();
}

QTEST_GUILESS_MAIN(ConnectionTest)
#include "ConnectionTest.moc"
