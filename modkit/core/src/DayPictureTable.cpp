/*
 * Names a day's picture table by its eight digits, 20240305 for 5 March 2024; an invalid date
 * gives empty text and throws.
 */
#include "granary/modkit/Subsoft.h"

#include "granary/platform/Error.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace granary {

QString DayPictureTableName(const QDate &day)
{
    static const QRegularExpression eightDigits(u"^[0-9]{8}$"_s);
    const QString name = day.toString(u"yyyyMMdd"_s);
    if (!eightDigits.match(name).hasMatch())
        throw Error(u"'"_s + name + u"' 不是有效的图片表名"_s);
    return name;
}

} // namespace granary
