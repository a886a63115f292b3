#pragma once

#include <QSqlDatabase>

#include <libpq-fe.h>
#include <sqlite3.h>

// The engines' own handles behind a Qt SQL connection, for what the layer
// does past the Qt drivers (SQLite functions, reading long results).
namespace granary::db::detail {

// nullptr when the connection is not one of that engine.
PGconn *postgresHandle(const QSqlDatabase &db);
sqlite3 *sqliteHandle(const QSqlDatabase &db);

} // namespace granary::db::detail
