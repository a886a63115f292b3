#include "granary/modkit/Subsoft.h"

namespace granary {

QString NextTicketNumber(int n, const QDateTime &clock)
{
    // Characters two to four of n + 1001: the count wraps after 999 tickets a
    // day, and from 8999 on the number has five digits and still gives three.
    const QString sequence = QString::number(qint64(n) + 1001).mid(1, 3);
    return clock.toString(QStringLiteral("MMdd-")) + sequence;
}

QString IssueDateText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace granary
