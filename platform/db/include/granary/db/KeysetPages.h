#pragma once

#include "granary/db/Query.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace granary::db {

// A long list read a page at a time in the order of a unique integer key.
// Each page is a short statement of its own that goes on after the last key
// read ("... and key > ? order by key limit n"), so nothing stays open on
// the connection between pages: the screen's other statements run as usual,
// and on SQLite no reader keeps the writers of other PCs waiting. Rows added
// behind the last key read still show up in a later page.
class KeysetPages {
public:
    // columns: the select list, which names key; from: the table; condition:
    // the where condition with its marks (params), or empty for every row.
    KeysetPages(Connection *connection, QString columns, QString from, QString condition, QVariantList params,
                QString key, int pageSize);

    // Reads the next page (the first one on the first call) and returns it
    // open on its first row; empty once every row was read. Throws DbError.
    Query &next();
    // The last page read was the last one.
    bool atEnd() const { return m_atEnd; }

    // The number of rows the whole list has now.
    qlonglong count();

private:
    QString whereClause(bool afterKey) const;

    Connection *m_connection;
    QString m_columns;
    QString m_from;
    QString m_condition;
    QVariantList m_params;
    QString m_key;
    int m_pageSize;
    Query m_page;
    QVariant m_lastKey; // null before the first page
    bool m_atEnd = false;
};

} // namespace granary::db
