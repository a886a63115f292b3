#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace granary::db {

enum class Engine {
    SQLite,     // embedded: the file "TAVK_KORB.db" in the folder named as server
    PostgreSQL, // the server shared by several PCs
};

struct ConnectionSettings {
    Engine engine = Engine::PostgreSQL;
    // SQLite: the folder that holds "<database>.db".
    // PostgreSQL: "host", "host:port" or "host,port".
    QString server;
    QString user;
    QString password;
    QString database; // "TAVK_KORB" in the system
    // Only the setup's creating and dropping of databases may run longer
    // than Connection::statementTimeoutMs().
    bool unlimitedStatements = false;
};

// The one database connection of a program run. The host owns it and hands a
// pointer to every module; modules never open or close it.
//
// No statement waits longer than statementTimeoutMs() for the database: on
// PostgreSQL the server cancels it (statement_timeout) and, for a server
// that does not answer at all, the connection is cut; SQLite waits that long
// for another PC's write lock. A connection found broken after a failed
// statement is opened again with the same settings before the next one.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens (after closing a previous connection). Throws DbError with the
    // engine's message. SQLite refuses a database file that does not exist.
    void open(const ConnectionSettings &settings);
    void close();
    bool isOpen() const;
    Engine engine() const { return m_settings.engine; }
    const ConnectionSettings &settings() const { return m_settings; }

    // The Qt SQL handle, for the layer itself and for benchmarks.
    QSqlDatabase database() const;

    // GRANARY_DB_TIMEOUT_MS when set to a positive number, else 15 s; read
    // when the connection opens. 0 for unlimitedStatements.
    static int statementTimeoutMs();
    int timeoutMs() const { return m_settings.unlimitedStatements ? 0 : statementTimeoutMs(); }

    // For the query: opens the connection again, once, when the last failure
    // found it broken (throws the engine's error when that fails too; the
    // next call tries again). A statement that failed is never run again here.
    void reopenIfLost();
    // For the query, around each statement: cuts a PostgreSQL connection
    // whose statement has had no answer within the time-out.
    void watchStatement();
    void statementDone();
    // A statement runs on the connection now (a read that hands out its rows
    // one at a time, while the window is painted): another has to wait, and
    // the query refuses to start one.
    bool isBusy() const { return m_running > 0; }
    // For the query, after a failed statement: true when the database did
    // not answer in time; notes a connection the failure left broken.
    bool noteFailure(const QString &nativeErrorCode);

private:
    class Watchdog;

    QString m_name;
    ConnectionSettings m_settings;
    bool m_lost = false;
    bool m_opened = false; // by open(), not yet closed by close()
    int m_running = 0;
    std::unique_ptr<Watchdog> m_watchdog;
};

// "SQLITE" / "PGSQL", the value of the settings file's key "PROVIDER";
// anything else (and an empty text) is PostgreSQL.
Engine engineFromProvider(const QString &provider);
QString providerName(Engine engine);

} // namespace granary::db
