/*
 * Checks numbers against their kind's inclusive limits and turns number texts into SQL parameters.
 */
#include "granary/modkit/NumberRanges.h"

namespace granary {

bool IsInRange(NumberKind kind, const Decimal &value)
{
    const NumberRange range = RangeOf(kind);
    return value >= Decimal::fromInteger(range.lowest) && value <= Decimal::fromInteger(range.highest);
}

QVariant NumberParam(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant(QMetaType(QMetaType::Double)); // NULL
    // Passed on as text, not converted to a double here.
    return trimmed;
}

} // namespace granary
