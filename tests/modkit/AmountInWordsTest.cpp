// Whole yuan in capital numerals: every worded amount of the design's list,
// the group and zero edges, and the limit.

#include "granary/modkit/AmountInWords.h"
#include "granary/platform/Error.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each slot runs once per row of the _data slot that shares its name. The first pair fixes the
// wording of accepted amounts, the second the error raised for the rest.
class AmountInWordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void words_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // Digits are read in groups of four. 1010101 splits into 101 and 0101: 壹佰零壹万, then 零
        // because the lower group lacks its thousands digit, then 壹佰零壹元整. 20002000 needs no 零,
        // since 2000 fills its group. With a lower group of 0000, as in 120000, the words end in
        // 万整 without 元.
        const QList<std::pair<QString, QString>> rows = {
            {u"0"_s, u"零元整"_s},
            {u"5"_s, u"伍元整"_s},
            {u"10"_s, u"壹拾元整"_s},
            {u"15"_s, u"壹拾伍元整"_s},
            {u"100"_s, u"壹佰元整"_s},
            {u"105"_s, u"壹佰零伍元整"_s},
            {u"110"_s, u"壹佰壹拾元整"_s},
            {u"1010"_s, u"壹仟零壹拾元整"_s},
            {u"10000"_s, u"壹万整"_s},
            {u"10001"_s, u"壹万零壹元整"_s},
            {u"10100"_s, u"壹万零壹佰元整"_s},
            {u"100500"_s, u"壹拾万零伍佰元整"_s},
            {u"120000"_s, u"壹拾贰万整"_s},
            {u"1010101"_s, u"壹佰零壹万零壹佰零壹元整"_s},
            {u"20002000"_s, u"贰仟万贰仟元整"_s},
            {u"10101010"_s, u"壹仟零壹拾万壹仟零壹拾元整"_s},
            {u"21474836"_s, u"贰仟壹佰肆拾柒万肆仟捌佰叁拾陆元整"_s},
            {u"-35"_s, u"负叁拾伍元整"_s},
            // Edges: zeros inside a group, groups ending in zeros, the
            // largest negative amount, a minus zero.
            {u"1001"_s, u"壹仟零壹元整"_s},
            {u"20000000"_s, u"贰仟万整"_s},
            {u"1234"_s, u"壹仟贰佰叁拾肆元整"_s},
            {u"-21474836"_s, u"负贰仟壹佰肆拾柒万肆仟捌佰叁拾陆元整"_s},
            {u"-0"_s, u"零元整"_s},
        };
        // The amount is also the row's name, so a failure shows which number was worded wrongly.
        for (const auto &[amount, words] : rows)
            QTest::newRow(qPrintable(amount)) << amount << words;
    }
    void words()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(granary::AmountInWords(amount), words);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("amount");
        // The limit is 21474836 for both signs: that amount is worded in the rows above, and one
        // more is refused.
        QTest::newRow("one above the limit") << u"21474837"_s;
        QTest::newRow("negative above the limit") << u"-21474837"_s;
        QTest::newRow("far above") << u"99999999999999999999"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("minus only") << u"-"_s;
        QTest::newRow("fraction") << u"12.5"_s;
        QTest::newRow("letters") << u"12a"_s;
    }
    void refused()
    {
        QFETCH(QString, amount);
        try {
            const QString words = granary::AmountInWords(amount);
            // Reached when no exception came; the words in the message show what the bad amount
            // was taken for.
            QFAIL(qPrintable(u"worded as "_s + words));
        } catch (const granary::Error &error) {
            // The message quotes the amount exactly as passed, so the empty text gives '' in front
            // of the sentence.
            QCOMPARE(error.text(), u"'"_s + amount + u"' 不是有效的整数值"_s);
        }
    }
};

QTEST_APPLESS_MAIN(AmountInWordsTest)
#include "AmountInWordsTest.moc"
