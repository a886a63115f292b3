#include "SqliteFunctions.h"

#include <QDate>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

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
    return rc;
}

} // namespace granary::db::detail
