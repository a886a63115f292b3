/*
 * Feeds numbers in as text and reads the results back as text, so no double blurs either end. Sums
 * go through SumTexts, rounding through Decimal::fromText, and what an operator may type through
 * the stricter IsNumberText. Since toText shows at most 15 significant digits, exactness beyond
 * that is made visible by taking away a nearby large number and reading the small rest.
 */
#include "granary/modkit/Decimal.h"
#include "granary/platform/Error.h"

#include <QTest>

using namespace Qt::StringLiterals;
using granary::Decimal;

// Qt Test finds the rows of a slot by its name plus _data, so the two must be renamed together.
class DecimalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sumOfTexts_data();
    void sumOfTexts();
    void repeatedAmountsStayExact();
    void rounding_data();
    void rounding();
    void beyondOneHundredTwentyEightBits_data();
    void beyondOneHundredTwentyEightBits();
    void typedNumbers_data();
    void typedNumbers();
    void sumRefusesText();
};

// The rows fix both the arithmetic and the form of toText: no trailing zeros, an exponent for very
// large values, and 0 for an empty list. Empty and blank cells add nothing.
void DecimalTest::sumOfTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("sum");
    QTest::newRow("whole and half") << QStringList{u"12000.5"_s, u"3000"_s} << u"15000.5"_s;
    QTest::newRow("empty cells skipped") << QStringList{u""_s, u"20000"_s, u" "_s, u"15000.5"_s} << u"35000.5"_s;
    // Added as decimals the two cancel to exactly 0.2. Doubles would leave a tail like the
    // 0.199999999998909 of the engine row below.
    QTest::newRow("net weight difference") << QStringList{u"10000.3"_s, u"-10000.1"_s} << u"0.2"_s;
    QTest::newRow("owed cent") << QStringList{u"10000"_s, u"-9999.99"_s, u"-0.01"_s} << u"0"_s;
    QTest::newRow("negative total") << QStringList{u"-35.4"_s, u"-0.6"_s} << u"-36"_s;
    QTest::newRow("engine tail rounded to 15 digits")
        << QStringList{u"0.199999999998909"_s, u"0"_s} << u"0.199999999998909"_s;
    // Kept to eighteen decimal places.
    QTest::newRow("exponent form of a field") << QStringList{u"2.18278520258686e-13"_s} << u"0.000000000000218279"_s;
    QTest::newRow("nothing") << QStringList{} << u"0"_s;
    // Sixteen digits go in and fifteen come out, the last one rounded: .1234567 is shown as
    // .123457.
    QTest::newRow("fifteen significant digits") << QStringList{u"123456789.1234567"_s} << u"123456789.123457"_s;
    // Values that an old database or another program left in a number
    // column; the total shows them as their fields do.
    QTest::newRow("payable of a huge price") << QStringList{u"2e+30"_s, u"1523.47"_s} << u"2e+30"_s;
    // The row above shows 2e+30 because 1523.47 lies beyond the 15 digits shown. Here the large
    // part is taken away again and the cents must still be there, so rounding may happen in the
    // text but not in the running sum.
    QTest::newRow("huge values cancel exactly") << QStringList{u"2e+30"_s, u"1523.47"_s, u"-2e+30"_s} << u"1523.47"_s;
    QTest::newRow("above 10^15 in exponent form")
        << QStringList{u"123456789012345678901"_s} << u"1.23456789012346e+20"_s;
    // Neither operand fits an unsigned 128-bit integer, whose largest value is 2^128 - 1. A sum
    // kept in that width would lose the difference of 1.
    QTest::newRow("2^128 + 1 less 2^128")
        << QStringList{u"340282366920938463463374607431768211457"_s, u"-340282366920938463463374607431768211456"_s}
        << u"1"_s;
    // Needs 24 whole digits and 18 decimals at once, the smallest decimal place that is kept.
    QTest::newRow("a long numeric's last decimal")
        << QStringList{u"100000000000000000000000.000000000000000001"_s, u"-100000000000000000000000"_s}
        << u"0.000000000000000001"_s;
    // 1e+400 is too large for a double, yet here it is a finite number that cancels exactly.
    QTest::newRow("PostgreSQL's largest exponents") << QStringList{u"1e+400"_s, u"12.5"_s, u"-1e+400"_s} << u"12.5"_s;
    // Far below the eighteenth decimal place, so nothing is left of it.
    QTest::newRow("far below a cent") << QStringList{u"1e-400"_s} << u"0"_s;
    // Rounding the run of nines to 15 digits carries into a new leading digit, which must raise
    // the exponent from 40 to 41.
    QTest::newRow("negative huge") << QStringList{u"-9.99999999999999999e+40"_s} << u"-1e+41"_s;
    // The field of a double beyond its range; added as a double adds.
    QTest::newRow("an infinity") << QStringList{u"12.5"_s, u"inf"_s, u"1e+400"_s} << u"inf"_s;
    // The sign and the capitals are both accepted, and a finite 1e+400 does not move an infinity.
    QTest::newRow("minus infinity") << QStringList{u"-INF"_s, u"1e+400"_s} << u"-inf"_s;
    // As in floating-point arithmetic, opposite infinities give nan, and nan then absorbs whatever
    // else is added.
    QTest::newRow("opposite infinities") << QStringList{u"inf"_s, u"-inf"_s, u"1"_s} << u"nan"_s;
    QTest::newRow("not a number") << QStringList{u"1"_s, u"nan"_s, u"inf"_s} << u"nan"_s;
}

void DecimalTest::sumOfTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, sum);
    QCOMPARE(granary::SumTexts(texts).toText(), sum);
}

void DecimalTest::repeatedAmountsStayExact()
{
    QStringList payments;
    for (int i = 0; i < 300; ++i)
        payments.append(u"1523.47"_s);
    // 300 times 1523.47 is exactly 457041. The text must show no leftover fraction from the
    // repeated adding.
    QCOMPARE(granary::SumTexts(payments).toText(), u"457041"_s);
}

// Floor goes towards minus infinity, so -35.40 gives -36, while nearest gives -35. Halves move
// away from zero: 2.5 becomes 3, which rules out rounding to even, and -35.5 becomes -36. An
// infinity passes through both unchanged.
void DecimalTest::rounding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("floor");
    QTest::addColumn<QString>("nearest");
    QTest::newRow("1234.50") << u"1234.50"_s << u"1234"_s << u"1235"_s;
    QTest::newRow("0.5") << u"0.5"_s << u"0"_s << u"1"_s;
    QTest::newRow("2.5") << u"2.5"_s << u"2"_s << u"3"_s;
    QTest::newRow("-35.40") << u"-35.40"_s << u"-36"_s << u"-35"_s;
    QTest::newRow("-35.5") << u"-35.5"_s << u"-36"_s << u"-36"_s;
    QTest::newRow("1.005") << u"1.005"_s << u"1"_s << u"1"_s;
    QTest::newRow("whole") << u"42"_s << u"42"_s << u"42"_s;
    QTest::newRow("-inf") << u"-inf"_s << u"-inf"_s << u"-inf"_s;
}

void DecimalTest::rounding()
{
    QFETCH(QString, value);
    QFETCH(QString, floor);
    QFETCH(QString, nearest);
    // The result is dereferenced unchecked, so every value in the rows must be one that fromText
    // can read.
    const Decimal d = *Decimal::fromText(value);
    QCOMPARE(d.floor().toText(), floor);
    QCOMPARE(d.roundHalfAwayFromZero().toText(), nearest);
}

void DecimalTest::beyondOneHundredTwentyEightBits_data()
{
    // value, a nearby whole number, and value's floor and nearest whole
    // number less that one: the rounding is seen to be exact far above
    // 15 digits.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("floorLessBase");
    QTest::addColumn<QString>("nearestLessBase");
    QTest::newRow("2^128 and a half") << u"340282366920938463463374607431768211456.5"_s
                                      << u"340282366920938463463374607431768211456"_s << u"0"_s << u"1"_s;
    // Floor and nearest both land on -(2^128 + 1), one below the base, hence -1 twice.
    QTest::newRow("minus 2^128 and a half") << u"-340282366920938463463374607431768211456.5"_s
                                            << u"-340282366920938463463374607431768211456"_s << u"-1"_s << u"-1"_s;
    QTest::newRow("2e+30 and 0.49") << u"2000000000000000000000000000000.49"_s << u"2e+30"_s << u"0"_s << u"0"_s;
    // The exponent form and the written-out form must parse to the same number, so both
    // differences are 0.
    QTest::newRow("1e+26 payable, whole") << u"1e+26"_s << u"100000000000000000000000000"_s << u"0"_s << u"0"_s;
}

void DecimalTest::beyondOneHundredTwentyEightBits()
{
    QFETCH(QString, value);
    QFETCH(QString, base);
    QFETCH(QString, floorLessBase);
    QFETCH(QString, nearestLessBase);
    const std::optional<Decimal> d = Decimal::fromText(value);
    const std::optional<Decimal> b = Decimal::fromText(base);
    // Both texts must have parsed before the optionals are dereferenced below.
    QVERIFY(d && b);
    QCOMPARE((d->floor() - *b).toText(), floorLessBase);
    QCOMPARE((d->roundHalfAwayFromZero() - *b).toText(), nearestLessBase);
    // Large values must also compare correctly, and not be cut to the 21474836 limit of the worded
    // amounts. The negative row is exempt.
    QVERIFY(*d > Decimal::fromInteger(21474836) || d->isNegative());
}

// Typed input is held to a narrower form than summed cells: exponents, NaN and Infinity are
// refused here although SumTexts reads them. Outer blanks are fine, but an empty text is no
// number, whereas a sum skips it.
void DecimalTest::typedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("integer") << u"7500"_s << true;
    QTest::newRow("decimal") << u"2.35"_s << true;
    QTest::newRow("blanks around") << u" 12.5 "_s << true;
    QTest::newRow("negative") << u"-35.4"_s << true;
    QTest::newRow("leading point") << u".5"_s << true;
    QTest::newRow("empty") << u""_s << false;
    QTest::newRow("comma") << u"7,5"_s << false;
    QTest::newRow("unit") << u"7.5t"_s << false;
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("exponent") << u"1e5"_s << false;
    QTest::newRow("NaN") << u"NaN"_s << false;
    QTest::newRow("Infinity") << u"Infinity"_s << false;
    QTest::newRow("two points") << u"1.2.3"_s << false;
    QTest::newRow("sign alone") << u"-"_s << false;
    QTest::newRow("inner blank") << u"1 000"_s << false;
}

void DecimalTest::typedNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(granary::IsNumberText(text), accepted);
}

void DecimalTest::sumRefusesText()
{
    // One unreadable cell fails the whole sum; leaving it out as if blank would give a total that
    // is silently too small.
    QVERIFY_THROWS_EXCEPTION(granary::Error, granary::SumTexts({u"12"_s, u"abc"_s}));
}

QTEST_GUILESS_MAIN(DecimalTest)
#include "DecimalTest.moc"
