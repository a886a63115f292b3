#pragma once

#include <QSqlDatabase>
#include <QString>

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
};

// The one database connection of a program run. The host owns it and hands a
// pointer to every module; modules never open or close it.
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

private:
    QString m_name;
    ConnectionSettings m_settings;
};

// "SQLITE" / "PGSQL", the value of the settings file's key "PROVIDER";
// anything else (and an empty text) is PostgreSQL.
Engine engineFromProvider(const QString &provider);
QString providerName(Engine engine);

} // namespace granary::db
