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

QVariantList DayBounds(const QDate &day)
{
    if (!day.isValid()) {
        const QVariant none{QMetaType(QMetaType::QDateTime)};
        return {none, none};
    }
    const QString date = IssueDateText(day);
    return {QString(date + QStringLiteral(" 00:00:00")), QString(date + QStringLiteral(" 23:59:59"))};
}

} // namespace granary
