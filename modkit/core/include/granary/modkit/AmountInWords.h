#pragma once

#include <QString>

namespace granary {

// A whole number of yuan in Chinese capital numerals: "1234" gives
// "壹仟贰佰叁拾肆元整", "-35" gives "负叁拾伍元整", "0" gives "零元整".
// amountText is decimal digits, optionally led by "-". A magnitude above
// 21474836 (one whose value in fen no longer fits a 32-bit integer), or a
// text that is not such a number, throws the kit's conversion error and gives
// no result.
QString AmountInWords(const QString &amountText);

} // namespace granary
