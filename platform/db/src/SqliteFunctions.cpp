#include "SqliteFunctions.h"

#include <QDate>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace granary::db::detail {

namespace {

struct DateTimeParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class DateReader {
public:
    explicit DateReader(std::string_view text) : m_s(text)
    {
        while (!m_s.empty() && isAsciiSpace(m_s.front()))
            m_s.remove_prefix(1);
        while (!m_s.empty() && isAsciiSpace(m_s.back()))
            m_s.remove_suffix(1);
    }

    bool read(DateTimeParts &p)
    {
        p = DateTimeParts{};
        if (!digits(4, 4, p.year))
            return false;
        if (m_i >= m_s.size() || (m_s[m_i] != '-' && m_s[m_i] != '/'))
            return false;
        const char separator = m_s[m_i++];
        if (!digits(1, 2, p.month) || !accept(separator) || !digits(1, 2, p.day))
            return false;
        bool roundUp = false;
        if (m_i < m_s.size()) {
            if (m_s[m_i] == 'T' || m_s[m_i] == 't') {
                ++m_i;
            } else {
                const size_t start = m_i;
                while (m_i < m_s.size() && m_s[m_i] == ' ')
                    ++m_i;
                if (m_i == start)
                    return false;
            }
            if (!digits(1, 2, p.hour) || !accept(':') || !digits(2, 2, p.minute))
                return false;
            if (accept(':')) {
                if (!digits(2, 2, p.second))
                    return false;
                if (accept('.')) {
                    int fraction = 0;
                    const size_t start = m_i;
                    if (!digits(1, 9, fraction))
                        return false;
                    roundUp = m_s[start] >= '5';
                }
            }
        }
        if (m_i != m_s.size() || !valid(p))
            return false;
        if (roundUp)
            addSecond(p);
        return true;
    }

private:
    bool accept(char c)
    {
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    bool digits(size_t min, size_t max, int &value)
    {
        value = 0;
        size_t n = 0;
        while (m_i < m_s.size() && n < max && m_s[m_i] >= '0' && m_s[m_i] <= '9') {
            value = value * 10 + (m_s[m_i] - '0');
            ++m_i;
            ++n;
        }
        return n >= min;
    }

    static bool valid(const DateTimeParts &p)
    {
        return p.year >= 1 && QDate::isValid(p.year, p.month, p.day) && p.hour <= 23 && p.minute <= 59
               && p.second <= 59;
    }

    static void addSecond(DateTimeParts &p)
    {
        if (++p.second < 60)
            return;
        p.second = 0;
        if (++p.minute < 60)
            return;
        p.minute = 0;
        if (++p.hour < 24)
            return;
        p.hour = 0;
        const QDate next = QDate(p.year, p.month, p.day).addDays(1);
        p.year = next.year();
        p.month = next.month();
        p.day = next.day();
    }

    std::string_view m_s;
    size_t m_i = 0;
};

bool parseDateTime(std::string_view text, DateTimeParts &parts)
{
    return DateReader(text).read(parts);
}

void put(char *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

constexpr int kFullLength = 19; // "yyyy-mm-dd hh:mm:ss"

void formatFull(const DateTimeParts &p, char *out)
{
    put(out, p.year, 4);
    out[4] = '-';
    put(out + 5, p.month, 2);
    out[7] = '-';
    put(out + 8, p.day, 2);
    out[10] = ' ';
    put(out + 11, p.hour, 2);
    out[13] = ':';
    put(out + 14, p.minute, 2);
    out[16] = ':';
    put(out + 17, p.second, 2);
}

// Texts that are dates compare by the moment they name, so "2026-01-05"
// equals "2026-01-05 00:00:00" and sorts before "2026-01-05 08:00:00";
// other texts keep their bytes.
int compareDateTexts(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    char keyA[kFullLength];
    char keyB[kFullLength];
    std::string_view viewA(static_cast<const char *>(a), size_t(lengthA));
    std::string_view viewB(static_cast<const char *>(b), size_t(lengthB));
    DateTimeParts parts;
    if (parseDateTime(viewA, parts)) {
        formatFull(parts, keyA);
        viewA = std::string_view(keyA, kFullLength);
    }
    if (parseDateTime(viewB, parts)) {
        formatFull(parts, keyB);
        viewB = std::string_view(keyB, kFullLength);
    }
    const int c = viewA.compare(viewB);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void canonicalDateFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray canonical = canonicalDateTime(std::string_view(text, size_t(sqlite3_value_bytes(argv[0]))));
    if (canonical.isEmpty())
        sqlite3_result_null(context);
    else
        sqlite3_result_text(context, canonical.constData(), int(canonical.size()), SQLITE_TRANSIENT);
}

void roundFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(context);
        return;
    }
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
        sqlite3_result_error(context, "round(): the value is not a number", -1);
        return;
    }
    const int places = argc > 1 ? std::clamp(sqlite3_value_int(argv[1]), -400, 400) : 0;
    sqlite3_result_double(context, roundHalfAwayFromZero(sqlite3_value_double(argv[0]), places));
}

// sum() and total() on the decimal values: SQLite's own add the binary
// fractions of REAL values (300 × 1523.47 gives 457040.999999997), while
// PostgreSQL's numeric sums exactly. Each REAL value counts as its decimal
// form with 15 significant digits (the form its field text is made from),
// and the decimals are added exactly, as an integer count of 10^-scale.
// 128-bit integers: the exact sum of 10^9 values of 10^9 with 18 decimals.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

struct ExactSum {
    Int128 units;     // the sum times 10^scale
    int scale;        // decimals kept, at most kMaxSumScale
    long long values; // non-NULL values in the window
    long long reals;  // of them not integers
    bool inexact;     // an infinite value or an overflow: double arithmetic
    double approximate;
};

constexpr int kMaxSumScale = 18;
constexpr Int128 kSumLimit = Int128(1'000'000'000'000'000'000LL) * 1'000'000'000'000'000'000LL; // 10^36

Int128 pow10i(int n)
{
    Int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// x as digits × 10^-decimals, with 15 significant digits.
void decimalForm(double x, Int128 &digits, int &decimals)
{
    char buffer[64];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 14);
    const std::string_view text(buffer, size_t(printed.ptr - buffer));
    const size_t e = text.find('e');
    long long mantissa = text[0] - '0';
    for (size_t i = 2; i < e; ++i)
        mantissa = mantissa * 10 + (text[i] - '0');
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    decimals = 14 - exponent;
    while (decimals > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --decimals;
    }
    digits = mantissa;
    while (decimals < 0) { // large values: whole numbers
        digits *= 10;
        ++decimals;
    }
    if (x < 0)
        digits = -digits;
}

// Drops the last digit, rounding half away from zero.
Int128 dropDigit(Int128 v)
{
    const Int128 q = v / 10;
    const int r = int(v % 10);
    if (r >= 5)
        return q + 1;
    if (r <= -5)
        return q - 1;
    return q;
}

void addExact(ExactSum &sum, sqlite3_value *value, int sign)
{
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_NULL)
        return;
    sum.values += sign;
    if (type != SQLITE_INTEGER)
        sum.reals += sign;
    const double asDouble = sqlite3_value_double(value);
    sum.approximate += sign * asDouble;
    if (sum.inexact)
        return;
    Int128 digits = 0;
    int decimals = 0;
    if (type == SQLITE_INTEGER) {
        digits = sqlite3_value_int64(value);
    } else if (std::isfinite(asDouble)) {
        decimalForm(asDouble, digits, decimals);
    } else {
        sum.inexact = true;
        return;
    }
    if (sign < 0)
        digits = -digits;
    for (; decimals > kMaxSumScale; --decimals)
        digits = dropDigit(digits);
    // Bring both to the larger scale, as far as the sum's size allows.
    while (sum.scale < decimals) {
        if (sum.units > kSumLimit / 10 || sum.units < -kSumLimit / 10) {
            for (; decimals > sum.scale; --decimals)
                digits = dropDigit(digits);
            break;
        }
        sum.units *= 10;
        ++sum.scale;
    }
    digits *= pow10i(sum.scale - decimals);
    sum.units += digits;
    while ((sum.units > kSumLimit || sum.units < -kSumLimit) && sum.scale > 0) {
        sum.units = dropDigit(sum.units);
        --sum.scale;
    }
    if (sum.units > kSumLimit || sum.units < -kSumLimit)
        sum.inexact = true;
}

// SQLite's aggregate memory is aligned for 8-byte values only, so the sum is
// copied out and back rather than used in place.
template <class Change>
bool withSum(sqlite3_context *context, int bytes, Change change)
{
    void *memory = sqlite3_aggregate_context(context, bytes);
    if (!memory)
        return false;
    ExactSum sum;
    std::memcpy(&sum, memory, sizeof sum);
    change(sum);
    std::memcpy(memory, &sum, sizeof sum);
    return true;
}

void sumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (!withSum(context, sizeof(ExactSum), [&](ExactSum &sum) { addExact(sum, argv[0], 1); }))
        sqlite3_result_error_nomem(context);
}

void sumInverse(sqlite3_context *context, int, sqlite3_value **argv)
{
    withSum(context, sizeof(ExactSum), [&](ExactSum &sum) { addExact(sum, argv[0], -1); });
}

// The decimal digits of |value|.
std::string decimalDigits(Int128 value)
{
    UInt128 magnitude = value < 0 ? static_cast<UInt128>(-value) : static_cast<UInt128>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return digits;
}

double sumAsDouble(const ExactSum &sum)
{
    if (sum.inexact)
        return sum.approximate;
    // The exact decimal as text, read as the nearest double.
    std::string text = (sum.units < 0 ? "-" : "") + decimalDigits(sum.units) + "e-" + std::to_string(sum.scale);
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

// sum(): NULL without values, an integer when every value is one (an
// overflow is an error, as in SQLite), else a REAL. total(): always REAL.
void sumResult(sqlite3_context *context, bool total)
{
    ExactSum copy{};
    const ExactSum *sum = nullptr;
    if (const void *memory = sqlite3_aggregate_context(context, 0)) {
        std::memcpy(&copy, memory, sizeof copy);
        sum = &copy;
    }
    if (!sum || sum->values == 0) {
        if (total)
            sqlite3_result_double(context, 0.0);
        else
            sqlite3_result_null(context);
        return;
    }
    if (!total && sum->reals == 0) {
        const Int128 whole = sum->units / pow10i(sum->scale);
        if (sum->inexact || whole > std::numeric_limits<long long>::max()
            || whole < std::numeric_limits<long long>::min())
            sqlite3_result_error(context, "integer overflow", -1);
        else
            sqlite3_result_int64(context, static_cast<long long>(whole));
        return;
    }
    sqlite3_result_double(context, sumAsDouble(*sum));
}

void sumValue(sqlite3_context *context)
{
    sumResult(context, false);
}
void totalValue(sqlite3_context *context)
{
    sumResult(context, true);
}

// granary_list_summary(key, x1, ..., xn): what a list read by its keys
// needs before its rows, in one call a row: "count;sum1;...;sumn;keys", the
// keys comma-separated in the order met, each sum the exact sum of the
// values as their field texts show them (rounded at kCellDecimals decimals,
// 15 significant digits; "0" without values), empty for a sum that cannot
// be taken so (a value that is not a number, a sum that would not fit).
// The keys are empty after one that is not an integer. A grid's TotalsRow
// taken so equals the sum of the cells it shows.
constexpr int kCellDecimals = 6;

struct CellSum {
    Int128 units = 0; // the sum times 10^kCellDecimals
    bool inexact = false;
};

struct ListSummary {
    long long rows = 0;
    std::string keys;
    bool badKey = false;
    std::vector<CellSum> sums;
};

// The field text's value of x, times 10^kCellDecimals.
bool cellUnits(double x, Int128 &units)
{
    if (!std::isfinite(x))
        return false;
    constexpr double kScale = 1'000'000.0;
    if (std::fabs(x) < 1e15 && x == std::trunc(x)) {
        units = Int128(static_cast<long long>(x)) * 1'000'000;
        return true;
    }
    // Below 10^9 the decimal at six places is the rounded product, unless the
    // product lies near a half, where the 15-digit form decides.
    if (std::fabs(x) < 1e9) {
        const double scaled = std::fabs(x) * kScale;
        const double fraction = scaled - std::trunc(scaled);
        if (std::fabs(fraction - 0.5) > 0.1) {
            units = static_cast<long long>(std::round(scaled));
            if (x < 0)
                units = -units;
            return true;
        }
    }
    if (std::fabs(x) >= 1e30)
        return false;
    Int128 digits = 0;
    int decimals = 0;
    decimalForm(roundHalfAwayFromZero(x, kCellDecimals), digits, decimals);
    for (; decimals > kCellDecimals; --decimals)
        digits = dropDigit(digits);
    const Int128 scale = pow10i(kCellDecimals - decimals);
    if (digits > kSumLimit / scale || digits < -kSumLimit / scale)
        return false;
    units = digits * scale;
    return true;
}

void addCell(CellSum &sum, sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL || sum.inexact)
        return;
    Int128 units = 0;
    if (type == SQLITE_INTEGER)
        units = Int128(sqlite3_value_int64(value)) * 1'000'000;
    else if (type != SQLITE_FLOAT || !cellUnits(sqlite3_value_double(value), units))
        sum.inexact = true;
    sum.units += units;
    if (sum.units > kSumLimit || sum.units < -kSumLimit)
        sum.inexact = true;
}

void appendUnits(std::string &text, Int128 units)
{
    std::string digits = decimalDigits(units);
    if (digits.size() <= size_t(kCellDecimals))
        digits.insert(0, size_t(kCellDecimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - size_t(kCellDecimals), 1, '.');
    while (digits.back() == '0')
        digits.pop_back();
    if (digits.back() == '.')
        digits.pop_back();
    if (units < 0 && digits != "0")
        text += '-';
    text += digits;
}

// The aggregate's state lives on the heap; SQLite's zeroed slot for it
// holds the pointer.
ListSummary **summarySlot(sqlite3_context *context, int bytes)
{
    return static_cast<ListSummary **>(sqlite3_aggregate_context(context, bytes));
}

void listSummaryStep(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    ListSummary **slot = summarySlot(context, int(sizeof(ListSummary *)));
    if (!slot) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!*slot) {
        try {
            *slot = new ListSummary;
            (*slot)->sums.resize(size_t(std::max(argc - 1, 0)));
        } catch (const std::bad_alloc &) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    ListSummary *summary = *slot;
    ++summary->rows;
    if (argc > 0 && !summary->badKey) {
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
            char buffer[24];
            const auto printed = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_value_int64(argv[0]));
            if (summary->rows > 1)
                summary->keys += ',';
            summary->keys.append(buffer, printed.ptr);
        } else {
            summary->badKey = true;
            summary->keys.clear();
        }
    }
    for (int i = 1; i < argc; ++i)
        addCell(summary->sums[size_t(i - 1)], argv[i]);
}

void listSummaryValue(sqlite3_context *context)
{
    ListSummary **slot = summarySlot(context, 0);
    const std::unique_ptr<ListSummary> summary(slot ? *slot : nullptr);
    if (slot)
        *slot = nullptr;
    if (!summary) {
        sqlite3_result_null(context);
        return;
    }
    std::string text = std::to_string(summary->rows);
    for (const CellSum &sum : summary->sums) {
        text += ';';
        if (!sum.inexact)
            appendUnits(text, sum.units);
    }
    text += ';';
    text += summary->keys;
    sqlite3_result_text64(context, text.data(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

QByteArray canonicalDateTime(std::string_view text)
{
    DateTimeParts parts;
    if (!parseDateTime(text, parts))
        return {};
    char full[kFullLength];
    formatFull(parts, full);
    const bool midnight = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
    return QByteArray(full, midnight ? 10 : kFullLength);
}

double roundHalfAwayFromZero(double x, int n)
{
    if (!std::isfinite(x) || x == 0.0)
        return x == 0.0 ? 0.0 : x;
    // 15 significant digits: d.dddddddddddddde±x
    char buffer[64];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 14);
    const std::string_view text(buffer, size_t(printed.ptr - buffer));
    const size_t e = text.find('e');
    std::string digits;
    digits += text[0];
    digits.append(text.substr(2, e - 2));
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    // Digits kept: those whose place is at least 10^-n.
    const long keep = long(exponent) + n + 1;
    if (keep >= long(digits.size()))
        return x;
    if (keep < 0)
        return 0.0;
    std::string kept = digits.substr(0, size_t(keep));
    if (digits[size_t(keep)] >= '5') {
        // Add one to the kept digits, carrying to the left.
        long i = long(kept.size()) - 1;
        for (; i >= 0 && kept[size_t(i)] == '9'; --i)
            kept[size_t(i)] = '0';
        if (i >= 0)
            ++kept[size_t(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos)
        return 0.0;
    // The kept digits end at the place 10^-n.
    std::string decimal = kept + 'e' + std::to_string(-n);
    double result = 0.0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), result);
    return x < 0 ? -result : result;
}

int registerSqliteFunctions(sqlite3 *handle)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_collation_v2(handle, kDateCollation, SQLITE_UTF8, nullptr, compareDateTexts, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, kDateFunction, 1, flags, nullptr, canonicalDateFunction, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "round", 1, flags, nullptr, roundFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "round", 2, flags, nullptr, roundFunction, nullptr, nullptr, nullptr);
    // Also usable as window functions, as the built-ins are.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(handle, "sum", 1, flags, nullptr, sumStep, sumValue, sumValue, sumInverse,
                                            nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(handle, "total", 1, flags, nullptr, sumStep, totalValue, totalValue,
                                            sumInverse, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, kListSummaryFunction, -1, flags, nullptr, nullptr, listSummaryStep,
                                        listSummaryValue, nullptr);
    return rc;
}

} // namespace granary::db::detail
