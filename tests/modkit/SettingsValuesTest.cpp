// The three stored forms of the settings file's values, and where the file is.

#include "TestProgramFolder.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/platform/Gbk.h"
#include "granary/platform/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace granary;

// Values are plain, shifted byte by byte, or protected behind a marker with a key kept in a file.
// Tests that touch the settings file or the key first create a TestProgramFolder, which redirects
// the program folder for as long as the object lives.
class SettingsValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Byte i of the GBK form has i added, counted from 0 and wrapping at 256: abc becomes a+0,
    // b+1, c+2, which is ace. The first byte therefore never changes.
    void scrambleShiftsEachByteByItsPosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("shifted");
        QTest::newRow("abc") << u"abc"_s << QByteArray("ace");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("one letter unchanged") << u"s"_s << QByteArray("s");
        // 小 = D0 A1: D0+0, A1+1.
        QTest::newRow("GBK bytes") << u"小"_s << QByteArray("\xD0\xA2");
        // B0 FE after two letters: FE + 3 wraps round to 01.
        QTest::newRow("wraps modulo 256") << u"ab"_s + gbk::decode("\xB0\xFE") << QByteArray("\x61\x63\xB2\x01");
    }
    void scrambleShiftsEachByteByItsPosition()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, shifted);
        // The shifted form is compared as bytes, since shifting can break up GBK pairs and leave
        // no valid text.
        QCOMPARE(ScrambleIniValue(text), shifted);
        QCOMPARE(UnscrambleIniValue(shifted), text);
    }

    void scrambleRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("server address") << u"192.168.1.20,1433"_s;
        QTest::newRow("user") << u"sa"_s;
        QTest::newRow("Chinese password") << u"粮库密码★"_s;
        QTest::newRow("folder path") << u"/home/depot/粮库/data"_s;
        QTest::newRow("blanks kept") << u" a b "_s;
    }
    void scrambleRoundTrips()
    {
        QFETCH(QString, text);
        const QByteArray shifted = ScrambleIniValue(text);
        // Shifting maps byte to byte, so the length is that of the GBK form, in which a Chinese
        // character takes two bytes.
        QCOMPARE(shifted.size(), gbk::encode(text).size());
        QCOMPARE(UnscrambleIniValue(shifted), text);
    }

    void scrambledValueSurvivesTheSettingsFile()
    {
        test::TestProgramFolder folder;
        const QString text = u"服务器★"_s;
        // Written and read with the raw calls, so that the shifted bytes are not converted as text
        // on the way.
        IniFile(SettingsFilePath()).writeRaw(u"DLINFO"_s, u"IP"_s, ScrambleIniValue(text));
        QCOMPARE(UnscrambleIniValue(IniFile(SettingsFilePath()).readRaw(u"DLINFO"_s, u"IP"_s)), text);
    }

    void protectRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << u"sa-password"_s;
        QTest::newRow("empty") << QString();
        // These characters have a meaning in an ini file, so the stored form must not let them
        // through to the parser.
        QTest::newRow("Chinese and symbols") << u"密码;'\"=[]"_s;
        // Protection must keep characters that GBK lacks, although the settings file holds GBK
        // text.
        QTest::newRow("not in GBK") << u"pw😀"_s;
    }
    void protectRoundTrips()
    {
        QFETCH(QString, text);
        // Must exist before the value is protected, because the key file belongs to this folder
        // and is needed again for reading.
        test::TestProgramFolder folder;
        const QString stored = ProtectIniValue(text);
        QVERIFY(IsProtectedIniValue(stored.toLatin1()));
        // Every string contains the empty text, so very short texts are left out of this check.
        QVERIFY(text.size() < 3 || !stored.contains(text));
        QVERIFY(!stored.contains(u'\r') && !stored.contains(u'\n'));
        // It is one line of the settings file and reads back through it.
        IniFile(SettingsFilePath()).writeString(u"TDA"_s, u"PW"_s, stored);
        const UnprotectedValue back = UnprotectIniValue(IniFile(SettingsFilePath()).readString(u"TDA"_s, u"PW"_s));
        QVERIFY(back.wasProtected);
        QCOMPARE(back.value, text);
    }

    // Without the complete marker at the very start, a value is handed back untouched and reported
    // as unprotected; the caller then decides whether it was plain or shifted.
    void olderFormsComeBackUnchanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << u"camera-pw"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("shifted") << UnscrambleIniValue("ace"); // what a shifted value reads as text
        QTest::newRow("marker cut short") << u"{GRS"_s;
        QTest::newRow("marker not at the start") << u"x{GRS1}abc"_s;
    }
    void olderFormsComeBackUnchanged()
    {
        QFETCH(QString, stored);
        const UnprotectedValue value = UnprotectIniValue(stored);
        QVERIFY(!value.wasProtected);
        QCOMPARE(value.value, stored);
        QVERIFY(!IsProtectedIniValue(stored.toLatin1()));
    }

    // The start-up reads a shifted "PW" of an older file and stores it
    // protected; "IP" and "US" and the other lines stay as they were.
    void shiftedPasswordIsRestoredProtected()
    {
        test::TestProgramFolder folder;
        const QByteArray ip = ScrambleIniValue(u"192.168.0.9"_s);
        const QByteArray us = ScrambleIniValue(u"sa"_s);
        folder.writeSettingsLines(
            {"[DLINFO]", "IP=" + ip, "US=" + us, "PW=" + ScrambleIniValue(u"粮库pw"_s), "", "[TDA]", "IP=10.0.0.5"});

        IniFile ini(SettingsFilePath());
        // Kept as raw bytes because UnscrambleIniValue below needs them exactly as stored; the
        // decoded text serves just for the marker check.
        const QByteArray storedPw = ini.readRaw(u"DLINFO"_s, u"PW"_s);
        QVERIFY(!IsProtectedIniValue(storedPw));
        const UnprotectedValue read = UnprotectIniValue(gbk::decode(storedPw));
        QVERIFY(!read.wasProtected);
        const QString password = UnscrambleIniValue(storedPw);
        QCOMPARE(password, u"粮库pw"_s);

        // Must replace the PW line where it stands. The section header, the neighbouring lines and
        // the IP key of the other section are compared afterwards.
        ini.writeString(u"DLINFO"_s, u"PW"_s, ProtectIniValue(password));
        const QList<QByteArray> lines = folder.settingsFileLines();
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.at(1), "IP=" + ip);
        QCOMPARE(lines.at(2), "US=" + us);
        // mid(3) skips "PW=".
        QVERIFY(IsProtectedIniValue(lines.at(3).mid(3)));
        QCOMPARE(lines.mid(4), (QList<QByteArray>{"", "[TDA]", "IP=10.0.0.5"}));
        // Seven lines and seven line ends: the last line is closed as well, and none has lost its
        // carriage return.
        QCOMPARE(folder.settingsFileBytes().count("\r\n"), 7);
        const UnprotectedValue again = UnprotectIniValue(IniFile(SettingsFilePath()).readString(u"DLINFO"_s, u"PW"_s));
        QVERIFY(again.wasProtected);
        QCOMPARE(again.value, u"粮库pw"_s);
    }

    void protectedValueNeedsItsKey()
    {
        test::TestProgramFolder folder;
        const QString stored = ProtectIniValue(u"secret"_s);
        folder.removeKeyFile();
        // With the key gone, reading must fail with an Error instead of returning a wrong
        // password.
        QVERIFY_THROWS_EXCEPTION(Error, UnprotectIniValue(stored));
        // Called for its side effect of making a new key. The old value must stay unreadable under
        // it, not decode to something else.
        ProtectIniValue(u"another key"_s);
        QVERIFY_THROWS_EXCEPTION(Error, UnprotectIniValue(stored));
    }

    void programFolder()
    {
        // An empty folder selects the default, the directory of the executable. Set first so that
        // the test does not depend on what ran before it.
        SetProgramFolder(QString());
        QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath());
        {
            test::TestProgramFolder folder;
            QCOMPARE(ProgramFolder(), folder.path());
            QCOMPARE(SettingsFilePath(), folder.path() + u"/a_info.ini"_s);
        }
        // The inner block has ended and destroyed the test folder, which must bring the default
        // back.
        QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath());
    }
};

QTEST_GUILESS_MAIN(SettingsValuesTest)
#include "SettingsValuesTest.moc"
