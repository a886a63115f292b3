#pragma once

#include "granary/db/Connection.h"
#include "granary/platform/Error.h"

#include <QString>

namespace granary::host {

// The database connection as section "DLINFO" of the settings file keeps it:
// "IP" (server address, or for SQLite the folder of the database file) and
// "US" shifted, "PW" protected (older files: shifted), "PROVIDER" plain
// ("SQLITE" or "PGSQL"; PostgreSQL when absent).
struct StoredConnection {
    db::ConnectionSettings settings; // database left empty: the host names it
    bool passwordWasProtected = false;
};

// Reads and decodes "DLINFO" of the settings file at iniPath. Throws
// granary::Error when the file cannot be read or a protected password cannot
// be opened.
StoredConnection readStoredConnection(const QString &iniPath);

// A "PROVIDER" that names neither engine (also an empty or damaged one): no
// engine is guessed, the start-up says so.
class UnknownProviderError : public Error {
public:
    using Error::Error;
};

// The engine named by "PROVIDER" (PostgreSQL when absent, as in files
// written before the key existed). Throws UnknownProviderError.
db::Engine storedEngine(const QString &iniPath);

// The notice for a server address or user that the settings file cannot
// keep as typed (a character outside code page 936, or too long for one
// line), naming the field; empty when both can be stored.
QString unstorableConnectionField(const QString &server, const QString &user);

// Stores the three values in their forms; "PROVIDER" and every other line stay
// as they are. A value that cannot stay one line of the file is refused before
// anything is written. Throws granary::Error.
void storeConnection(const QString &iniPath, const QString &server, const QString &user, const QString &password);

// Re-stores "PW" in the protected form. Throws granary::Error.
void storeProtectedPassword(const QString &iniPath, const QString &password);

// Brings a database made by an older program to this program's schema
// version (indexes, keys). A step that fails (a database user without the
// right to create an index) leaves the database as it was, which the screens
// still work with, only slower; the setup program's --upgrade reports why.
void upgradeSchemaWhenBehind(db::Connection &connection) noexcept;

} // namespace granary::host
