#include "granary/modkit/NumberRanges.h"

namespace granary {

bool IsInRange(NumberKind kind, const Decimal &value)
{
    const NumberRange range = RangeOf(kind);
    return value >= Decimal::fromInteger(range.lowest) && value <= Decimal::fromInteger(range.highest);
}

} // namespace granary
