// Text <-> code page 936 bytes.

#include "granary/platform/Gbk.h"

#include <QTest>

using namespace Qt::StringLiterals;

class GbkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodesKnownBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"abc 123"_s << QByteArray("abc 123");
        // Two bytes for each character: D0 A1 is 小 and C2 F3 is 麦.
        QTest::newRow("grain") << u"小麦"_s << QByteArray("\xD0\xA1\xC2\xF3");
        QTest::newRow("permission separator") << u"★"_s << QByteArray("\xA1\xEF");
        // GB18030 has the two bytes A2 E3 here, so the row tells the two encodings apart.
        QTest::newRow("euro sign of code page 936") << u"€"_s << QByteArray("\x80");
        QTest::newRow("empty") << QString() << QByteArray();
        // The emoji takes two UTF-16 units but must give one question mark, not two.
        QTest::newRow("not in GBK") << u"a😀b"_s << QByteArray("a?b");
    }
    void encodesKnownBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(granary::gbk::encode(text), bytes);
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("menu keys") << u"★称量毛重★称量毛重(销售)★手录称重★"_s;
        QTest::newRow("organisation") << u"穗川粮食购销有限公司"_s;
        QTest::newRow("mixed") << u"注册单位：ABC-123 第1库"_s;
        QTest::newRow("full-width punctuation") << u"（）【】：；，。"_s;
        // 5000 characters become 10000 bytes, so a buffer sized by the character count would be
        // too small.
        QTest::newRow("a long text") << u"粮"_s.repeated(5000);
    }
    void roundTrips()
    {
        QFETCH(QString, text);
        // Holds only for text that the code page can express; a character replaced by "?" would
        // not come back.
        QCOMPARE(granary::gbk::decode(granary::gbk::encode(text)), text);
    }

    void decodesBadBytesAsReplacement_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("lead byte cut off at the end") << QByteArray("ab\xD0") << u"ab\uFFFD"_s;
        // The literal is split because a hex escape takes every hex digit that follows, and "b" is
        // one.
        QTest::newRow("0xFF is no GBK byte") << QByteArray("a\xFF"
                                                           "b")
                                             << u"a\uFFFDb"_s;
        // Only FF may be dropped. If it took D0 along as its second byte, 小 would be lost.
        QTest::newRow("good text after a bad byte") << QByteArray("\xFF\xD0\xA1") << u"\uFFFD小"_s;
    }
    void decodesBadBytesAsReplacement()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(granary::gbk::decode(bytes), text);
    }
};

QTEST_GUILESS_MAIN(GbkTest)
#include "GbkTest.moc"
