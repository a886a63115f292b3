/*
 * Turns key text into row keys that may be null, runs a change together with the select that
 * follows it, and derives the outcome from the affected row count.
 */
#include "TicketBatch.h"

#include "granary/modkit/Subsoft.h"

using namespace Qt::StringLiterals;

namespace granary::tickets {

RowKey RowKey::fromText(const QString &text)
{
    const QVariant key = db::keyParam(text);
    return key.isNull() ? RowKey() : RowKey(key.toLongLong());
}

QVariant RowKey::param() const
{
    return m_id ? QVariant(qlonglong(*m_id)) : QVariant(QMetaType(QMetaType::LongLong));
}

QString RowKey::text() const
{
    return m_id ? QString::number(*m_id) : QString();
}

void ReadList(db::Query &query, const ThenSelect &list)
{
    RunSql(query, list.sql, list.values, true);
}

namespace detail {

void RunChange(db::Query &query, const QString &change, QVariantList values, const ThenSelect &then)
{
    if (then.sql.isEmpty()) {
        RunSql(query, change, values);
        return;
    }
    // The select's placeholders stand after the change's in the joined text, so its values have to
    // be appended last.
    values += then.values;
    RunSql(query, change + u';' + then.sql, values, true);
}

Outcome Judge(const db::Query &query, const RowKey &key, int rowsWhenApplied)
{
    if (key.isNull())
        return Outcome::NoTicket;
    // The count is read from the query itself, so call this before the query runs another
    // statement.
    return query.numRowsAffected() >= rowsWhenApplied ? Outcome::Applied : Outcome::ChangedElsewhere;
}

} // namespace detail

} // namespace granary::tickets
