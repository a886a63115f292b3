/*
 * Closes the query before each execute, so one object can serve successive statements.
 */
#include "granary/modkit/Subsoft.h"

namespace granary {

void RunSql(db::Query &query, const QString &sql, const QVariantList &params, bool open)
{
    query.close();
    query.execute(sql, params, open);
}

} // namespace granary
