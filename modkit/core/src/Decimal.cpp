#include "granary/modkit/Decimal.h"

#include "granary/platform/Error.h"

#include <string>

using namespace Qt::StringLiterals;

namespace granary {

namespace {

using Int = DecimalUnits;

constexpr int kScale = 18;
constexpr int kMaxDigits = 36; // significant digits a text may carry

constexpr Int Power10(int n)
{
    Int p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

constexpr Int kOne = Power10(kScale);

// Divides with the quotient rounded half away from zero.
Int DivideRounded(Int value, Int divisor)
{
    const Int quotient = value / divisor;
    const Int remainder = value % divisor;
    const Int twice = remainder < 0 ? -remainder * 2 : remainder * 2;
    if (twice >= divisor)
        return value < 0 ? quotient - 1 : quotient + 1;
    return quotient;
}

std::string Digits(Int value) // value >= 0
{
    if (value == 0)
        return "0";
    std::string digits;
    while (value > 0) {
        digits.insert(digits.begin(), char('0' + int(value % 10)));
        value /= 10;
    }
    return digits;
}

struct Scanned {
    bool negative = false;
    std::string digits; // significant digits, leading zeros dropped
    int exponent = 0;   // value = digits × 10^exponent
};

// Reads [sign] digits [. digits] [exponent]; exponentAllowed false refuses
// the exponent part.
std::optional<Scanned> Scan(QStringView text, bool exponentAllowed)
{
    text = text.trimmed();
    qsizetype i = 0;
    Scanned result;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        result.negative = text[i] == u'-';
        ++i;
    }
    int digitCount = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        ++digitCount;
        if (inFraction)
            ++fractionDigits;
        if (result.digits.empty() && c == u'0')
            continue;
        result.digits.push_back(char(c.unicode()));
    }
    if (digitCount == 0)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && exponentAllowed && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        const qsizetype start = i;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            if (exponent > 1000)
                return std::nullopt;
            exponent = exponent * 10 + (text[i].unicode() - '0');
        }
        if (i == start)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    if (int(result.digits.size()) > kMaxDigits)
        return std::nullopt;
    result.exponent = exponent - fractionDigits;
    return result;
}

} // namespace

std::optional<Decimal> Decimal::fromText(QStringView text)
{
    const std::optional<Scanned> scanned = Scan(text, true);
    if (!scanned)
        return std::nullopt;
    Int mantissa = 0;
    for (char c : scanned->digits)
        mantissa = mantissa * 10 + (c - '0');
    const int shift = scanned->exponent + kScale;
    Decimal result;
    if (mantissa == 0)
        return result;
    if (shift >= 0) {
        // 38 digits is as far as the units reach.
        if (int(scanned->digits.size()) + shift > 38)
            return std::nullopt;
        result.m_units = mantissa * Power10(shift);
    } else if (-shift > 38) {
        return result; // far below the last kept place: zero
    } else {
        result.m_units = DivideRounded(mantissa, Power10(-shift));
    }
    if (scanned->negative)
        result.m_units = -result.m_units;
    return result;
}

Decimal Decimal::fromInteger(long long value)
{
    Decimal result;
    result.m_units = Int(value) * kOne;
    return result;
}

Decimal Decimal::operator+(const Decimal &other) const
{
    Decimal result;
    result.m_units = m_units + other.m_units;
    return result;
}

Decimal Decimal::operator-(const Decimal &other) const
{
    Decimal result;
    result.m_units = m_units - other.m_units;
    return result;
}

Decimal Decimal::operator-() const
{
    Decimal result;
    result.m_units = -m_units;
    return result;
}

Decimal &Decimal::operator+=(const Decimal &other)
{
    m_units += other.m_units;
    return *this;
}

Decimal &Decimal::operator-=(const Decimal &other)
{
    m_units -= other.m_units;
    return *this;
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    if (m_units < other.m_units)
        return std::strong_ordering::less;
    if (m_units > other.m_units)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

bool Decimal::operator==(const Decimal &other) const
{
    return m_units == other.m_units;
}

Decimal Decimal::floor() const
{
    Decimal result;
    Int whole = m_units / kOne;
    if (m_units < 0 && m_units % kOne != 0)
        --whole;
    result.m_units = whole * kOne;
    return result;
}

Decimal Decimal::roundHalfAwayFromZero() const
{
    Decimal result;
    result.m_units = DivideRounded(m_units, kOne) * kOne;
    return result;
}

QString Decimal::toText() const
{
    if (m_units == 0)
        return u"0"_s;
    const bool negative = m_units < 0;
    Int magnitude = negative ? -m_units : m_units;
    // Keep 15 significant digits.
    const int length = int(Digits(magnitude).size());
    if (length > 15) {
        const Int unit = Power10(length - 15);
        magnitude = DivideRounded(magnitude, unit) * unit;
    }
    std::string digits = Digits(magnitude);
    if (int(digits.size()) <= kScale)
        digits.insert(0, std::string(kScale + 1 - digits.size(), '0'));
    std::string whole = digits.substr(0, digits.size() - kScale);
    std::string fraction = digits.substr(digits.size() - kScale);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string text = negative ? "-" : "";
    text += whole;
    if (!fraction.empty())
        text += "." + fraction;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

Decimal SumTexts(const QStringList &texts)
{
    Decimal sum;
    for (const QString &text : texts) {
        if (text.trimmed().isEmpty())
            continue;
        const std::optional<Decimal> value = Decimal::fromText(text);
        if (!value)
            throw Error(u"'%1' 不是有效的数字"_s.arg(text));
        sum += *value;
    }
    return sum;
}

bool IsNumberText(QStringView text)
{
    return Scan(text, false).has_value();
}

} // namespace granary
