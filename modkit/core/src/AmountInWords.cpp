#include "granary/modkit/AmountInWords.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"

using namespace Qt::StringLiterals;

namespace granary {

namespace {

const QString kDigits = u"零壹贰叁肆伍陆柒捌玖"_s;
// Position 13 (元) belongs to the last digit, 12 (拾) to the one before it.
const QString kUnits = u"万仟佰拾亿仟佰拾万仟佰拾元"_s;

bool closesGroup(const QString &unit)
{
    return unit == u"元"_s || unit == u"万"_s || unit == u"亿"_s;
}

QString lastChar(const QString &text)
{
    return text.isEmpty() ? QString() : text.right(1);
}

} // namespace

QString AmountInWords(const QString &amountText)
{
    const bool negative = amountText.startsWith(u'-');
    const QString digits = negative ? amountText.mid(1) : amountText;
    bool allDigits = !digits.isEmpty() && digits.size() <= 18;
    for (const QChar c : digits)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    if (!allDigits)
        throw Error(ConversionErrorText(amountText));
    const qint64 magnitude = digits.toLongLong();
    if (magnitude > kLargestAmountInWords)
        throw Error(ConversionErrorText(amountText));

    const QString sign = negative && magnitude != 0 ? u"负"_s : QString();
    if (magnitude == 0)
        return sign + u"零元整"_s;

    const QString w = QString::number(magnitude);
    const qsizetype n = w.size();
    QString out;
    QString prev;
    for (qsizetype i = 1; i <= n; ++i) {
        const int c = w.at(i - 1).digitValue();
        QString ch = kDigits.at(c);
        QString unit = kUnits.at(13 - n + i - 1);
        QString last = lastChar(out);
        // A: one 零 for a run of zeros, none at a group's end.
        if (ch == u"零"_s && (last == u"零"_s || prev == u"零"_s || closesGroup(unit)))
            ch.clear();
        // B: a zero digit carries no unit inside a group.
        if (c == 0 && !closesGroup(unit))
            unit.clear();
        // C: a group ending in zeros drops its 零; 元 right after 万 goes.
        if (closesGroup(unit) && last == u"零"_s && c == 0) {
            out.chop(1);
            last = lastChar(out);
            if ((unit == u"元"_s && last == u"万"_s) || (unit == u"万"_s && last == u"亿"_s))
                unit.clear();
        }
        out += ch + unit;
        prev = ch;
    }
    return sign + out + u"整"_s;
}

} // namespace granary
