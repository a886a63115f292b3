// The setup program, run as an operator runs it, on the engine under test:
// the database with its seed rows, the connection in the settings file, the
// refusal to touch an existing database, and the generated admin password.

#include "TestDatabase.h"
#include "TestProgramFolder.h"

#include "granary/db/Connection.h"
#include "granary/db/Dialect.h"
#include "granary/db/Query.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/platform/IniFile.h"
#include "granary/schema/Schema.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace granary;
using db::Engine;

namespace {

// Starts the built setup program as a child process and judges it from outside: by its exit code,
// its output, the database it made and the settings file it wrote. For each test and data row,
// init() makes fresh folders, a database name and a role name. runSetup() puts the engine's
// arguments in front of the test's and run() returns what the process did. The helpers then look
// into the database, the server and the folders on their own connections. Expected exit codes are
// 0 for done, 1 for a failure, 2 for a refused command line and 3 for a database that already
// exists.
struct Outcome {
    // Stays -1 when the program crashes or does not finish in time, which equals none of the codes
    // 0 to 3 that the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

// Joins the fields of a row with '|', so a whole row compares as one string, such as
// "1219-001|张三|发号". A caller that splits the row again relies on values without that character.
QStringList rowsOf(db::Connection &connection, const QString &sql)
{
    db::Query query(&connection);
    RunSql(query, sql, {}, true);
    QStringList rows;
    // After opening, the query already stands on its first row, so the loop tests for the end
    // first and moves on last. An empty result gives an empty list.
    for (; !query.eof(); query.next()) {
        QStringList fields;
        for (int i = 0; i < query.fieldCount(); ++i)
            fields << query.text(i);
        rows << fields.join(u'|');
    }
    return rows;
}

} // namespace

// Qt Test calls initTestCase() once, then init() and cleanup() around each test and each data row,
// so no test builds on the database of another. A _data function runs before init(): it may use
// what initTestCase() set, but the names and folders are not yet those of the coming test.
class DbSetupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_engine = test::engineUnderTest();
        // An unset variable gives an empty path, which QDir takes as the current folder. If the
        // program is not found, the check below fails here and Qt Test runs none of the tests.
        m_program = QDir(qEnvironmentVariable("GRANARY_PROGRAM_BUILD_DIR")).filePath(u"granary-dbsetup"_s);
        QVERIFY2(QFile::exists(m_program), qPrintable(u"the setup program is missing: "_s + m_program));
        // The throw-away server of the test run; missing, the test fails.
        if (m_engine == Engine::PostgreSQL)
            m_pg = test::TestDatabase::postgresServerSettings();
    }

    void init()
    {
        m_folder = std::make_unique<test::TestProgramFolder>();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid() && m_work->isValid());
        static int counter = 0;
        // PostgreSQL tests share one server, so process id and counter keep the names apart: the
        // fourth test of process 812 gets TAVK_KORB_t812_4. On SQLite each test has its own data
        // folder and a fixed name is enough; the counter is then not raised.
        m_database = m_engine == Engine::SQLite
                         ? u"TAVK_KORB"_s
                         : u"TAVK_KORB_t%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(++counter);
        // Must follow the line above, which raises the counter, so that database and role carry
        // the same number. SQLite runs never pass this name on.
        m_role = u"tavk_korb_t%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(counter);
        writeFile(u"admin.pw"_s, "depot-Admin1\n");
        // The apostrophe would end an SQL string literal early, so each PostgreSQL run with this
        // file also exercises the quoting of the role's password.
        writeFile(u"role.pw"_s, "Role-pw-" + QByteArray::number(counter) + "'x\n");
        writeFile(u"db.pw"_s, m_pg ? m_pg->password.toUtf8() + '\n' : QByteArray());
    }

    void cleanup()
    {
        // The database goes first, because PostgreSQL refuses to drop a role that still owns one.
        // This runs after a failed test too, so both steps must cope with a database or role that
        // was never made.
        if (m_engine == Engine::PostgreSQL) {
            dropDatabase();
            dropRole();
        }
        m_work.reset();
        m_folder.reset();
    }

    void createsDatabaseWithSeedRows()
    {
        const Outcome outcome =
            runSetup({u"--admin-password-file"_s, m_work->filePath(u"admin.pw"_s), u"--organisation"_s, u"穗川粮库"_s});
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
        QVERIFY(!outcome.out.contains(u"depot-Admin1"_s)); // a given password is not shown

        db::Connection connection;
        connection.open(databaseSettings());
        const QStringList operators = rowsOf(connection, u"select 姓名, 密码, 权限 from a_czyh"_s);
        QCOMPARE(operators.size(), 1);
        const QStringList admin = operators.first().split(u'|');
        QCOMPARE(admin.at(0), u"admin"_s);
        QVERIFY(admin.at(1).startsWith(u"$argon2id$"_s));
        const PasswordCheck check = CheckPasswordHash(u"depot-Admin1"_s, admin.at(1));
        QVERIFY(check.matches);
        QVERIFY(!check.needsRestore);
        QVERIFY(!CheckPasswordHash(u"depot-admin1"_s, admin.at(1)).matches);
        QCOMPARE(admin.at(2), ComposePermissionText(schema::permissionKeys()));
        // The comparison above takes its expected text from the schema's own key list, so a key
        // missing from that list would go unnoticed. These keys are spelled out to catch that.
        for (const QString &key : {u"新增操作员"_s, u"修改操作员"_s, u"称量毛重"_s, u"称量毛重(销售)"_s, u"手录称重"_s})
            QVERIFY2(HasPermission(admin.at(2), key), qPrintable(key));

        QCOMPARE(rowsOf(connection, u"select 内容 from a_zcxx where 项目 = '注册单位'"_s), QStringList{u"穗川粮库"_s});
        // These counts are tied to the seed rows: a setting added to the seeds needs a new number
        // here.
        QCOMPARE(rowsOf(connection, u"select count(*) from a_zcxx"_s), QStringList{u"8"_s});
        QCOMPARE(rowsOf(connection, u"select count(*) from a_fmsz"_s), QStringList{u"1"_s});
        // Closed before the folders are searched: on SQLite leftovers() reports every file beside
        // the database, so a side file of an open connection would count as one.
        connection.close();
        QVERIFY(leftovers().isEmpty());
    }

    void writesTheConnectionTheHostUses()
    {
        // An earlier connection and a camera section of the file.
        m_folder->writeSettingsLines({"[DLINFO]", "IP=" + ScrambleIniValue(u"old-server"_s), "PROVIDER=PGSQL", "",
                                      "[TDA]", "IP=10.0.0.5", "PW=camera"});
        const Outcome outcome = runSetup({u"--admin-password-file"_s, m_work->filePath(u"admin.pw"_s)});
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));

        const IniFile ini(SettingsFilePath());
        // Address and user are stored scrambled, the password in a protected form of its own and
        // PROVIDER as plain text, so each is read back in its own way. The password is stored
        // protected on SQLite too, where the value inside is empty.
        const QString server = UnscrambleIniValue(ini.readRaw(u"DLINFO"_s, u"IP"_s));
        const QString user = UnscrambleIniValue(ini.readRaw(u"DLINFO"_s, u"US"_s));
        const QByteArray storedPassword = ini.readRaw(u"DLINFO"_s, u"PW"_s);
        QVERIFY(IsProtectedIniValue(storedPassword));
        const UnprotectedValue password = UnprotectIniValue(QString::fromLatin1(storedPassword));
        QVERIFY(password.wasProtected);
        QCOMPARE(ini.readString(u"DLINFO"_s, u"PROVIDER"_s), db::providerName(m_engine));
        if (m_engine == Engine::SQLite) {
            // For SQLite the server entry holds the folder of the database file. It has to be
            // absolute, or it would mean another place for a program started from another working
            // folder.
            QCOMPARE(server, dataFolder());
            QVERIFY(QDir::isAbsolutePath(server));
            QCOMPARE(user, QString());
            QCOMPARE(password.value, QString());
        } else {
            QCOMPARE(server, m_pg->server);
            // The stored user is the role given with --role, not the administrator whom --user
            // named for the setup run.
            QCOMPARE(user, m_role);
            QCOMPARE(password.value, rolePassword());
        }
        // The camera section stays as it was.
        QCOMPARE(ini.readRaw(u"TDA"_s, u"IP"_s), QByteArray("10.0.0.5"));
        QCOMPARE(ini.readRaw(u"TDA"_s, u"PW"_s), QByteArray("camera"));

        // The host connects with exactly these values.
        db::ConnectionSettings settings;
        settings.engine = db::engineFromProvider(ini.readString(u"DLINFO"_s, u"PROVIDER"_s));
        settings.server = server;
        settings.user = user;
        settings.password = password.value;
        // The name is set by the test and not read from the file; the other values come from the
        // file.
        settings.database = m_database;
        db::Connection connection;
        connection.open(settings);
        QCOMPARE(rowsOf(connection, u"select 内容 from a_zcxx where 项目 = '结算方式'"_s).size(), 1);
    }

    void refusesAnExistingDatabase()
    {
        const QStringList arguments = {u"--admin-password-file"_s, m_work->filePath(u"admin.pw"_s), u"--organisation"_s,
                                       u"新单位"_s};
        QCOMPARE(runSetup(arguments).exitCode, 0);
        {
            db::Connection connection;
            connection.open(databaseSettings());
            db::Query query(&connection);
            // Marks the first run's database: as long as this text is read back, the database is
            // the old one, and 新单位 shows that it was replaced.
            RunSql(query, u"update a_zcxx set 内容 = ? where 项目 = '注册单位'"_s, {u"operator data"_s});
        }
        const QByteArray settingsBefore = m_folder->settingsFileBytes();

        // On PostgreSQL the role exists by now as well, and without --existing-role that alone
        // would end with exit code 1. Code 3 shows that the existing database is what gets
        // reported.
        const Outcome refused = runSetup(arguments);
        QCOMPARE(refused.exitCode, 3);
        QVERIFY2(refused.err.contains(u"already exists"_s) && refused.err.contains(u"--force"_s),
                 qPrintable(refused.err));
        QCOMPARE(organisation(), u"operator data"_s);
        QCOMPARE(m_folder->settingsFileBytes(), settingsBefore);

        // The first run left its role behind, so --force by itself is not enough on PostgreSQL;
        // takeTheRole() adds the option that accepts it.
        const Outcome replaced = runSetup(arguments + QStringList{u"--force"_s} + takeTheRole());
        QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.err));
        QVERIFY(replaced.out.contains(u"Replaced"_s));
        QCOMPARE(organisation(), u"新单位"_s);
        QVERIFY(leftovers().isEmpty());
    }

    void generatesAnAdminPasswordAndShowsItOnce()
    {
        const Outcome outcome = runSetup({});
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
        // The multiline option lets ^ and $ match at each line, so the password is found wherever
        // its line stands in the output. The captured text ends at the first white space.
        static const QRegularExpression line(u"^Initial password of operator admin: (\\S+)$"_s,
                                             QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(outcome.out);
        QVERIFY2(match.hasMatch(), qPrintable(outcome.out));
        const QString password = match.captured(1);
        QVERIFY(password.size() >= 12);
        // Both streams are counted together, so a second showing in an error or progress message
        // would fail the test as well.
        QCOMPARE(QString(outcome.out + outcome.err).count(password), 1);

        db::Connection connection;
        connection.open(databaseSettings());
        const QStringList stored = rowsOf(connection, u"select 密码 from a_czyh where 姓名 = 'admin'"_s);
        QCOMPARE(stored.size(), 1);
        QVERIFY(!stored.first().contains(password));
        QVERIFY(CheckPasswordHash(password, stored.first()).matches);

        // Another run makes another password.
        connection.close();
        // The database and, on PostgreSQL, the role of the first run are still there, so the
        // second run needs both options. The connection is closed beforehand because this run
        // replaces the database.
        const Outcome again = runSetup(QStringList{u"--force"_s} + takeTheRole());
        QVERIFY(line.match(again.out).captured(1) != password);
    }

    void refusesBadCommandLines_data()
    {
        // runSetup() puts these arguments after the usual ones, so an option such as --database
        // stands twice on the command line, with the row's value last.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown engine") << QStringList{u"--engine"_s, u"mssql"_s};
        QTest::newRow("unknown option") << QStringList{u"--colour"_s};
        // The name ends up inside a quoted SQL identifier on PostgreSQL and in a file name on
        // SQLite. This row and the next try both, on either engine.
        QTest::newRow("database name with SQL") << QStringList{u"--database"_s, u"x\"; drop database postgres; --"_s};
        QTest::newRow("database name with a path") << QStringList{u"--database"_s, u"../TAVK_KORB"_s};
        QTest::newRow("two admin passwords")
            << QStringList{u"--admin-password"_s, u"a"_s, u"--admin-password-file"_s, u"f"_s};
        QTest::newRow("blank admin password") << QStringList{u"--admin-password"_s, u"   "_s};
        // For --upgrade runSetup() leaves the role options out, so the refusal here and in the
        // next row comes from the pair of options in the row.
        QTest::newRow("upgrade that replaces") << QStringList{u"--upgrade"_s, u"--force"_s};
        QTest::newRow("upgrade with an organisation") << QStringList{u"--upgrade"_s, u"--organisation"_s, u"x"_s};
        QTest::newRow("role name with SQL") << QStringList{u"--role"_s, u"x\" superuser; --"_s};
        // m_pg can be used here because initTestCase() has set it. SQLite has no administrator, so
        // a fixed name stands in, and exit code 2 is expected there too.
        QTest::newRow("role that is the administrator") << QStringList{u"--role"_s, m_pg ? m_pg->user : u"granary"_s};
    }
    void refusesBadCommandLines()
    {
        QFETCH(QStringList, arguments);
        const Outcome outcome = runSetup(arguments);
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY(!outcome.err.isEmpty());
        QVERIFY(!m_folder->settingsFileExists());
        QVERIFY(!databaseExists());
    }

    // Calls run() directly, so the command line holds just the options given here. On SQLite that
    // is a server name; on PostgreSQL a user without the server, password and role options that
    // runSetup() would add.
    void engineOptionsAreChecked()
    {
        // Options of the other engine are refused rather than ignored.
        const Outcome outcome = m_engine == Engine::SQLite
                                    ? run({u"--engine"_s, u"sqlite"_s, u"--server"_s, u"db-host"_s})
                                    : run({u"--engine"_s, u"pgsql"_s, u"--user"_s, m_pg->user});
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY(!m_folder->settingsFileExists());
    }

    void failureLeavesNothingBehind()
    {
        // The settings file cannot be written: a folder stands in its place.
        QVERIFY(QDir().mkpath(m_folder->settingsFilePath()));
        const Outcome outcome = runSetup({u"--admin-password-file"_s, m_work->filePath(u"admin.pw"_s)});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(u"a_info.ini"_s), qPrintable(outcome.err));
        // The settings file is written after the database is in place, so a failure at that point
        // has to take the finished database away again.
        QVERIFY(!databaseExists());
        QVERIFY(leftovers().isEmpty());
        QDir(m_folder->settingsFilePath()).removeRecursively();
    }

    void upgradesADatabaseOfThePreviousSchema()
    {
        // A database as the setup program made it before schema versions,
        // with a ticket the depot issued.
        {
            db::Connection connection;
            // The tables are made over the administrator's connection, the same account that
            // --upgrade uses later, since runSetup() passes no role for an upgrade.
            connection.open(createEmptyDatabase());
            schema::createTablesAtVersion(connection, 0);
            schema::insertSeeds(connection, test::defaultSeedOptions());
            db::Query query(&connection);
            RunSql(query, u"insert into b_slinfo (收购单号, 姓名, 日期, 状态, 毛重) values (?, ?, ?, ?, ?)"_s,
                   {u"1219-001"_s, u"张三"_s, u"2026-12-19 08:30:00"_s, status::kGross, u"35120"_s});
        }
        const QString tickets = u"select 收购单号, 姓名, 日期, 状态, 毛重, ID from b_slinfo"_s;
        const QString version = QString::number(schema::currentVersion());

        const Outcome outcome = runSetup({u"--upgrade"_s});
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
        QVERIFY2(outcome.out.contains(u"from schema version 0 to "_s + version), qPrintable(outcome.out));
        QVERIFY(!m_folder->settingsFileExists());
        {
            db::Connection connection;
            connection.open(databaseSettings());
            QCOMPARE(schema::databaseVersion(connection), schema::currentVersion());
            // The row comes back as it was inserted: the weight given as text reads as 35120 and,
            // as the first ticket, it has ID 1.
            QCOMPARE(rowsOf(connection, tickets), QStringList{u"1219-001|张三|2026-12-19 08:30:00|称毛重|35120|1"_s});
            QCOMPARE(rowsOf(connection, u"select count(*) from a_czyh"_s), QStringList{u"1"_s});
        }

        const Outcome again = runSetup({u"--upgrade"_s});
        // A database that is already current counts as success, so running the upgrade twice ends
        // with 0 both times.
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY2(again.out.contains(u"nothing was changed"_s), qPrintable(again.out));
        QVERIFY(leftovers().isEmpty());
    }

    void upgradeOfAMissingDatabaseIsRefused()
    {
        const Outcome outcome = runSetup({u"--upgrade"_s});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(u"does not exist"_s), qPrintable(outcome.err));
        // Opening a missing SQLite file normally creates it, so an upgrade that merely tried to
        // connect would leave an empty database to be found here.
        QVERIFY(!databaseExists());
        QVERIFY(!m_folder->settingsFileExists());
    }

    void wrongDatabasePasswordIsReported()
    {
        if (m_engine != Engine::PostgreSQL)
            QSKIP("SQLite has no password");
        // Replaces the file that init() wrote; serverArguments() passes its path, so the run now
        // logs in with this text.
        writeFile(u"db.pw"_s, "not-the-password\n");
        const Outcome outcome = runSetup({u"--admin-password-file"_s, m_work->filePath(u"admin.pw"_s)});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(u"password"_s), qPrintable(outcome.err));
        QVERIFY(!m_folder->settingsFileExists());
    }

    void storesItsOwnRoleNotTheAdministrator()
    {
        if (m_engine != Engine::PostgreSQL)
            QSKIP("SQLite has no database accounts");
        // No role password given: one is generated, shown once and stored.
        const Outcome outcome = run(serverArguments() + QStringList{u"--role"_s, m_role});
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
        // The role name goes into the pattern unescaped, which works because it consists of
        // letters, digits and underscores.
        const QRegularExpression line(u"^Password of database role "_s + m_role + u": (\\S+)$"_s,
                                      QRegularExpression::MultilineOption);
        const QString generated = line.match(outcome.out).captured(1);
        QVERIFY2(generated.size() >= 16, qPrintable(outcome.out));
        QVERIFY(!QString(outcome.out + outcome.err).contains(m_pg->password));

        const IniFile ini(SettingsFilePath());
        db::ConnectionSettings stored;
        stored.engine = Engine::PostgreSQL;
        stored.server = UnscrambleIniValue(ini.readRaw(u"DLINFO"_s, u"IP"_s));
        stored.user = UnscrambleIniValue(ini.readRaw(u"DLINFO"_s, u"US"_s));
        stored.password = UnprotectIniValue(QString::fromLatin1(ini.readRaw(u"DLINFO"_s, u"PW"_s))).value;
        stored.database = m_database;
        QCOMPARE(stored.user, m_role);
        QCOMPARE(stored.password, generated);
        // The administrator's account is nowhere in the file.
        const QByteArray file = m_folder->settingsFileBytes();
        // The user is looked for both in the scrambled form that the US entry uses and in plain
        // text.
        QVERIFY(!file.contains(ScrambleIniValue(m_pg->user)));
        QVERIFY(!file.contains(m_pg->user.toUtf8()));
        QVERIFY(!file.contains(m_pg->password.toUtf8()));

        {
            db::Connection admin;
            QSqlQuery query(maintenance(admin));
            // One row answers both questions: what the role may do and, through the inner select,
            // who owns the database. The database name is bound first because its placeholder
            // comes first. A missing role gives no row, and next() fails the check.
            query.prepare(u"select rolsuper, rolcreatedb, rolcreaterole, rolcanlogin, "
                          u"(select pg_get_userbyid(datdba) from pg_database where datname = ?) from pg_roles "
                          u"where rolname = ?"_s);
            query.addBindValue(m_database);
            query.addBindValue(m_role);
            QVERIFY2(query.exec() && query.next(), qPrintable(query.lastError().text()));
            QCOMPARE(query.value(0).toBool(), false);
            QCOMPARE(query.value(1).toBool(), false);
            QCOMPARE(query.value(2).toBool(), false);
            QCOMPARE(query.value(3).toBool(), true);
            QCOMPARE(query.value(4).toString(), m_role);
        }

        // The programs' connection works on its own tables and nothing more.
        db::Connection connection;
        connection.open(stored);
        // Counts the tables of the schema that belong to somebody else. Zero means that the role
        // owns them all and needs no grants from the administrator.
        QCOMPARE(rowsOf(connection, u"select count(*) from pg_tables where schemaname = current_schema() "
                                    u"and tableowner <> current_user"_s),
                 QStringList{u"0"_s});
        db::Query query(&connection);
        RunSql(query, u"insert into b_slinfo (收购单号, 姓名, 日期, 状态) values (?, ?, ?, ?)"_s,
               {u"1219-001"_s, u"张三"_s, u"2026-12-19"_s, u"发号"_s});
        QCOMPARE(rowsOf(connection, u"select 收购单号, 姓名, 状态 from b_slinfo"_s),
                 QStringList{u"1219-001|张三|发号"_s});
        // A plain QSqlQuery returns false for a refused statement, so the two expected refusals
        // need no exception handling.
        QSqlQuery create(connection.database());
        QVERIFY(!create.exec(u"CREATE DATABASE \"%1_x\""_s.arg(m_database)));
        QVERIFY(!create.exec(u"CREATE ROLE \"%1_x\""_s.arg(m_role)));
    }

    void refusesARoleItMustNotStore_data()
    {
        QTest::addColumn<QString>("rights"); // of the role made beforehand; empty: none made
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("exists, not to be taken") << u"LOGIN"_s << QStringList{} << u"already exists"_s;
        // The option to take the role is given in this row and the next two, so the refusal must
        // come from the role's rights and not from its being there already.
        QTest::newRow("may create databases") << u"LOGIN CREATEDB"_s << takeTheRole() << u"such rights"_s;
        QTest::newRow("may create roles") << u"LOGIN CREATEROLE"_s << takeTheRole() << u"such rights"_s;
        QTest::newRow("cannot log in") << u"NOLOGIN"_s << takeTheRole() << u"cannot log in"_s;
        QTest::newRow("missing") << QString() << takeTheRole() << u"does not exist"_s;
    }
    void refusesARoleItMustNotStore()
    {
        if (m_engine != Engine::PostgreSQL)
            QSKIP("SQLite has no database accounts");
        QFETCH(QString, rights);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        if (!rights.isEmpty()) {
            db::Connection admin;
            QSqlQuery query(maintenance(admin));
            QVERIFY2(query.exec(u"CREATE ROLE \"%1\" %2 PASSWORD 'x'"_s.arg(m_role, rights)),
                     qPrintable(query.lastError().text()));
        }
        const Outcome outcome =
            runSetup(QStringList{u"--admin-password-file"_s, m_work->filePath(u"admin.pw"_s)} + arguments);
        // The role is checked before anything is built: neither a database nor a temporary copy
        // may remain.
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
        QVERIFY(!databaseExists());
        QVERIFY(!m_folder->settingsFileExists());
        QVERIFY(leftovers().isEmpty());
    }

    void rerunAfterAKillFinishes_data()
    {
        // The value is handed to the program in GRANARY_SETUP_TEST_STOP; the program reports
        // "stopped at" with the same word and waits there to be killed.
        QTest::addColumn<QString>("point");
        QTest::newRow("temporary database filled") << u"filled"_s;
        QTest::newRow("database in place, settings not written") << u"committed"_s;
    }
    void rerunAfterAKillFinishes()
    {
        QFETCH(QString, point);
        const QStringList arguments = {u"--admin-password-file"_s, m_work->filePath(u"admin.pw"_s)};
        // run() would wait for the program to end, so this process is started by hand with the
        // same arguments and the extra environment variable.
        QProcess killed;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"GRANARY_SETUP_TEST_STOP"_s, point);
        killed.setProcessEnvironment(environment);
        killed.setProgram(m_program);
        killed.setArguments(QStringList{u"--program-folder"_s, m_folder->path()} + setupArguments() + arguments);
        killed.setStandardInputFile(QProcess::nullDevice());
        killed.start();
        QByteArray out;
        QDeadlineTimer deadline(120000);
        // Output can arrive in pieces, so it is collected until the message is there. The loop
        // also ends when the program exits or after two minutes, and the check below then prints
        // its error output.
        while (!out.contains("stopped at") && !deadline.hasExpired() && killed.state() != QProcess::NotRunning) {
            killed.waitForReadyRead(1000);
            out += killed.readAllStandardOutput();
        }
        QVERIFY2(out.contains(QByteArray("stopped at " + point.toLatin1())),
                 qPrintable(QString::fromUtf8(killed.readAllStandardError())));
        // Read before the kill, because processId() is 0 once the process has ended. The names of
        // the temporary copies below contain this number.
        const QString pid = QString::number(killed.processId());
        killed.kill(); // SIGKILL: nothing of the run's own clean-up happens
        QVERIFY(killed.waitForFinished(30000));

        // At both stopping points the settings exist only as a copy named after the process. The
        // database has its final name only at "committed"; at "filled" it is still a temporary one
        // such as TAVK_KORB_setup_4711 for process 4711.
        QVERIFY(QFile::exists(m_folder->settingsFilePath() + u".setup-"_s + pid));
        QVERIFY(!m_folder->settingsFileExists());
        QCOMPARE(databaseExists(), point == u"committed");
        if (point == u"filled")
            QVERIFY(leftovers().join(u' ').contains(m_database + u"_setup_"_s + pid));

        // Without --force: the database, if any, is the killed run's own.
        const Outcome rerun = runSetup(arguments);
        QVERIFY2(rerun.exitCode == 0, qPrintable(rerun.err));
        QVERIFY2(rerun.out.contains(u"Created"_s), qPrintable(rerun.out));
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
        QVERIFY(m_folder->settingsFileExists());
        {
            db::Connection connection;
            connection.open(databaseSettings());
            // Exactly one operator: the rerun must not add its seed rows to those of the killed
            // run.
            QCOMPARE(rowsOf(connection, u"select 姓名 from a_czyh"_s), QStringList{u"admin"_s});
            db::Query query(&connection);
            RunSql(query, db::dialect::tableExistsSql(m_engine), {u"setup_unfinished"_s}, true);
            // The query gives a row when the table exists, so being at the end means that no
            // setup_unfinished table was left in the finished database.
            QVERIFY(query.eof());
        }
        // Finished now: it is no longer anybody's unfinished database.
        const Outcome again = runSetup(arguments);
        QCOMPARE(again.exitCode, 3);
    }

    void unreadableDatabaseIsRefusedAsExisting()
    {
        if (m_engine != Engine::SQLite)
            QSKIP("a damaged file is an SQLite case");
        // init() does not create the data folder, and opening a file for writing does not create
        // its folder.
        QVERIFY(QDir().mkpath(dataFolder()));
        QFile file(QDir(dataFolder()).filePath(m_database + u".db"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An SQLite file starts with a fixed header text, so this content cannot be read as a
        // database. It must still count as somebody's data and end with code 3, not be
        // overwritten.
        file.write(QByteArray(4096, 'x'));
        file.close();
        const Outcome outcome = runSetup({u"--admin-password-file"_s, m_work->filePath(u"admin.pw"_s)});
        QCOMPARE(outcome.exitCode, 3);
        QVERIFY2(outcome.err.contains(u"--force"_s), qPrintable(outcome.err));
        QVERIFY(!m_folder->settingsFileExists());
    }

    void leftoversOfARunningSetupStay()
    {
        // A copy named by a process that still runs (this test) and one by a
        // process that has ended.
        QProcess ended; // cat waits for its input to end
        ended.start(u"cat"_s, QStringList{});
        QVERIFY(ended.waitForStarted(30000));
        // Taken while the process still runs. After its input closes and it has been waited for,
        // the number belongs to no running process.
        const qint64 endedPid = ended.processId();
        ended.closeWriteChannel();
        QVERIFY(ended.waitForFinished(30000));
        const QString alive =
            m_folder->settingsFilePath() + u".setup-"_s + QString::number(QCoreApplication::applicationPid());
        const QString gone = m_folder->settingsFilePath() + u".setup-"_s + QString::number(endedPid);
        for (const QString &file : QStringList{alive, gone, gone + u".lock"_s}) {
            QFile copy(file);
            QVERIFY(copy.open(QIODevice::WriteOnly));
        }
        const Outcome outcome = runSetup({u"--admin-password-file"_s, m_work->filePath(u"admin.pw"_s)});
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
        // The owner of this copy is the test itself, which is still running. That is also why
        // leftovers() is not asked here: it would report this file.
        QVERIFY(QFile::exists(alive));
        QVERIFY(!QFile::exists(gone));
        QVERIFY(!QFile::exists(gone + u".lock"_s));
        QFile::remove(alive);
    }

private:
    QString dataFolder() const { return m_work->filePath(u"data"_s); }

    // The engine's own arguments, then the test's; the settings file always
    // goes to the test's program folder.
    Outcome runSetup(const QStringList &arguments)
    {
        // An upgrade makes no role.
        return run((arguments.contains(u"--upgrade"_s) ? serverArguments() : setupArguments()) + arguments);
    }

    QStringList setupArguments() const
    {
        QStringList all = serverArguments();
        if (m_engine == Engine::PostgreSQL)
            all << u"--role"_s << m_role << u"--role-password-file"_s << m_work->filePath(u"role.pw"_s);
        return all;
    }

    QStringList serverArguments() const
    {
        // --user names the server's administrator, and his password travels in a file. SQLite
        // needs only a folder, the one that databaseSettings() opens.
        QStringList all = {u"--database"_s, m_database};
        if (m_engine == Engine::SQLite)
            all << u"--engine"_s << u"sqlite"_s << u"--folder"_s << dataFolder();
        else
            all << u"--engine"_s << u"pgsql"_s << u"--server"_s << m_pg->server << u"--user"_s << m_pg->user
                << u"--password-file"_s << m_work->filePath(u"db.pw"_s);
        return all;
    }

    // A later run takes the role that the first one made.
    QStringList takeTheRole() const
    {
        return m_engine == Engine::PostgreSQL ? QStringList{u"--existing-role"_s} : QStringList{};
    }

    QString rolePassword() const
    {
        // Reads the file that the program was given, so the expected password has one source. The
        // line break is trimmed; a file that cannot be opened gives an empty string.
        QFile file(m_work->filePath(u"role.pw"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
    }

    void dropRole() const
    {
        db::Connection connection;
        QSqlQuery query(maintenance(connection));
        // IF EXISTS because many tests end before a role is made, and one of them checks just
        // that.
        query.exec(u"DROP ROLE IF EXISTS \"%1\""_s.arg(m_role));
    }

    Outcome run(const QStringList &arguments)
    {
        QProcess process;
        process.setProgram(m_program);
        process.setArguments(QStringList{u"--program-folder"_s, m_folder->path()} + arguments);
        // With an empty input, a program that asked a question would meet the end of input at once
        // and not wait for an answer.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        Outcome outcome;
        // Also false when the program could not be started, so that case ends with the same
        // message and exit code -1.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            outcome.err = u"the setup program did not finish"_s;
            return outcome;
        }
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    db::ConnectionSettings databaseSettings() const
    {
        db::ConnectionSettings settings;
        // On PostgreSQL the tests look into the database as the administrator, not as m_role, so
        // they can read it whatever the role may do.
        if (m_pg)
            settings = *m_pg;
        else
            settings.server = dataFolder();
        settings.engine = m_engine;
        settings.database = m_database;
        return settings;
    }

    // An empty database where the setup program would put it.
    db::ConnectionSettings createEmptyDatabase() const
    {
        if (m_engine == Engine::SQLite) {
            QDir().mkpath(dataFolder());
            // A file of zero bytes is a valid empty database for SQLite.
            QFile file(QDir(dataFolder()).filePath(m_database + u".db"_s));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot create %s", qPrintable(file.fileName()));
        } else {
            db::Connection connection;
            QSqlQuery query(maintenance(connection));
            // template0 accepts an encoding that differs from the server's default one. A failure
            // ends the whole test run, since QVERIFY cannot be used in a function that returns a
            // value.
            if (!query.exec(u"CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'"_s.arg(m_database)))
                qFatal("%s", qPrintable(query.lastError().text()));
        }
        return databaseSettings();
    }

    QString organisation()
    {
        db::Connection connection;
        connection.open(databaseSettings());
        const QStringList rows = rowsOf(connection, u"select 内容 from a_zcxx where 项目 = '注册单位'"_s);
        // A missing row gives an empty string, so the caller's comparison fails and nothing is
        // read past the end of the list.
        return rows.value(0);
    }

    // A connection to the server's maintenance database.
    QSqlDatabase maintenance(db::Connection &connection) const
    {
        // The caller owns the connection and must declare it before the query made from it: locals
        // are destroyed in reverse order, and a query must not outlive its connection.
        connection.open(*m_pg);
        return connection.database();
    }

    bool databaseExists() const
    {
        if (m_engine == Engine::SQLite)
            return QFile::exists(QDir(dataFolder()).filePath(m_database + u".db"_s));
        db::Connection connection;
        QSqlQuery query(maintenance(connection));
        query.prepare(u"select 1 from pg_database where datname = ?"_s);
        query.addBindValue(m_database);
        // A failed query ends the run, because false would otherwise read as "no such database"
        // and let a test pass.
        if (!query.exec())
            qFatal("%s", qPrintable(query.lastError().text()));
        return query.next();
    }

    void dropDatabase() const
    {
        if (!databaseExists())
            return;
        db::Connection connection;
        QSqlQuery query(maintenance(connection));
        // PostgreSQL will not drop a database that is in use. FORCE ends connections that a failed
        // test or a killed run left open.
        query.exec(u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_s.arg(m_database));
    }

    // Temporary files or databases that a run left behind.
    QStringList leftovers() const
    {
        QStringList found;
        for (const QString &name : QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name.contains(u".setup-"_s))
                found << name;
        }
        // Anything beside the database file counts on SQLite, whatever its name. A data folder
        // that was never made lists as empty.
        if (m_engine == Engine::SQLite) {
            for (const QString &name : QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden)) {
                if (name != m_database + u".db"_s)
                    found << name;
            }
        } else {
            db::Connection connection;
            QSqlQuery query(maintenance(connection));
            // starts_with is used because an underscore is a wildcard in LIKE. With the full
            // "_setup_" in the prefix, test 1 does not match a copy of test 12: "_t812_1_setup_"
            // is no start of "_t812_12_setup_".
            query.prepare(u"select datname from pg_database where starts_with(datname, ?)"_s);
            query.addBindValue(QString(m_database + u"_setup_"_s));
            if (!query.exec())
                qFatal("%s", qPrintable(query.lastError().text()));
            while (query.next())
                found << query.value(0).toString();
        }
        return found;
    }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(m_work->filePath(name));
        // Truncate lets a test replace a file from init() with a shorter one and leave no old
        // bytes at its end.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    Engine m_engine = Engine::SQLite;
    QString m_program;
    // Empty on SQLite; several helpers take that as the sign that there is no server.
    std::optional<db::ConnectionSettings> m_pg; // PostgreSQL: its maintenance database
    std::unique_ptr<test::TestProgramFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_database;
    QString m_role; // PostgreSQL: the login role the programs connect as
};

QTEST_GUILESS_MAIN(DbSetupTest)
#include "DbSetupTest.moc"
