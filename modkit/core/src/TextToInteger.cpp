/*
 * Parses decimal text into an int and throws an Error quoting the text when it is empty, malformed
 * or out of range.
 */
#include "granary/modkit/Subsoft.h"

#include "granary/platform/Error.h"

using namespace Qt::StringLiterals;

namespace granary {

int TextToInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw Error(ConversionErrorText(text));
    return value;
}

QString ConversionErrorText(const QString &text)
{
    return u"'"_s + text + u"' 不是有效的整数值"_s;
}

} // namespace granary
