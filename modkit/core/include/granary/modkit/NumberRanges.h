#pragma once

#include "granary/modkit/Decimal.h"

#include <QString>
#include <QVariant>

// The ranges of the numbers an operator types, one per kind, bounds
// included. They are chosen so that every payable amount, total and transfer
// stays within what the amount in capital numerals can word (21,474,836
// yuan): the largest net weight, 100,000 kg, times 2 jin per kilogram times
// the largest unit price, 100 yuan per jin, is 20,000,000 yuan, and a net
// weight (gross less tare) lies between -100,000 and 100,000 kg.
namespace granary {

enum class NumberKind {
    Weight,     // kilograms, as the weighbridge reads them
    UnitPrice,  // yuan per jin
    Percentage, // the quality figures
    Amount,     // yuan; negative where the money goes back
};

struct NumberRange {
    long long lowest;
    long long highest;
};

constexpr NumberRange RangeOf(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Weight:
        return {0, 100000};
    case NumberKind::UnitPrice:
        return {0, 100};
    case NumberKind::Percentage:
        return {0, 100};
    case NumberKind::Amount:
        return {-21474836, 21474836};
    }
    return {0, 0};
}

static_assert(RangeOf(NumberKind::Weight).highest * 2 * RangeOf(NumberKind::UnitPrice).highest
                  <= RangeOf(NumberKind::Amount).highest,
              "the largest payable amount must be worded in capital numerals");

// Whether value lies in the range of kind.
bool IsInRange(NumberKind kind, const Decimal &value);

// The bound value of a checked number field: its trimmed text, or NULL for
// an empty one.
QVariant NumberParam(const QString &text);

} // namespace granary
