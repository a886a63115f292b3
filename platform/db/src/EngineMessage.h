#pragma once

#include <QSqlError>
#include <QString>

namespace granary::db::detail {

// The engine's own words for a failure, on one line: PostgreSQL's primary
// message, detail and SQLSTATE, without the echo of the statement text (which
// would repeat bound values, passwords among them); SQLite's message as is.
QString engineMessage(const QSqlError &error);

} // namespace granary::db::detail
