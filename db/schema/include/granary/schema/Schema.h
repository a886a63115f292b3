#pragma once

#include "granary/db/Connection.h"

#include <QString>
#include <QStringList>

// The ten tables of the system and the rows that must exist before the first
// start, for each engine.
namespace granary::schema {

struct SeedOptions {
    QString organisation;      // a_zcxx "注册单位"
    QString adminPasswordHash; // a_czyh 密码 of "admin" (a PasswordHash)
    QString adminPermissions;  // a_czyh 权限 of "admin" (a PermissionText)
};

// Creates the ten tables on an open connection (one transaction) and brings
// them to the current schema version.
void createTables(db::Connection &connection);
// The ten tables as schema version `version` made them (0: before versions
// were kept), for tests of the upgrade.
void createTablesAtVersion(db::Connection &connection, int version);

// The schema version of this program: the number of upgrade steps it knows.
int currentVersion();
// The version of an open database; 0 for one made before versions were kept.
// A database may be newer than the program (another PC was updated first).
int databaseVersion(db::Connection &connection);
// Runs every upgrade step above the database's version, in order, each step
// with its new version in one transaction; never drops data. Returns the
// number of steps run (0 when the database is current or newer). Throws
// DbError; the steps before the failing one stay.
int upgrade(db::Connection &connection);
int upgradeTo(db::Connection &connection, int version);
// Inserts the seed rows (one transaction).
void insertSeeds(db::Connection &connection, const SeedOptions &options);

// The permission keys of the system, in the order of the shipped key list
// "a_qxxx.dt": the 29 menu keys, then "手录称重".
QStringList permissionKeys();

} // namespace granary::schema
