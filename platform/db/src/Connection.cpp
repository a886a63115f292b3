#include "granary/db/Connection.h"

#include "EngineMessage.h"
#include "SqliteFunctions.h"

#include "granary/platform/Error.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace granary::db {

namespace {

QString nextConnectionName()
{
    Q_CONSTINIT static QAtomicInt counter;
    return u"granary-db-"_s + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

struct HostAndPort {
    QString host;
    int port = -1;
};

// "host", "host:port" or "host,port".
HostAndPort splitServer(const QString &server)
{
    const QString text = server.trimmed();
    qsizetype split = text.lastIndexOf(u',');
    if (split < 0 && text.count(u':') == 1)
        split = text.indexOf(u':');
    if (split < 0)
        return {text, -1};
    bool ok = false;
    const int port = text.sliced(split + 1).trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw DbError(u"服务器地址中的端口无效：\""_s + text + u'"');
    return {text.first(split).trimmed(), port};
}

QString sqliteFilePath(const ConnectionSettings &settings)
{
    return QFileInfo(QDir(settings.server), settings.database + u".db"_s).absoluteFilePath();
}

void configureSqlite(QSqlDatabase &db, const ConnectionSettings &settings)
{
    // mode=rw: a missing file is an error, never a new empty database.
    const QString uri = QUrl::fromLocalFile(sqliteFilePath(settings)).toString(QUrl::FullyEncoded) + u"?mode=rw"_s;
    db.setDatabaseName(uri);
    db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"_s);
}

void configurePostgres(QSqlDatabase &db, const ConnectionSettings &settings)
{
    const HostAndPort server = splitServer(settings.server);
    if (!server.host.isEmpty())
        db.setHostName(server.host);
    if (server.port > 0)
        db.setPort(server.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setDatabaseName(settings.database);
    // A server that does not answer is reported within seconds.
    db.setConnectOptions(u"connect_timeout=5"_s);
}

void prepareSqlite(QSqlDatabase &db, const ConnectionSettings &settings)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(u"SQLite 驱动未提供数据库句柄"_s);
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    if (detail::registerSqliteFunctions(sqlite) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite)));
    // A file that is not a database opens fine; the first read says so.
    QSqlQuery probe(db);
    if (!probe.exec(u"select count(*) from sqlite_master"_s))
        throw DbError(detail::engineMessage(probe.lastError()) + u" ("_s + sqliteFilePath(settings) + u')');
    // The write-ahead log: a reader on this PC no longer waits for a submit,
    // and a commit appends to the log instead of copying pages into a
    // rollback journal. synchronous=FULL syncs the log at every commit, so a
    // committed ticket survives a power cut, not only a killed program. The
    // journal mode stays with the file; the other two are per connection.
    // A page cache of 64 MB (the default is 2 MB) keeps the indexes of a
    // long history in memory.
    for (const QString &pragma : {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=FULL"_s,
                                  u"PRAGMA cache_size=-65536"_s}) {
        if (!probe.exec(pragma))
            throw DbError(detail::engineMessage(probe.lastError()) + u" ("_s + sqliteFilePath(settings) + u')');
    }
}

void preparePostgres(QSqlDatabase &db)
{
    // Notices ("relation already exists, skipping") are not failures; keep
    // them off the program's error output.
    QSqlQuery quiet(db);
    if (!quiet.exec(u"SET client_min_messages TO warning"_s))
        throw DbError(detail::engineMessage(quiet.lastError()));
}

} // namespace

Connection::Connection() : m_name(nextConnectionName()) {}

Connection::~Connection()
{
    close();
}

void Connection::open(const ConnectionSettings &settings)
{
    close();
    m_settings = settings;
    const bool sqlite = settings.engine == Engine::SQLite;
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? u"QSQLITE"_s : u"QPSQL"_s, m_name);
        if (!db.isValid())
            throw DbError(u"未安装 "_s + providerName(settings.engine) + u" 的 Qt SQL 驱动"_s);
        if (sqlite)
            configureSqlite(db, settings);
        else
            configurePostgres(db, settings);
        if (!db.open()) {
            QString message = detail::engineMessage(db.lastError());
            if (sqlite)
                message += u" ("_s + sqliteFilePath(settings) + u')';
            throw DbError(message);
        }
        if (sqlite)
            prepareSqlite(db, settings);
        else
            preparePostgres(db);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

Engine engineFromProvider(const QString &provider)
{
    return provider.trimmed().compare("SQLITE"_L1, Qt::CaseInsensitive) == 0 ? Engine::SQLite : Engine::PostgreSQL;
}

QString providerName(Engine engine)
{
    return engine == Engine::SQLite ? u"SQLITE"_s : u"PGSQL"_s;
}

} // namespace granary::db
