#pragma once

#include <QString>

namespace granary {

// The largest magnitude that AmountInWords writes: its value in fen is the
// largest that fits a 32-bit integer.
inline constexpr qint64 kLargestAmountInWords = 21474836;

// A whole number of yuan in Chinese capital numerals: "1234" gives
// "壹仟贰佰叁拾肆元整", "-35" gives "负叁拾伍元整", "0" gives "零元整".
// amountText is decimal digits, optionally led by "-". A magnitude above
// kLargestAmountInWords, or a text that is not such a number, throws the
// kit's conversion error and gives no result.
QString AmountInWords(const QString &amountText);

} // namespace granary
