/*
 * Reduces a driver's error to one line by filtering its text line by line and joining the rest
 * with spaces.
 */
#include "EngineMessage.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace granary::db::detail {

namespace {

bool isCaretLine(const QString &line)
{
    return line.trimmed() == "^"_L1;
}

} // namespace

QString engineMessage(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    QStringList kept;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith("LINE "_L1) || line.startsWith("QUERY:"_L1)) {
            // A caret line points into the echo just dropped, so it goes too; one found elsewhere
            // stays.
            if (i + 1 < lines.size() && isCaretLine(lines[i + 1]))
                ++i;
            continue;
        }
        if (!line.isEmpty())
            kept << line;
    }
    QString message = kept.join(u' ');
    // Text that is blank or filtered away entirely still gives callers a non-empty message.
    return message.isEmpty() ? QStringLiteral("unknown database error") : message;
}

} // namespace granary::db::detail
