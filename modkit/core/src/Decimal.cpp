#include "granary/modkit/Decimal.h"

#include "granary/platform/Error.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace granary {

// Without expression templates: plain values, as the arithmetic here is short.
using Int = boost::multiprecision::number<boost::multiprecision::cpp_int_backend<>, boost::multiprecision::et_off>;

struct Decimal::Units {
    Int value;
};

namespace {

constexpr int kScale = 18;
// A PostgreSQL numeric has at most 131072 digits before its point and 16383
// after it; a text beyond that comes from no database and is no number here.
constexpr int kMaxExponent = 140000;
constexpr int kMaxDigits = 150000;

Int Power10(int n)
{
    // The powers a field's text needs, once; the others as asked.
    static const std::vector<Int> common = [] {
        std::vector<Int> powers{Int(1)};
        for (int i = 1; i <= 2 * kScale + 4; ++i)
            powers.push_back(powers.back() * 10);
        return powers;
    }();
    if (size_t(n) < common.size())
        return common[size_t(n)];
    return boost::multiprecision::pow(Int(10), unsigned(n));
}

// A digit string as an integer; the usual short ones without the library's
// text parser.
Int DigitsValue(const std::string &digits)
{
    if (digits.size() <= 19)
        return Int(std::stoull(digits));
    return Int(digits);
}

const Int &One()
{
    static const Int one = Power10(kScale);
    return one;
}

// Divides with the quotient rounded half away from zero.
Int DivideRounded(const Int &value, const Int &divisor)
{
    Int quotient;
    Int remainder;
    boost::multiprecision::divide_qr(value, divisor, quotient, remainder);
    if (abs(remainder) * 2 >= divisor)
        return value < 0 ? quotient - 1 : quotient + 1;
    return quotient;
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
        if (++digitCount > kMaxDigits)
            return std::nullopt;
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
            exponent = exponent * 10 + (text[i].unicode() - '0');
            if (exponent > kMaxExponent)
                return std::nullopt;
        }
        if (i == start)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    result.exponent = exponent - fractionDigits;
    return result;
}

// Rounds a digit string to its first `keep` digits, halves away from zero;
// returns how many places the kept digits stand above the last digit of the
// original (one more when the rounding carries into a new digit).
int RoundDigits(std::string &digits, size_t keep)
{
    if (digits.size() <= keep)
        return 0;
    const bool up = digits[keep] >= '5';
    int dropped = int(digits.size() - keep);
    digits.resize(keep);
    if (up) {
        size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9')
            digits[--k] = '0';
        if (k == 0) {
            // All nines: one digit more, so the last kept one goes.
            digits.insert(digits.begin(), '1');
            if (keep > 0) {
                digits.pop_back();
                ++dropped;
            }
        } else {
            ++digits[k - 1];
        }
    }
    return dropped;
}

} // namespace

Decimal::Units &Decimal::units()
{
    return *std::launder(reinterpret_cast<Units *>(m_storage));
}

const Decimal::Units &Decimal::units() const
{
    return *std::launder(reinterpret_cast<const Units *>(m_storage));
}

Decimal::Decimal()
{
    static_assert(sizeof(Units) <= sizeof m_storage && alignof(Units) <= 16, "the storage must hold the units");
    new (m_storage) Units{};
}

Decimal::Decimal(const Decimal &other) : m_special(other.m_special)
{
    new (m_storage) Units{other.units()};
}

Decimal::Decimal(Decimal &&other) noexcept : m_special(other.m_special)
{
    new (m_storage) Units{std::move(other.units())};
}

Decimal &Decimal::operator=(const Decimal &other)
{
    units().value = other.units().value;
    m_special = other.m_special;
    return *this;
}

Decimal &Decimal::operator=(Decimal &&other) noexcept
{
    units().value = std::move(other.units().value);
    m_special = other.m_special;
    return *this;
}

Decimal::~Decimal()
{
    units().~Units();
}

std::optional<Decimal> Decimal::fromText(QStringView text)
{
    Decimal result;
    QStringView word = text.trimmed();
    const bool minus = word.startsWith(u'-');
    if (minus || word.startsWith(u'+'))
        word = word.sliced(1);
    if (word.compare("inf"_L1, Qt::CaseInsensitive) == 0 || word.compare("infinity"_L1, Qt::CaseInsensitive) == 0) {
        result.m_special = minus ? Special::MinusInfinity : Special::PlusInfinity;
        return result;
    }
    if (word.compare("nan"_L1, Qt::CaseInsensitive) == 0) {
        result.m_special = Special::NotANumber;
        return result;
    }
    std::optional<Scanned> scanned = Scan(text, true);
    if (!scanned)
        return std::nullopt;
    if (scanned->digits.empty())
        return result;
    const int shift = scanned->exponent + kScale;
    std::string &digits = scanned->digits;
    if (shift < 0) {
        // Digits below the eighteenth decimal place: rounded away.
        const int dropped = -shift;
        if (dropped > int(digits.size()))
            return result; // far below the last kept place: zero
        const int keep = int(digits.size()) - dropped;
        const int carried = RoundDigits(digits, size_t(keep)) - dropped;
        if (digits.empty() || digits == "0")
            return result;
        result.units().value = DigitsValue(digits) * Power10(carried);
    } else {
        result.units().value = DigitsValue(digits) * Power10(shift);
    }
    if (scanned->negative)
        result.units().value = -result.units().value;
    return result;
}

Decimal Decimal::fromInteger(long long value)
{
    Decimal result;
    result.units().value = Int(value) * One();
    return result;
}

Decimal Decimal::operator+(const Decimal &other) const
{
    Decimal result(*this);
    result += other;
    return result;
}

Decimal Decimal::operator-(const Decimal &other) const
{
    Decimal result(*this);
    result -= other;
    return result;
}

Decimal Decimal::operator-() const
{
    Decimal result;
    result.units().value = -units().value;
    result.m_special = m_special == Special::PlusInfinity    ? Special::MinusInfinity
                       : m_special == Special::MinusInfinity ? Special::PlusInfinity
                                                             : m_special;
    return result;
}

Decimal &Decimal::operator+=(const Decimal &other)
{
    if (isFinite() && other.isFinite()) {
        units().value += other.units().value;
        return *this;
    }
    // As a double adds: an infinity wins over every number, two opposite
    // ones give no number.
    if (isFinite())
        m_special = other.m_special;
    else if (!other.isFinite() && other.m_special != m_special)
        m_special = Special::NotANumber;
    units().value = 0;
    return *this;
}

Decimal &Decimal::operator-=(const Decimal &other)
{
    return *this += -other;
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    // -inf, the numbers, +inf, nan: an order in which no value outside the
    // numbers lies in a range of them.
    const auto rank = [](Special s) {
        return s == Special::MinusInfinity ? -1 : s == Special::None ? 0 : s == Special::PlusInfinity ? 1 : 2;
    };
    if (m_special != other.m_special)
        return rank(m_special) <=> rank(other.m_special);
    const int c = isFinite() ? units().value.compare(other.units().value) : 0;
    return c <=> 0;
}

bool Decimal::operator==(const Decimal &other) const
{
    return (*this <=> other) == 0;
}

bool Decimal::isZero() const
{
    return isFinite() && units().value.is_zero();
}

bool Decimal::isNegative() const
{
    return m_special == Special::MinusInfinity || (isFinite() && units().value.sign() < 0);
}

Decimal Decimal::floor() const
{
    if (!isFinite())
        return *this;
    Int whole;
    Int fraction;
    boost::multiprecision::divide_qr(units().value, One(), whole, fraction);
    if (fraction.sign() < 0)
        --whole;
    Decimal result;
    result.units().value = whole * One();
    return result;
}

Decimal Decimal::roundHalfAwayFromZero() const
{
    if (!isFinite())
        return *this;
    Decimal result;
    result.units().value = DivideRounded(units().value, One()) * One();
    return result;
}

QString Decimal::toText() const
{
    switch (m_special) {
    case Special::PlusInfinity:
        return u"inf"_s;
    case Special::MinusInfinity:
        return u"-inf"_s;
    case Special::NotANumber:
        return u"nan"_s;
    case Special::None:
        break;
    }
    const Int &value = units().value;
    if (value.is_zero())
        return u"0"_s;
    std::string digits = abs(value).str();
    // digits × 10^(exponent - kScale) after keeping 15 significant digits.
    int exponent = RoundDigits(digits, 15);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // The power of ten of the leading digit.
    const int leading = int(digits.size()) - 1 + exponent - kScale;
    std::string text = value.sign() < 0 ? "-" : "";
    if (leading >= 15) {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        text += "e+" + std::to_string(leading);
    } else {
        const int point = leading + 1; // digits before the point
        if (point <= 0) {
            text += "0." + std::string(size_t(-point), '0') + digits;
        } else if (point >= int(digits.size())) {
            text += digits + std::string(size_t(point) - digits.size(), '0');
        } else {
            text += digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
        }
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

void AddNumberText(Decimal &sum, QStringView text)
{
    if (text.trimmed().isEmpty())
        return;
    const std::optional<Decimal> value = Decimal::fromText(text);
    if (!value)
        throw Error(u"'%1' 不是有效的数字"_s.arg(text));
    sum += *value;
}

Decimal SumTexts(const QStringList &texts)
{
    Decimal sum;
    for (const QString &text : texts)
        AddNumberText(sum, text);
    return sum;
}

bool IsNumberText(QStringView text)
{
    return Scan(text, false).has_value();
}

} // namespace granary
