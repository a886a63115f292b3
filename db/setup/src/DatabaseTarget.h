#pragma once

#include "SetupOptions.h"

#include "granary/db/Connection.h"

#include <QString>

#include <memory>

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
    // The settings that open the final database as it stands.
    virtual db::ConnectionSettings finalSettings() const = 0;
    // Creates the empty temporary database; the settings to fill it through.
    virtual db::ConnectionSettings createStaging() = 0;
    // Last words on the filled temporary database, before it is closed.
    virtual void finishStaging(db::Connection &connection);
    // Puts the temporary database in place of the final one.
    virtual void commit() = 0;
    // Removes the temporary database (after a failure). Never throws.
    virtual void discardStaging() noexcept = 0;
    // Removes the database that commit() put in place (when nothing existed
    // before and a later step failed). Never throws.
    virtual void removeCommitted() noexcept = 0;
    // The value of the settings file's "IP": the folder or the server.
    virtual QString settingsServer() const = 0;
    // The user and password the host connects with.
    virtual QString settingsUser() const = 0;
    virtual QString settingsPassword() const = 0;
};

// Throws DbError when the PostgreSQL server cannot be reached.
std::unique_ptr<DatabaseTarget> makeTarget(const SetupOptions &options, const QString &password);

} // namespace granary::setup
