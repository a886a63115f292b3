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

// Creates the ten tables on an open connection (one transaction).
void createTables(db::Connection &connection);
// Inserts the seed rows (one transaction).
void insertSeeds(db::Connection &connection, const SeedOptions &options);

// The permission keys of the system, in the order of the shipped key list
// "a_qxxx.dt": the 29 menu keys, then "手录称重".
QStringList permissionKeys();

} // namespace granary::schema
