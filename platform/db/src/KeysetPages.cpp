/*
 * Reads a long result in pages by key, not by offset: next() selects up to a page of rows whose
 * key is above the last one read, in key order. That key carries over between calls, and each call
 * refills the same Query. count() ignores the position and leaves it alone.
 */
#include "granary/db/KeysetPages.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace granary::db {

KeysetPages::KeysetPages(Connection *connection, QString columns, QString from, QString condition, QVariantList params,
                         QString key, int pageSize)
    : m_connection(connection), m_columns(std::move(columns)), m_from(std::move(from)),
      m_condition(std::move(condition)), m_params(std::move(params)), m_key(std::move(key)),
      m_pageSize(std::max(pageSize, 1)), m_page(connection)
{
}

QString KeysetPages::whereClause(bool afterKey) const
{
    QStringList terms;
    // The parentheses keep an "or" inside the condition from taking in the key test.
    if (!m_condition.isEmpty())
        terms.append(u'(' + m_condition + u')');
    if (afterKey)
        terms.append(m_key + u" > ?"_s);
    return terms.isEmpty() ? QString() : u" where "_s + terms.join(u" and "_s);
}

Query &KeysetPages::next()
{
    if (m_atEnd) {
        m_page.close();
        return m_page;
    }
    const bool afterKey = !m_lastKey.isNull();
    // The key's mark stands last in the where clause, so its value is appended last.
    QVariantList params = m_params;
    if (afterKey)
        params.append(m_lastKey);
    m_page.execute(u"select "_s + m_columns + u" from "_s + m_from + whereClause(afterKey) + u" order by "_s + m_key
                       + u" limit "_s + QString::number(m_pageSize),
                   params, true);
    const int rows = m_page.recordCount();
    // With 200 rows and pages of 100, the third page comes back empty and ends the read.
    m_atEnd = rows < m_pageSize;
    if (rows > 0) {
        while (m_page.rowIndex() < rows - 1)
            m_page.next();
        // The key must be among the selected columns, and unique: rows sharing it across a page
        // break would be skipped.
        m_lastKey = m_page.value(m_key);
        m_page.first();
    }
    return m_page;
}

qlonglong KeysetPages::count()
{
    Query counted(m_connection);
    counted.execute(u"select count(*) from "_s + m_from + whereClause(false), m_params, true);
    return counted.value(0).toLongLong();
}

} // namespace granary::db
