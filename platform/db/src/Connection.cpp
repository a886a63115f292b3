#include "granary/db/Connection.h"

#include "EngineMessage.h"
#include "NativeHandles.h"
#include "SqliteFunctions.h"

#include "granary/platform/Error.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace granary::db {

namespace {

// How much longer than the server's own statement time-out the watchdog
// waits: a server that answers cancels first, with its own message.
constexpr int kWatchdogGraceMs = 2000;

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
    // Another PC's write waits this long before the statement fails.
    const int timeout = settings.unlimitedStatements ? 600000 : Connection::statementTimeoutMs();
    db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT="_s + QString::number(timeout));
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
    // A server that does not answer is reported within seconds; keep-alives
    // find a server that went away while the connection was idle.
    db.setConnectOptions(u"connect_timeout=5;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
                         u"keepalives_count=3"_s);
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
    for (const QString &pragma :
         {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=FULL"_s, u"PRAGMA cache_size=-65536"_s}) {
        if (!probe.exec(pragma))
            throw DbError(detail::engineMessage(probe.lastError()) + u" ("_s + sqliteFilePath(settings) + u')');
    }
}

void preparePostgres(QSqlDatabase &db, int timeoutMs)
{
    // Notices ("relation already exists, skipping") are not failures; keep
    // them off the program's error output. A statement that waits (a lock
    // held by another PC) is cancelled by the server after the time-out.
    QSqlQuery setup(db);
    const QString timeout = u"SET statement_timeout = "_s + QString::number(timeoutMs);
    for (const QString &sql : {u"SET client_min_messages TO warning"_s, timeout}) {
        if (!setup.exec(sql))
            throw DbError(detail::engineMessage(setup.lastError()));
    }
}

// SQLSTATE 57014: cancelled by statement_timeout; SQLite 5/6: busy, locked.
bool isTimeoutCode(Engine engine, const QString &code)
{
    if (engine == Engine::PostgreSQL)
        return code == "57014"_L1;
    return code == "5"_L1 || code == "6"_L1;
}

} // namespace

// A server that is there but does not answer (a suspended backend, a
// network that swallows packets) never lets a blocking read return; the
// server's own time-out cannot help then. The watchdog shuts the socket
// down once a statement has waited a little longer than that time-out, so
// the read returns with an error and the connection counts as lost.
class Connection::Watchdog {
public:
    Watchdog(int socket, std::chrono::milliseconds limit) : m_socket(socket), m_limit(limit)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void arm()
    {
        {
            std::lock_guard lock(m_mutex);
            m_deadline = std::chrono::steady_clock::now() + m_limit;
        }
        m_wake.notify_one();
    }
    void disarm()
    {
        std::lock_guard lock(m_mutex);
        m_deadline.reset();
    }
    bool fired()
    {
        std::lock_guard lock(m_mutex);
        return m_fired;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (!m_deadline) {
                m_wake.wait(lock);
            } else if (std::chrono::steady_clock::now() >= *m_deadline) {
                ::shutdown(m_socket, SHUT_RDWR);
                m_fired = true;
                m_deadline.reset();
            } else {
                m_wake.wait_until(lock, *m_deadline);
            }
        }
    }

    const int m_socket;
    const std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    bool m_fired = false;
    bool m_stop = false;
    std::thread m_thread;
};

namespace {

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
        if (sqlite) {
            prepareSqlite(db, settings);
        } else {
            preparePostgres(db, timeoutMs());
            if (PGconn *handle = detail::postgresHandle(db); timeoutMs() > 0 && handle && PQsocket(handle) >= 0)
                m_watchdog = std::make_unique<Watchdog>(PQsocket(handle),
                                                        std::chrono::milliseconds(timeoutMs() + kWatchdogGraceMs));
        }
        m_lost = false;
        m_opened = true;
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    m_watchdog.reset();
    m_opened = false;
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

int Connection::statementTimeoutMs()
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("GRANARY_DB_TIMEOUT_MS", &ok);
    return ok && configured > 0 ? configured : 15000;
}

void Connection::reopenIfLost()
{
    // The driver closes a connection the server ended; only close() ends it
    // for good.
    if (!m_lost && !(m_opened && !isOpen()))
        return;
    m_lost = true; // until the opening succeeds
    open(m_settings);
}

void Connection::watchStatement()
{
    ++m_running;
    if (m_watchdog)
        m_watchdog->arm();
}

void Connection::statementDone()
{
    --m_running;
    if (m_watchdog)
        m_watchdog->disarm();
}

bool Connection::noteFailure(const QString &nativeErrorCode)
{
    bool timedOut = isTimeoutCode(m_settings.engine, nativeErrorCode);
    if (m_settings.engine != Engine::PostgreSQL || !QSqlDatabase::contains(m_name))
        return timedOut;
    const bool cut = m_watchdog && m_watchdog->fired();
    // Closed and opened again only at the next statement: the failed one
    // still holds the handle while it unwinds.
    // SQLSTATE class 08 and 57P01..57P03: the connection failed, the server
    // shut down or restarted. libpq may notice the closed socket only later.
    const PGconn *handle = detail::postgresHandle(database());
    if (cut || !handle || PQstatus(handle) == CONNECTION_BAD || nativeErrorCode.startsWith("08"_L1)
        || nativeErrorCode.startsWith("57P"_L1))
        m_lost = true;
    return timedOut || cut;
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
