#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <compare>
#include <optional>

// Exact decimal numbers for amounts and weights: sums and differences of
// the texts a grid or a field holds, without the binary tails of a double.
namespace granary {

class Decimal {
public:
    Decimal(); // zero
    Decimal(const Decimal &other);
    Decimal(Decimal &&other) noexcept;
    Decimal &operator=(const Decimal &other);
    Decimal &operator=(Decimal &&other) noexcept;
    ~Decimal();

    // A decimal text: optional sign, digits with an optional point, and an
    // optional exponent (the form a database field may take for very small
    // or large values). Blanks around it are ignored. Digits beyond the
    // eighteenth decimal place are rounded half away from zero. There is no
    // upper limit short of the largest exponent a database writes (a
    // PostgreSQL numeric has up to 131072 digits before its point). The
    // texts "inf", "-inf" and "nan" (any case, also "infinity"), which a
    // field of a double beyond its range shows, give values that are no
    // finite number: they add as a double's would, compare above (+inf, nan)
    // or below (-inf) every number and lie in no range.
    static std::optional<Decimal> fromText(QStringView text);
    static Decimal fromInteger(long long value);

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other);
    Decimal &operator-=(const Decimal &other);
    std::strong_ordering operator<=>(const Decimal &other) const;
    bool operator==(const Decimal &other) const;

    bool isZero() const;
    bool isNegative() const;
    bool isFinite() const { return m_special == Special::None; }

    // The largest whole number not above the value, and the whole number
    // nearest to it with halves away from zero.
    Decimal floor() const;
    Decimal roundHalfAwayFromZero() const;

    // Rounded to 15 significant digits (halves away from zero), trailing
    // zeros and a trailing point dropped: the form in which the database
    // layer writes a number's text. Plain digits below 10^15, above it the
    // exponent form that a field of such a value shows ("2e+30",
    // "1.23456789012346e+20"); "inf", "-inf" or "nan" for no finite number.
    QString toText() const;

private:
    // The value times 10^18 as an arbitrary-precision integer, kept in place
    // so that the arithmetic library stays out of this header.
    struct Units;
    Units &units();
    const Units &units() const;
    alignas(16) unsigned char m_storage[32];
    enum class Special : signed char { None, PlusInfinity, MinusInfinity, NotANumber };
    Special m_special = Special::None;
};

// The exact sum of number texts; empty and blank texts are skipped. A text
// that is not a number throws granary::Error naming it.
Decimal SumTexts(const QStringList &texts);
// One text of such a sum added to sum, by the same rule: a total built up
// row by row.
void AddNumberText(Decimal &sum, QStringView text);

// What an operator may type as a number: an optional sign, digits with an
// optional point (at least one digit); blanks around it are ignored. No
// exponent, no "NaN" or "Infinity", no thousands separators.
bool IsNumberText(QStringView text);

} // namespace granary
