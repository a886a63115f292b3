#pragma once

#include "granary/db/Connection.h"

#include <QString>

// The few statements that cannot be written the same way for every engine.
namespace granary::db::dialect {

// A select with one mark (the table name) that returns a row when the table
// exists.
QString tableExistsSql(Engine engine);

// The same for a day picture table ("yyyymmdd"), by its exact name.
QString dayPictureTableExistsSql(Engine engine);

// A table name quoted so that an all-digit name ("20261219") is accepted by
// every engine.
QString quoteName(const QString &name);

// Creates the picture table of one day (name "yyyymmdd") when it is missing.
// One row per kind and ticket: (CZMS, SJID) is a unique key, so two PCs
// adding a ticket's row at once make one row.
QString createDayPictureTableSql(Engine engine, const QString &day);

// "<column> like ?" as the shared database matched it: letters without
// regard to case, and no escape character, so a search text ending in a
// backslash is just text on every engine.
QString likeCondition(Engine engine, const QString &column);

// True when the error of a failed CREATE TABLE says that the table exists
// already (another PC created it a moment ago).
bool isTableExistsError(const QString &engineMessage);

} // namespace granary::db::dialect
