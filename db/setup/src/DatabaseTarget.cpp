#include "DatabaseTarget.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace granary::setup {
namespace {

QString temporaryName(const QString &database)
{
    return database + QStringLiteral("_setup_") + QString::number(QCoreApplication::applicationPid());
}

// Names are checked to be plain identifiers when the options are read; the
// quotes keep their spelling (PostgreSQL folds unquoted names to lower case,
// and the connection asks for the name as written).
QString quotedName(const QString &name) { return u'"' + name + u'"'; }

class SqliteTarget final : public DatabaseTarget {
public:
    SqliteTarget(QString folder, QString database)
        : m_folder(std::move(folder)), m_database(std::move(database)), m_staging(temporaryName(m_database))
    {
    }

    QString description() const override { return QStringLiteral("the SQLite database %1").arg(finalFile()); }

    bool exists() override { return QFileInfo::exists(finalFile()); }

    db::ConnectionSettings finalSettings() const override
    {
        db::ConnectionSettings settings;
        settings.engine = db::Engine::SQLite;
        settings.server = m_folder;
        settings.database = m_database;
        return settings;
    }

    db::ConnectionSettings createStaging() override
    {
        if (!QDir().mkpath(m_folder))
            throw IoError(QStringLiteral("Cannot create the database folder %1").arg(m_folder));
        removeWithCompanions(stagingFile());
        // The layer opens only files that exist; an empty file is an empty
        // SQLite database.
        QFile file(stagingFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw IoError(QStringLiteral("Cannot create the database file %1: %2").arg(stagingFile(), file.errorString()));
        file.close();
        m_stagingMade = true;
        db::ConnectionSettings settings;
        settings.engine = db::Engine::SQLite;
        settings.server = m_folder;
        settings.database = m_staging;
        return settings;
    }

    void finishStaging(db::Connection &connection) override
    {
        // One self-contained file, without a write-ahead log beside it, is
        // what is renamed into place.
        QSqlQuery query(connection.database());
        if (!query.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
            throw DbError(query.lastError().text());
    }

    void commit() override
    {
        // Log files of a replaced database must not be applied to the new one.
        removeCompanions(finalFile());
        if (std::rename(QFile::encodeName(stagingFile()).constData(), QFile::encodeName(finalFile()).constData()) != 0)
            throw IoError(QStringLiteral("Cannot put the database file in place as %1: %2")
                              .arg(finalFile(), QString::fromLocal8Bit(std::strerror(errno))));
        m_stagingMade = false;
    }

    void discardStaging() noexcept override
    {
        if (m_stagingMade)
            removeWithCompanions(stagingFile());
        m_stagingMade = false;
    }

    void removeCommitted() noexcept override { removeWithCompanions(finalFile()); }

    QString settingsServer() const override { return m_folder; }
    QString settingsUser() const override { return {}; }
    QString settingsPassword() const override { return {}; }

private:
    QString finalFile() const { return m_folder + u'/' + m_database + QStringLiteral(".db"); }
    QString stagingFile() const { return m_folder + u'/' + m_staging + QStringLiteral(".db"); }

    static void removeCompanions(const QString &file)
    {
        for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(file + suffix);
    }
    static void removeWithCompanions(const QString &file)
    {
        QFile::remove(file);
        removeCompanions(file);
    }

    QString m_folder;
    QString m_database;
    QString m_staging;
    bool m_stagingMade = false;
};

class PostgresTarget final : public DatabaseTarget {
public:
    PostgresTarget(const SetupOptions &options, QString password)
        : m_database(options.database), m_staging(temporaryName(options.database))
    {
        m_settings.engine = db::Engine::PostgreSQL;
        m_settings.server = options.server;
        m_settings.user = options.user;
        m_settings.password = std::move(password);
        // The maintenance database every server has: CREATE and DROP DATABASE
        // run from there.
        db::ConnectionSettings maintenance = m_settings;
        maintenance.database = QStringLiteral("postgres");
        maintenance.unlimitedStatements = true; // a busy server may take long to create a database
        m_maintenance.open(maintenance);
    }

    ~PostgresTarget() override { m_maintenance.close(); }

    QString description() const override
    {
        return QStringLiteral("the database %1 on the PostgreSQL server %2").arg(m_database, m_settings.server);
    }

    bool exists() override { return databaseExists(m_database); }

    db::ConnectionSettings finalSettings() const override
    {
        db::ConnectionSettings settings = m_settings;
        settings.database = m_database;
        return settings;
    }

    db::ConnectionSettings createStaging() override
    {
        if (databaseExists(m_staging)) // left by an earlier run that was killed
            run(QStringLiteral("DROP DATABASE %1").arg(quotedName(m_staging)));
        run(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quotedName(m_staging)));
        m_stagingMade = true;
        db::ConnectionSettings settings = m_settings;
        settings.database = m_staging;
        return settings;
    }

    void commit() override
    {
        // A database still in use by a running program is not dropped: the
        // error says so and the new one is discarded.
        if (databaseExists(m_database))
            run(QStringLiteral("DROP DATABASE %1").arg(quotedName(m_database)));
        run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(m_staging), quotedName(m_database)));
        m_stagingMade = false;
    }

    void discardStaging() noexcept override
    {
        if (!m_stagingMade)
            return;
        m_stagingMade = false;
        try {
            run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(m_staging)));
        } catch (const std::exception &) {
        }
    }

    void removeCommitted() noexcept override
    {
        try {
            run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(m_database)));
        } catch (const std::exception &) {
        }
    }

    QString settingsServer() const override { return m_settings.server; }
    QString settingsUser() const override { return m_settings.user; }
    QString settingsPassword() const override { return m_settings.password; }

private:
    bool databaseExists(const QString &name)
    {
        QSqlQuery query(m_maintenance.database());
        query.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
        query.addBindValue(name);
        if (!query.exec())
            throw DbError(query.lastError().text());
        return query.next();
    }

    void run(const QString &sql)
    {
        QSqlQuery query(m_maintenance.database());
        if (!query.exec(sql))
            throw DbError(query.lastError().text());
    }

    db::ConnectionSettings m_settings;
    QString m_database;
    QString m_staging;
    db::Connection m_maintenance;
    bool m_stagingMade = false;
};

} // namespace

void DatabaseTarget::finishStaging(db::Connection &) {}

std::unique_ptr<DatabaseTarget> makeTarget(const SetupOptions &options, const QString &password)
{
    if (options.engine == db::Engine::PostgreSQL)
        return std::make_unique<PostgresTarget>(options, password);
    const QString folder = options.folder.isEmpty() ? ProgramFolder() : options.folder;
    return std::make_unique<SqliteTarget>(QDir::cleanPath(QDir(folder).absolutePath()), options.database);
}

} // namespace granary::setup
