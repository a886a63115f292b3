#pragma once

#include "SetupOptions.h"

#include "granary/db/Connection.h"

#include <QString>

#include <memory>
#include <optional>

namespace granary::setup {

// Where the new database goes. It is built under a temporary name and put in
// place only when it is complete, so a failure leaves no half-made database
// and an existing one stays as it was until the replacement is ready.
class DatabaseTarget {
public:
    virtual ~DatabaseTarget() = default;

    // "the SQLite database /data/TAVK_KORB.db", for messages.
    virtual QString description() const = 0;
    virtual bool exists() = 0;
    // Removes temporary databases of earlier runs whose process is gone
    // (killed), and that nothing uses. Never throws.
    virtual void removeLeftovers() noexcept = 0;
    // The run that made the final database's role was killed before the
    // settings file named it: its password is nobody's, and this run may set
    // a new one instead of refusing the role as taken.
    virtual void adoptRole(const QString &role);
    // The settings that open the final database as it stands.
    virtual db::ConnectionSettings finalSettings() const = 0;
    // Creates or checks the account the programs connect as, before the
    // temporary database is made for it.
    virtual void prepareAccount();
    // The administrator's connection to the final database acts as the
    // database's owner, so that what it adds belongs to the owner.
    virtual void actAsOwner(db::Connection &connection);
    // Creates the empty temporary database; the settings to fill it through.
    virtual db::ConnectionSettings createStaging() = 0;
    // Last words on the filled temporary database, before it is closed.
    virtual void finishStaging(db::Connection &connection);
    // Puts the temporary database in place of the final one.
    virtual void commit() = 0;
    // Removes the temporary database (after a failure), and the account when
    // this run made it. Never throws.
    virtual void discardStaging() noexcept = 0;
    // Removes the database that commit() put in place (when nothing existed
    // before and a later step failed), and the account when this run made
    // it. Never throws.
    virtual void removeCommitted() noexcept = 0;
    // The value of the settings file's "IP": the folder or the server.
    virtual QString settingsServer() const = 0;
    // The user and password the host connects with.
    virtual QString settingsUser() const = 0;
    virtual QString settingsPassword() const = 0;
    // The role this run created; empty when it took one, or on SQLite.
    virtual QString madeRole() const = 0;
};

// A database that setup made but whose settings file it did not write yet
// (it was killed) holds this table, with the role that run created; the run
// that writes the settings file removes it. A rerun may replace such a
// database without --force: nobody has connected to it.
QString unfinishedTable();
void markUnfinished(db::Connection &connection, const QString &madeRole);
// The role the unfinished run made (possibly empty), or none when the
// database is not an unfinished one.
std::optional<QString> unfinishedMark(const db::ConnectionSettings &database);

// Throws DbError when the PostgreSQL server cannot be reached. The password
// is the administrator's (options.user), rolePassword that of options.role.
std::unique_ptr<DatabaseTarget> makeTarget(const SetupOptions &options, const QString &password,
                                           const QString &rolePassword = {});

} // namespace granary::setup
