/*
 * Builds a new database under a temporary name and then moves it into place, through file
 * operations for SQLite and through statements on a maintenance connection for PostgreSQL. The
 * PostgreSQL calls build on each other: removeLeftovers may adopt a role, prepareAccount then
 * creates, resets or checks it, createStaging makes it the owner, and commit renames the result.
 * Flags record what this run has made, so that discardStaging takes back that and leaves the rest.
 * A marker table inside a database lets a later run recognise the work of one that was killed.
 */
#include "DatabaseTarget.h"

#include "Leftovers.h"

#include "granary/db/Dialect.h"
#include "granary/db/Log.h"
#include "granary/db/Query.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/platform/Log.h"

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

// Both the naming and the search for leftovers use this prefix, so changing it hides temporary
// databases that carry the earlier form. For the database KORB, process 4711 works in
// KORB_setup_4711.
QString temporaryPrefix(const QString &database)
{
    return database + QStringLiteral("_setup_");
}

QString temporaryName(const QString &database)
{
    // The process id keeps two runs on one computer apart and lets a later run ask whether the
    // maker is still alive.
    return temporaryPrefix(database) + QString::number(QCoreApplication::applicationPid());
}

// Names are checked to be plain identifiers when the options are read; the
// quotes keep their spelling (PostgreSQL folds unquoted names to lower case,
// and the connection asks for the name as written).
QString quotedName(const QString &name)
{
    return u'"' + name + u'"';
}

// CREATE ROLE takes no parameters; with standard_conforming_strings on (set
// on the connection) a doubled quote is the only escape a literal needs.
QString quotedLiteral(const QString &text)
{
    if (text.contains(QChar(0)))
        throw Error(QStringLiteral("The role's password must not hold a NUL character"));
    // The password a'b becomes 'a''b', outer quotes included.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

class SqliteTarget final : public DatabaseTarget {
public:
    SqliteTarget(QString folder, QString database)
        : m_folder(std::move(folder)), m_database(std::move(database)), m_staging(temporaryName(m_database))
    {
    }

    QString description() const override { return QStringLiteral("the SQLite database %1").arg(finalFile()); }

    bool exists() override { return QFileInfo::exists(finalFile()); }

    void removeLeftovers() noexcept override
    {
        QDir folder(m_folder);
        const QString prefix = temporaryPrefix(m_database);
        // The wildcard only narrows the listing; leftoverPid decides whether the rest of the name
        // really is a process id.
        for (const QString &name : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden)) {
            // A name matches at most one suffix: KORB_setup_4711.db-wal does not end in .db, so it
            // yields 4711 only in the pass for .db-wal.
            for (const QString &suffix : {QStringLiteral(".db"), QStringLiteral(".db-wal"), QStringLiteral(".db-shm"),
                                          QStringLiteral(".db-journal")}) {
                if (const std::optional<qint64> pid = leftoverPid(name, prefix, suffix); pid && processIsGone(*pid))
                    folder.remove(name);
            }
        }
    }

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
        // removeLeftovers skips names with this process's own id, so a file left by an earlier
        // process that had the same id is cleared here. It would make the NewOnly open below fail,
        // and an old log beside the new file could be taken for its own.
        removeWithCompanions(stagingFile());
        // The layer opens only files that exist; an empty file is an empty
        // SQLite database.
        QFile file(stagingFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw IoError(
                QStringLiteral("Cannot create the database file %1: %2").arg(stagingFile(), file.errorString()));
        file.close();
        // Set only once the file exists: if an earlier step throws, discardStaging has nothing to
        // delete.
        m_stagingMade = true;
        db::ConnectionSettings settings;
        settings.engine = db::Engine::SQLite;
        settings.server = m_folder;
        settings.database = m_staging;
        return settings;
    }

    // Has to run before commit(), which renames the main file alone: pages still in a log under
    // the temporary name would be left behind.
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
        // Both names lie in the same folder, so the rename replaces an existing database in one
        // step, with no moment at which the final name is missing.
        if (std::rename(QFile::encodeName(stagingFile()).constData(), QFile::encodeName(finalFile()).constData()) != 0)
            throw IoError(QStringLiteral("Cannot put the database file in place as %1: %2")
                              .arg(finalFile(), QString::fromLocal8Bit(std::strerror(errno))));
        // Reached only after a successful rename; when that fails the flag stays set and
        // discardStaging still removes the temporary file.
        m_stagingMade = false;
    }

    void discardStaging() noexcept override
    {
        if (m_stagingMade)
            removeWithCompanions(stagingFile());
        m_stagingMade = false;
    }

    // Deletes whatever bears the final name without checking where it came from, so it may be
    // called only after commit() put a database where none was.
    void removeCommitted() noexcept override { removeWithCompanions(finalFile()); }

    QString settingsServer() const override { return m_folder; }
    QString settingsUser() const override { return {}; }
    QString madeRole() const override { return {}; }
    QString settingsPassword() const override { return {}; }

private:
    QString finalFile() const { return m_folder + u'/' + m_database + QStringLiteral(".db"); }
    QString stagingFile() const { return m_folder + u'/' + m_staging + QStringLiteral(".db"); }

    // The companions exist only in some journal modes and after some crashes, so a removal that
    // finds no file is normal and its result is ignored.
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
    // Connects at once, so a server that cannot be reached already stops the construction.
    // m_settings keeps the administrator's account without a database name; the methods that hand
    // out settings copy it and fill in the database, and createStaging also replaces the account.
    PostgresTarget(const SetupOptions &options, QString password, QString rolePassword)
        : m_database(options.database), m_staging(temporaryName(options.database)), m_role(options.role),
          m_rolePassword(std::move(rolePassword)), m_existingRole(options.existingRole)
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
        run(QStringLiteral("SET standard_conforming_strings = on"));
    }

    ~PostgresTarget() override { m_maintenance.close(); }

    QString description() const override
    {
        return QStringLiteral("the database %1 on the PostgreSQL server %2").arg(m_database, m_settings.server);
    }

    bool exists() override { return databaseExists(m_database); }

    void removeLeftovers() noexcept override
    {
        try {
            QSqlQuery query(m_maintenance.database());
            query.prepare(QStringLiteral("select datname from pg_database where starts_with(datname, ?)"));
            query.addBindValue(temporaryPrefix(m_database));
            if (!query.exec())
                return;
            // The names are read to the end first, because the loop below sends further statements
            // over the same connection.
            QStringList names;
            while (query.next())
                names << query.value(0).toString();
            for (const QString &name : names) {
                // A run on another PC holds a session on its database while
                // it fills it: DROP refuses a database in use.
                const std::optional<qint64> pid = leftoverPid(name, temporaryPrefix(m_database));
                if (!pid || !processIsGone(*pid))
                    continue;
                db::ConnectionSettings leftover = m_settings;
                leftover.database = name;
                // Three states: no value when the mark is missing or the database cannot be
                // opened, an empty string when that run made no role, otherwise the role's name.
                std::optional<QString> made;
                try {
                    // Has to come before the drop, since the mark disappears with the database. A
                    // failure here does not prevent the drop.
                    made = unfinishedMark(leftover);
                } catch (const std::exception &) {
                    qCDebug(db::lcDb).noquote() << "临时数据库" << name << "没有未完成标记：" << CaughtErrorText();
                }
                runQuietly(QStringLiteral("DROP DATABASE %1").arg(quotedName(name)));
                // runQuietly does not report failure, so the catalogue is asked whether the
                // database is really gone. If it survived, something may still be using it and its
                // role, and the role is not adopted. A mark naming any role but this run's is
                // ignored too.
                if (made && *made == m_role && !databaseExists(name))
                    m_adoptedRole = *made;
            }
        } catch (const std::exception &) {
            // Leftovers stay for the next run; this one goes on.
            qCWarning(db::lcDb).noquote() << "未能清理上次中断留下的临时数据库：" << CaughtErrorText();
        }
    }

    void adoptRole(const QString &role) override { m_adoptedRole = role; }

    // Keeps the administrator's account, unlike createStaging, whose settings log in as the role.
    db::ConnectionSettings finalSettings() const override
    {
        db::ConnectionSettings settings = m_settings;
        settings.database = m_database;
        return settings;
    }

    // Four outcomes: a missing role is created, or refused under --existing-role; an adopted one
    // gets the new password; one that exists without either ground is refused; one given with
    // --existing-role is only checked. Adoption has to be settled before this call, through
    // removeLeftovers or adoptRole.
    void prepareAccount() override
    {
        QSqlQuery query(m_maintenance.database());
        query.prepare(QStringLiteral("select rolsuper, rolcreatedb, rolcreaterole, rolcanlogin from pg_roles "
                                     "where rolname = ?"));
        query.addBindValue(m_role);
        if (!query.exec())
            throw DbError(query.lastError().text());
        if (!query.next()) {
            if (m_existingRole)
                throw Error(QStringLiteral("The role %1 does not exist on the server; nothing was changed. Leave "
                                           "out --existing-role to create it.")
                                .arg(m_role));
            run(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION PASSWORD %2")
                    .arg(quotedName(m_role), quotedLiteral(m_rolePassword)));
            // Set after CREATE ROLE succeeded, so the clean-up drops only a role that this run
            // created.
            m_roleMade = true;
            return;
        }
        // The attributes are set again along with the password, so an adopted role ends up with
        // the same restrictions as a new one. m_roleMade stays false, so a later failure leaves
        // this role in place.
        if (!m_existingRole && m_adoptedRole == m_role) {
            run(QStringLiteral("ALTER ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION PASSWORD %2")
                    .arg(quotedName(m_role), quotedLiteral(m_rolePassword)));
            return;
        }
        if (!m_existingRole)
            throw Error(QStringLiteral("The role %1 already exists; nothing was changed. Give --existing-role with "
                                       "--role-password-file to take it, or --role to name another.")
                            .arg(m_role));
        // A recovered password is worth what the stored account may do.
        if (query.value(0).toBool() || query.value(1).toBool() || query.value(2).toBool())
            throw Error(QStringLiteral("The role %1 may act as superuser or create databases or roles; the programs "
                                       "do not connect with such rights. Nothing was changed.")
                            .arg(m_role));
        if (!query.value(3).toBool())
            throw Error(QStringLiteral("The role %1 cannot log in; nothing was changed.").arg(m_role));
    }

    // SET ROLE lasts for the session, so this affects what is done later over the same connection.
    // It needs an account that may take on the owner's role; otherwise the server refuses and
    // DbError is thrown.
    void actAsOwner(db::Connection &connection) override
    {
        QSqlQuery query(connection.database());
        if (!query.exec(QStringLiteral("select pg_get_userbyid(datdba) = current_user, "
                                       "quote_ident(pg_get_userbyid(datdba)) from pg_database "
                                       "where datname = current_database()"))
            || !query.next())
            throw DbError(query.lastError().text());
        if (query.value(0).toBool())
            return;
        const QString owner = query.value(1).toString();
        // The name comes back from quote_ident already quoted where it needs to be; passing it
        // through quotedName would quote it twice.
        if (!query.exec(QStringLiteral("SET ROLE ") + owner))
            throw DbError(query.lastError().text());
    }

    db::ConnectionSettings createStaging() override
    {
        // This name holds the current process id, which leftoverPid rejects, so removeLeftovers
        // cannot have cleared it.
        if (databaseExists(m_staging)) // left by an earlier run that was killed
            run(QStringLiteral("DROP DATABASE %1").arg(quotedName(m_staging)));
        // The owner must exist by now, hence prepareAccount first. template0 holds none of the
        // objects a site may have added to template1, and it accepts an encoding that differs from
        // the template's.
        run(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8'")
                .arg(quotedName(m_staging), quotedName(m_role)));
        m_stagingMade = true;
        // Filled through the role itself: the tables are its own, and its
        // password is proved before the settings file names it.
        db::ConnectionSettings settings = m_settings;
        settings.database = m_staging;
        settings.user = m_role;
        settings.password = m_rolePassword;
        return settings;
    }

    // Connections to the temporary database must be closed before this call: PostgreSQL does not
    // rename a database that has other sessions.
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
        if (m_stagingMade) {
            // Cleared before the attempt, so a second call does not repeat the drop.
            m_stagingMade = false;
            runQuietly(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(m_staging)));
        }
        // Outside the condition, because prepareAccount may have made the role and createStaging
        // then failed. It comes after the drop, since PostgreSQL does not drop a role that still
        // owns a database.
        dropMadeRole();
    }

    // The database goes first for the same reason: the role owns it.
    void removeCommitted() noexcept override
    {
        runQuietly(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(m_database)));
        dropMadeRole();
    }

    QString settingsServer() const override { return m_settings.server; }
    // Never the administrator's account: the role made or taken above.
    QString settingsUser() const override { return m_role; }
    QString madeRole() const override { return m_roleMade ? m_role : QString(); }
    QString settingsPassword() const override { return m_rolePassword; }

private:
    // The bound name is compared exactly, case included, which agrees with the quoted spelling
    // used in the statements.
    bool databaseExists(const QString &name)
    {
        QSqlQuery query(m_maintenance.database());
        query.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
        query.addBindValue(name);
        if (!query.exec())
            throw DbError(query.lastError().text());
        return query.next();
    }

    // Takes finished SQL, because statements such as CREATE DATABASE accept no bound values; names
    // and literals must be quoted by the caller.
    void run(const QString &sql)
    {
        QSqlQuery query(m_maintenance.database());
        if (!query.exec(sql))
            throw DbError(query.lastError().text());
    }

    // Clean-up after the failure that is reported: a statement that fails
    // here is only noted.
    void runQuietly(const QString &sql) noexcept
    {
        try {
            run(sql);
        } catch (const std::exception &) {
            // The whole statement goes to the log, so one that contains a password must use run()
            // instead.
            qCWarning(db::lcDb).noquote() << "清理未完成：" << sql << "：" << CaughtErrorText();
        }
    }

    void dropMadeRole() noexcept
    {
        if (m_roleMade)
            runQuietly(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quotedName(m_role)));
        m_roleMade = false;
    }

    db::ConnectionSettings m_settings;
    QString m_database;
    QString m_staging;
    db::Connection m_maintenance;
    QString m_role;
    QString m_rolePassword;
    bool m_existingRole = false;
    // Empty until a killed run's role is recognised; prepareAccount compares it with m_role.
    QString m_adoptedRole;
    bool m_roleMade = false;
    bool m_stagingMade = false;
};

} // namespace

QString unfinishedTable()
{
    return QStringLiteral("setup_unfinished");
}

// Creates the table without looking for an existing one, so a second call on the same database
// fails. The row is written even when madeRole is empty.
void markUnfinished(db::Connection &connection, const QString &madeRole)
{
    db::Query query(&connection);
    query.execute(QStringLiteral("create table %1 (made_role varchar(63))").arg(unfinishedTable()), {}, false);
    query.execute(QStringLiteral("insert into %1 (made_role) values (?)").arg(unfinishedTable()), {madeRole}, false);
}

// Opens its own connection, so it throws when the database cannot be opened. No table gives no
// value; a table without a row, as after a stop between the two statements of markUnfinished,
// counts as unfinished with an empty role.
std::optional<QString> unfinishedMark(const db::ConnectionSettings &database)
{
    db::Connection connection;
    connection.open(database);
    db::Query query(&connection);
    query.execute(db::dialect::tableExistsSql(connection.engine()), {unfinishedTable()}, true);
    if (query.eof())
        return std::nullopt;
    query.execute(QStringLiteral("select made_role from %1").arg(unfinishedTable()), {}, true);
    return query.eof() ? QString() : query.text(QStringLiteral("made_role"));
}

// Empty defaults let a caller go through the same steps for both engines: SQLite has no accounts
// to prepare, and PostgreSQL has nothing to finish before the rename.
void DatabaseTarget::prepareAccount() {}
void DatabaseTarget::adoptRole(const QString &) {}
void DatabaseTarget::actAsOwner(db::Connection &) {}
void DatabaseTarget::finishStaging(db::Connection &) {}

std::unique_ptr<DatabaseTarget> makeTarget(const SetupOptions &options, const QString &password,
                                           const QString &rolePassword)
{
    if (options.engine == db::Engine::PostgreSQL)
        return std::make_unique<PostgresTarget>(options, password, rolePassword);
    const QString folder = options.folder.isEmpty() ? ProgramFolder() : options.folder;
    // The file names are built by appending a slash and the name, so the folder is made absolute
    // and tidy first: /data/x/../db/ becomes /data/db.
    return std::make_unique<SqliteTarget>(QDir::cleanPath(QDir(folder).absolutePath()), options.database);
}

} // namespace granary::setup
