/*
 * Runs the setup: it either upgrades the schema of an existing database or builds a new one under
 * a temporary name and then puts it in place. For a new one, runSetup collects the passwords,
 * looks for an existing database, stages the settings, fills and commits the database, commits the
 * settings and last removes the unfinished mark. That mark covers the gap between the two commits:
 * a run killed there leaves a marked database, which the next run may replace without --force.
 */
#include "Setup.h"

#include "DatabaseTarget.h"
#include "PasswordInput.h"
#include "SettingsStaging.h"

#include "granary/db/Log.h"
#include "granary/db/Query.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Log.h"
#include "granary/schema/Schema.h"

#include <QDir>
#include <QFileInfo>

#include <iostream>

#include <unistd.h>

namespace granary::setup {
namespace {

const QString kSection = QStringLiteral("DLINFO");

// Raises the first letter of a description that opens a sentence; empty text is returned as it is,
// since it has no first character to index.
QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// The flag travels with the text so that runSetup prints only a password the user has not chosen.
struct GivenPassword {
    QString text;
    bool generated = false;
};

GivenPassword adminPassword(const SetupOptions &options)
{
    GivenPassword password;
    if (!options.adminPasswordFile.isEmpty())
        password.text = readPasswordLine(options.adminPasswordFile);
    else if (options.adminPassword)
        password.text = *options.adminPassword;
    else
        password = {generatePassword(), true};
    // The login takes what is typed without blanks at either end; a password
    // stored with them could never be typed.
    password.text = TrimControl(password.text);
    // Checked after trimming, so a password made of blanks alone is refused as well.
    if (password.text.isEmpty())
        throw UsageError(QStringLiteral("The initial password of operator admin must not be empty"));
    return password;
}

// For PostgreSQL this is the password of the administrator account, not of the role; any other
// engine gets an empty text without a question.
QString databasePassword(const SetupOptions &options)
{
    if (options.engine != db::Engine::PostgreSQL)
        return {};
    if (!options.passwordFile.isEmpty())
        return readPasswordLine(options.passwordFile);
    return promptPassword(QStringLiteral("Password of database user %1: ").arg(options.user));
}

// The password of the role the programs connect as; the connection dialog
// of every other PC needs it, so a generated one is shown once.
GivenPassword rolePassword(const SetupOptions &options)
{
    if (options.engine != db::Engine::PostgreSQL)
        return {};
    if (options.rolePasswordFile.isEmpty())
        return {generatePassword(), true};
    const QString text = readPasswordLine(options.rolePasswordFile);
    // Unlike the operator's password this text is not trimmed, so blanks at its ends belong to the
    // password and only an empty line is refused.
    if (text.isEmpty())
        throw UsageError(QStringLiteral("The password of role %1 must not be empty").arg(options.role));
    return {text, false};
}

void useProgramFolder(const SetupOptions &options)
{
    // A relative folder is resolved against the current one: "../granary" given in /srv/app
    // becomes /srv/granary.
    if (!options.programFolder.isEmpty())
        SetProgramFolder(QDir::cleanPath(QDir(options.programFolder).absolutePath()));
    if (!QFileInfo(ProgramFolder()).isDir())
        throw IoError(QStringLiteral("The program folder %1 does not exist").arg(ProgramFolder()));
}

// The host's next start connects with these values.
void stageConnection(SettingsStaging &settings, const DatabaseTarget &target, db::Engine engine)
{
    // IP and US go in as scrambled raw bytes, PW and PROVIDER as text. Only the staged copy
    // changes here.
    settings.writeRaw(kSection, QStringLiteral("IP"), ScrambleIniValue(target.settingsServer()));
    settings.writeRaw(kSection, QStringLiteral("US"), ScrambleIniValue(target.settingsUser()));
    settings.writeString(kSection, QStringLiteral("PW"), ProtectIniValue(target.settingsPassword()));
    settings.writeString(kSection, QStringLiteral("PROVIDER"), db::providerName(engine));
}

// The final database is the unfinished one of a killed run; one that cannot
// be read is no such database, and is refused as any existing one.
std::optional<QString> unfinishedRun(DatabaseTarget &target)
{
    const db::ConnectionSettings database = target.finalSettings();
    // No value means an ordinary existing database, which needs --force. A value means a marked
    // one; its text names the role to adopt and is empty when there is none.
    try {
        return unfinishedMark(database);
    } catch (const Error &) {
        qCWarning(db::lcDb).noquote() << "已有数据库的未完成标记未能读出，按已有数据库处理："
                                      << CaughtErrorText({database.password});
        return std::nullopt;
    }
}

// Must stay the last step of a run: once the mark is gone, the next run treats the database as
// finished and refuses to replace it without --force.
void markFinished(DatabaseTarget &target)
{
    db::Connection connection;
    connection.open(target.finalSettings());
    target.actAsOwner(connection);
    db::Query query(&connection);
    query.execute(QStringLiteral("drop table if exists %1").arg(unfinishedTable()), {}, false);
}

// Tests stop a run at a named point to kill it there.
void testStop(const char *point)
{
    // An unset variable reads as empty text, which equals neither "filled" nor "committed", so a
    // normal run passes straight through.
    if (qEnvironmentVariable("GRANARY_SETUP_TEST_STOP") != QLatin1StringView(point))
        return;
    // std::endl flushes, so a waiting test sees the line before the process goes to sleep.
    std::cout << "stopped at " << point << std::endl;
    // pause() returns after a handled signal; the loop puts the process back to sleep.
    for (;;)
        ::pause();
}

// Fills the temporary database and puts it in place; on any failure the
// temporary database is removed and an existing one is untouched.
void buildDatabase(DatabaseTarget &target, const schema::SeedOptions &seeds)
{
    try {
        target.prepareAccount();
        const db::ConnectionSettings staging = target.createStaging();
        db::Connection connection;
        connection.open(staging);
        schema::createTables(connection);
        // Marked before the seeds go in and well before commit(), so the database can't appear
        // under its final name without the mark.
        markUnfinished(connection, target.madeRole());
        schema::insertSeeds(connection, seeds);
        target.finishStaging(connection);
        // Closed first, so that this connection does not hold the temporary database open while it
        // is put in place.
        connection.close();
        testStop("filled");
        target.commit();
    } catch (...) {
        // prepareAccount() is inside the block too, so this can run before createStaging() has
        // made anything.
        target.discardStaging();
        throw;
    }
}

// Brings the database in place to the current schema version, step by
// step; the settings file is not touched.
void upgradeDatabase(DatabaseTarget &target)
{
    if (!target.exists())
        throw IoError(QStringLiteral("%1 does not exist; nothing was changed. Run without --upgrade to create it.")
                          .arg(capitalised(target.description())));
    db::Connection connection;
    connection.open(target.finalSettings());
    target.actAsOwner(connection);
    const int from = schema::databaseVersion(connection);
    const int current = schema::currentVersion();
    // With a current version of 5, a database at 6 is left alone, one at 5 is reported as current
    // and one at 3 goes through schema::upgrade().
    if (from > current) {
        std::cout << QStringLiteral("%1 is at schema version %2, newer than this program's %3; nothing was changed.\n")
                         .arg(capitalised(target.description()))
                         .arg(from)
                         .arg(current)
                         .toStdString();
    } else if (from == current) {
        std::cout << QStringLiteral("%1 is at the current schema version %2; nothing was changed.\n")
                         .arg(capitalised(target.description()))
                         .arg(current)
                         .toStdString();
    } else {
        schema::upgrade(connection);
        std::cout << QStringLiteral("Upgraded %1 from schema version %2 to %3.\n")
                         .arg(target.description())
                         .arg(from)
                         .arg(current)
                         .toStdString();
    }
    std::cout << std::flush;
}

} // namespace

void runSetup(const SetupOptions &options)
{
    useProgramFolder(options);
    if (options.upgrade) {
        // No operator or role password is collected here, as an upgrade creates neither.
        const std::unique_ptr<DatabaseTarget> target = makeTarget(options, databasePassword(options));
        upgradeDatabase(*target);
        return;
    }
    // The passwords are collected before the target is made, so an unreadable file or an empty
    // password ends the run while every database is still untouched.
    const GivenPassword admin = adminPassword(options);
    const GivenPassword role = rolePassword(options);
    const std::unique_ptr<DatabaseTarget> target = makeTarget(options, databasePassword(options), role.text);

    target->removeLeftovers();
    // Remembered now, because after buildDatabase() a database exists in either case and the
    // question could no longer be answered.
    const bool replacing = target->exists();
    const std::optional<QString> unfinished = replacing ? unfinishedRun(*target) : std::nullopt;
    if (unfinished && !unfinished->isEmpty())
        target->adoptRole(*unfinished);
    if (replacing && !unfinished && !options.force) {
        throw ExistingDatabase(QStringLiteral("%1 already exists; nothing was changed. Give --force to replace it "
                                              "(all of its data is then lost), or --upgrade to bring it to the "
                                              "current schema.")
                                   .arg(capitalised(target->description())));
    }

    // Everything that can fail without a database is done first: the
    // settings copy, and the protected password, which needs the key file.
    SettingsStaging settings(SettingsFilePath());
    // If a later step throws before settings.commit(), the destructor of settings removes this
    // copy and the old connection stays in force.
    stageConnection(settings, *target, options.engine);

    schema::SeedOptions seeds;
    seeds.organisation = options.organisation;
    // Only the hash reaches the database; the plain text is kept for the closing message alone.
    seeds.adminPasswordHash = MakePasswordHash(admin.text);
    seeds.adminPermissions = ComposePermissionText(schema::permissionKeys());
    buildDatabase(*target, seeds);
    testStop("committed");

    try {
        settings.commit();
    } catch (...) {
        // The new database is taken away again when it replaced nothing or only an unfinished one.
        // After --force on a finished database it stays, still marked as unfinished.
        if (!replacing || unfinished)
            target->removeCommitted();
        throw;
    }
    markFinished(*target);

    // Taking the place of an unfinished database is reported as "Created", since no finished one
    // was replaced.
    std::cout << QStringLiteral("%1 %2 with its tables and initial rows.\n")
                     .arg(replacing && !unfinished ? QStringLiteral("Replaced") : QStringLiteral("Created"),
                          target->description())
                     .toStdString()
              << QStringLiteral("The connection is written to %1.\n").arg(SettingsFilePath()).toStdString();
    if (admin.generated)
        std::cout << QStringLiteral("Initial password of operator admin: %1\n").arg(admin.text).toStdString()
                  << "It is shown only this once; note it now and change it after the first login.\n";
    if (role.generated)
        std::cout << QStringLiteral("Password of database role %1: %2\n").arg(options.role, role.text).toStdString()
                  << "It is shown only this once; the connection dialog of every other PC needs it.\n";
    std::cout << std::flush;
}

} // namespace granary::setup
