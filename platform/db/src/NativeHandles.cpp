/*
 * Takes the engine's raw connection pointer out of the driver's QVariant, checking the type name
 * first so that another engine's handle is never miscast.
 */
#include "NativeHandles.h"

#include <QSqlDriver>
#include <QVariant>

namespace granary::db::detail {

PGconn *postgresHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // Qt names the type by the struct behind libpq's typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    // The variant's data is the address of the stored pointer, hence the one dereference.
    return *static_cast<PGconn *const *>(handle.constData());
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace granary::db::detail
