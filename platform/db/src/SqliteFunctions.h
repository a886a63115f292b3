#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

struct sqlite3;

// What SQLite needs so that the system's statements give the rows they give
// on PostgreSQL: date texts that compare as dates, round() on the decimal
// value of a number, and exact sums.
namespace granary::db::detail {

// The collation of the date columns, the function that the date columns'
// CHECK and triggers use, the replacement round(x) / round(x, n), sum()
// and total() that add the decimal values exactly, and the summary of a list read by its keys.
// Returns the SQLite result code.
int registerSqliteFunctions(sqlite3 *handle);

inline constexpr const char *kDateCollation = "granary_datetime";
inline constexpr const char *kDateFunction = "granary_datetime";
// A list's row count, keys and exact sums of fields as their texts show
// them, in one text (see KeyedList).
inline constexpr const char *kListSummaryFunction = "granary_list_summary";

// "yyyy-mm-dd" when the time is 00:00:00, else "yyyy-mm-dd hh:mm:ss"; empty
// when the text is not a date. Accepts "yyyy-m-d" or "yyyy/m/d", optionally
// followed by " " or "T" and "h:mm", "h:mm:ss" or "h:mm:ss.fff" (fractions
// rounded to the second, as a timestamp(0) column does).
QByteArray canonicalDateTime(std::string_view text);

// x rounded half away from zero at n decimals (n < 0: to tens, hundreds...),
// on the shortest decimal form of x with 15 significant digits.
double roundHalfAwayFromZero(double x, int n);

} // namespace granary::db::detail
