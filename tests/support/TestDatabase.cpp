/*
 * Gives a test a throwaway database on the engine that the environment names. The constructor
 * first settles m_settings, then makes an empty SQLite file or creates a PostgreSQL database
 * through a separate server connection, and only then opens m_connection and adds tables and seed
 * rows. A failure in this setup ends the process through qFatal, while a failed drop at the end is
 * only a warning. The row helpers turn query results into lists of text that a test can compare.
 */
#include "TestDatabase.h"

#include "granary/db/Query.h"
#include "granary/platform/Error.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace granary::test {

namespace {

QString requiredEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        qFatal("%s is not set: the PostgreSQL tests need a server; run "
               "`source scripts/pg-test-server.sh start` first",
               name);
    return value;
}

// The process id separates test programs running at once, the counter the databases within one:
// process 4711 gets tavk_korb_4711_1, then tavk_korb_4711_2. The name goes unquoted into SQL,
// where PostgreSQL folds it to lower case, so it must stay lower case to match the name used for
// connecting.
QString uniquePostgresName()
{
    Q_CONSTINIT static QAtomicInt counter;
    return u"tavk_korb_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1) + 1);
}

void runOn(db::Connection &connection, const QString &sql)
{
    db::Query query(&connection);
    query.execute(sql, {}, false);
}

[[noreturn]] void setupFailed(const char *what, const Error &error)
{
    qFatal("test database: %s failed: %s", what, error.what());
}

} // namespace

db::Engine engineUnderTest()
{
    // An unset variable reads as empty and ends in qFatal like a wrong name; there is no default
    // engine.
    const QString name = qEnvironmentVariable("GRANARY_TEST_ENGINE");
    if (name == "sqlite"_L1)
        return db::Engine::SQLite;
    if (name == "pgsql"_L1)
        return db::Engine::PostgreSQL;
    qFatal("GRANARY_TEST_ENGINE is \"%s\"; it must be \"sqlite\" or \"pgsql\" (CTest sets it for the "
           "tests registered with ENGINES)",
           qPrintable(name));
}

schema::SeedOptions defaultSeedOptions()
{
    schema::SeedOptions seeds;
    seeds.organisation = u"测试粮库"_s;
    seeds.adminPasswordHash = u"admin"_s;
    // The star stands before, between and after the keys, so keys A and B give ★A★B★, and each key
    // can be found with a star on both sides.
    QString permissions = u"★"_s;
    for (const QString &key : schema::permissionKeys())
        permissions += key + u"★"_s;
    seeds.adminPermissions = permissions;
    return seeds;
}

db::ConnectionSettings TestDatabase::postgresServerSettings()
{
    db::ConnectionSettings settings;
    settings.engine = db::Engine::PostgreSQL;
    settings.server = requiredEnvironment("GRANARY_TEST_PG_HOST") + u':' + requiredEnvironment("GRANARY_TEST_PG_PORT");
    settings.user = requiredEnvironment("GRANARY_TEST_PG_USER");
    // Read without requiredEnvironment, so a server that asks for no password works with this
    // unset.
    settings.password = qEnvironmentVariable("GRANARY_TEST_PG_PASSWORD");
    settings.database = u"postgres"_s;
    settings.unlimitedStatements = true; // creating and dropping databases
    return settings;
}

TestDatabase::TestDatabase(const TestDatabaseOptions &options) : TestDatabase(engineUnderTest(), options) {}

TestDatabase::TestDatabase(db::Engine engine, const TestDatabaseOptions &options)
    : m_connection(std::make_unique<db::Connection>())
{
    if (engine == db::Engine::SQLite) {
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid())
            qFatal("test database: no temporary folder: %s", qPrintable(m_folder->errorString()));
        m_settings.engine = engine;
        m_settings.server = m_folder->path();
        m_settings.database = u"TAVK_KORB"_s;
        // The layer never creates a database file; an empty file is an empty database.
        QFile file(m_folder->filePath(m_settings.database + u".db"_s));
        // Opening for writing creates the file with no content; the QFile closes it at the end of
        // this block, before the connection opens it.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("test database: cannot create %s", qPrintable(file.fileName()));
    } else {
        m_settings = postgresServerSettings();
        m_settings.unlimitedStatements = false; // the database of the tests is the system's own
        m_settings.database = uniquePostgresName();
        createPostgresDatabase();
    }

    // Each step has its own try block so that the message names the step that failed.
    try {
        m_connection->open(m_settings);
    } catch (const Error &e) {
        setupFailed("opening the database", e);
    }
    try {
        if (options.createTables)
            schema::createTables(*m_connection);
    } catch (const Error &e) {
        setupFailed("creating the tables", e);
    }
    try {
        if (options.createTables && options.insertSeeds)
            schema::insertSeeds(*m_connection, options.seeds);
    } catch (const Error &e) {
        setupFailed("inserting the seed rows", e);
    }
}

TestDatabase::~TestDatabase()
{
    // Closed first, so that this session is gone before the PostgreSQL drop. With SQLite the
    // temporary folder removes the file when m_folder is destroyed, which happens after
    // m_connection because it is declared before it.
    m_connection->close();
    if (m_settings.engine == db::Engine::PostgreSQL)
        dropPostgresDatabase();
}

void TestDatabase::createPostgresDatabase()
{
    db::Connection server;
    try {
        server.open(postgresServerSettings());
        // A process that ended without its destructor may have left a database of this name, and
        // process ids are reused. FORCE ends sessions still connected to it, which would otherwise
        // make the drop fail.
        runOn(server, u"DROP DATABASE IF EXISTS "_s + m_settings.database + u" WITH (FORCE)"_s);
        // template0: parallel tests never find it in use.
        runOn(server, u"CREATE DATABASE "_s + m_settings.database + u" TEMPLATE template0 ENCODING 'UTF8'"_s);
    } catch (const Error &e) {
        setupFailed("creating the PostgreSQL database", e);
    }
}

void TestDatabase::dropPostgresDatabase()
{
    // Connects to the maintenance database, since PostgreSQL cannot drop the one a session is
    // connected to. Errors stop here because this runs from the destructor, where an escaping
    // exception would end the program.
    try {
        db::Connection server;
        server.open(postgresServerSettings());
        runOn(server, u"DROP DATABASE IF EXISTS "_s + m_settings.database + u" WITH (FORCE)"_s);
    } catch (const Error &e) {
        qWarning("test database: dropping %s failed: %s", qPrintable(m_settings.database), e.what());
    }
}

QList<QStringList> rows(db::Connection &connection, const QString &sql, const QVariantList &params)
{
    db::Query query(&connection);
    query.execute(sql, params, true);
    return heldRows(query);
}

QList<QStringList> heldRows(db::Query &query)
{
    QList<QStringList> result;
    // Starts again from the first row wherever the query stood, and leaves it at the end; a query
    // without rows gives an empty list.
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << query.text(i);
        result << row;
    }
    return result;
}

} // namespace granary::test
