#pragma once

#include "granary/db/Connection.h"
#include "granary/db/Query.h"
#include "granary/schema/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace granary::test {

// The engine named by GRANARY_TEST_ENGINE ("sqlite" or "pgsql"); any other
// value stops the test with a message.
db::Engine engineUnderTest();

// Seeds for tests: organisation "测试粮库", the admin password stored plain
// as "admin" (the login accepts it and re-stores it hashed), and every
// permission key granted.
schema::SeedOptions defaultSeedOptions();

struct TestDatabaseOptions {
    bool createTables = true;
    bool insertSeeds = true; // only with createTables
    schema::SeedOptions seeds = defaultSeedOptions();
};

// A fresh database of its own, with the ten tables and the seed rows, open
// on connection(). SQLite: "<temporary folder>/TAVK_KORB.db". PostgreSQL: a
// uniquely named database on the server of GRANARY_TEST_PG_HOST/PORT/USER/
// PASSWORD (the test stops with a message when they are missing). Everything
// is dropped again in the destructor; close other connections opened with
// settings() before that.
class TestDatabase {
public:
    explicit TestDatabase(db::Engine engine = engineUnderTest(), const TestDatabaseOptions &options = {});
    explicit TestDatabase(const TestDatabaseOptions &options);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    db::Engine engine() const { return m_settings.engine; }
    db::Connection &connection() { return *m_connection; }
    // What a second Connection (another PC) needs to open the same database.
    const db::ConnectionSettings &settings() const { return m_settings; }
    // PostgreSQL settings for the server's maintenance database "postgres".
    static db::ConnectionSettings postgresServerSettings();

private:
    void createPostgresDatabase();
    void dropPostgresDatabase();

    db::ConnectionSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<db::Connection> m_connection;
};

// The field texts of every row of an opened statement.
QList<QStringList> rows(db::Connection &connection, const QString &sql, const QVariantList &params = {});
// The field texts of every row a query holds.
QList<QStringList> heldRows(db::Query &query);

} // namespace granary::test
