// The export of the camera table into the settings file's camera sections,
// against a real database of the engine under test.

#include "CameraSlots.h"

#include "TestDatabase.h"
#include "TestProgramFolder.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/platform/Gbk.h"
#include "granary/platform/IniFile.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using granary::IniFile;
using granary::db::Query;
using granary::host::ExportCameraSlots;

namespace {

// A camera row: address, user, password, port, slot.
using Camera = QStringList;
using Cameras = QList<Camera>;

// The position in the list is the slot number less one, so slot 1 is TDA and slot 5 is TDE. The
// export test walks the whole list, so a section that should not have been written is noticed as
// well.
const QStringList kSections = {u"TDA"_s, u"TDB"_s, u"TDC"_s, u"TDD"_s, u"TDE"_s};

// The settings file as an earlier run left it: the connection section with a
// shifted value (bytes above 0x7F) and a comment, and an old camera section
// for slot 3.
QByteArray initialSettings()
{
    // Line ends are CRLF and the IP value holds non-ASCII bytes because later checks compare
    // bytes, not parsed values. An export that re-encoded the file or changed its line ends would
    // fail there.
    return QByteArray("[DLINFO]\r\n"
                      "; written by the setup program\r\n"
                      "IP=")
           + granary::ScrambleIniValue(u"服务器"_s)
           + QByteArray("\r\n"
                        "US=sa\r\n"
                        "PROVIDER=SQLITE\r\n"
                        "\r\n"
                        "[TDC]\r\n"
                        "IP=10.0.0.99\r\n"
                        "US=old\r\n"
                        "PW=oldpw\r\n"
                        "DK=8000\r\n");
}

// Takes what stands in front of "[TDC]", including the blank line, so it relies on the camera
// section being the last one in initialSettings().
QByteArray connectionSection()
{
    const QByteArray all = initialSettings();
    return all.left(all.indexOf("[TDC]"));
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each data row.
// No case therefore sees the camera rows or the settings file of another.
class CameraSlotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void slotsWriteTheirSections_data();
    void slotsWriteTheirSections();
    void passwordIsWrittenProtected_data();
    void passwordIsWrittenProtected();
    void laterRowOfASlotWins();
    void failureLeavesTheFileAsItWas_data();
    void failureLeavesTheFileAsItWas();

private:
    void insertCameras(const Cameras &cameras);

    std::unique_ptr<granary::test::TestDatabase> m_database;
    std::unique_ptr<granary::test::TestProgramFolder> m_folder;
    // Built on a pointer to the connection inside m_database, so it must not outlive that object.
    std::unique_ptr<Query> m_query;
    QString m_iniPath;
};

void CameraSlotsTest::init()
{
    m_database = std::make_unique<granary::test::TestDatabase>();
    m_folder = std::make_unique<granary::test::TestProgramFolder>();
    // A failed check here returns from init() before the query and the path are set, and Qt Test
    // then skips the test function that would have used them.
    QVERIFY(m_folder->isValid());
    m_query = std::make_unique<Query>(&m_database->connection());
    m_iniPath = m_folder->settingsFilePath();
    m_folder->writeSettingsFile(initialSettings());
}

void CameraSlotsTest::cleanup()
{
    // The query goes first because it points at the connection that m_database owns. Leaving this
    // to the next init() would replace the database while the old query still existed.
    m_query.reset();
    m_folder.reset();
    m_database.reset();
}

void CameraSlotsTest::insertCameras(const Cameras &cameras)
{
    // Rows go in one by one in list order, and each must have all five entries since they are read
    // by index. The slot is passed as text, which lets a case store "01" or an empty slot.
    for (const Camera &camera : cameras) {
        granary::RunSql(*m_query, u"insert into a_sxt (IP地址,用户名,密码,端口,通道) values (?,?,?,?,?)"_s,
                        {camera[0], camera[1], camera[2], camera[3], camera[4]});
    }
}

// "expected" names only the sections that must exist afterwards. A section of kSections left out
// of it must have none of the four keys.
void CameraSlotsTest::slotsWriteTheirSections_data()
{
    QTest::addColumn<Cameras>("cameras");
    // The sections expected afterwards: section, IP, US, password, DK.
    QTest::addColumn<Cameras>("expected");

    // The section as initialSettings() wrote it, with its password in plain text. It is expected
    // wherever no row for slot 3 was exported.
    const Camera oldSlot3 = {u"TDC"_s, u"10.0.0.99"_s, u"old"_s, u"oldpw"_s, u"8000"_s};

    QTest::newRow("slots 1 to 5") << Cameras{{u"10.0.0.1"_s, u"admin"_s, u"pw1"_s, u"37777"_s, u"1"_s},
                                             {u"10.0.0.2"_s, u"管理员"_s, u"密码2"_s, u"37778"_s, u"2"_s},
                                             {u"10.0.0.3"_s, u"u3"_s, u"pw3"_s, u"37779"_s, u"3"_s},
                                             {u"10.0.0.4"_s, u"u4"_s, u"pw4"_s, u"37780"_s, u"4"_s},
                                             {u"10.0.0.5"_s, u"u5"_s, u"pw5"_s, u"37781"_s, u"5"_s}}
                                  << Cameras{{u"TDA"_s, u"10.0.0.1"_s, u"admin"_s, u"pw1"_s, u"37777"_s},
                                             {u"TDB"_s, u"10.0.0.2"_s, u"管理员"_s, u"密码2"_s, u"37778"_s},
                                             {u"TDC"_s, u"10.0.0.3"_s, u"u3"_s, u"pw3"_s, u"37779"_s},
                                             {u"TDD"_s, u"10.0.0.4"_s, u"u4"_s, u"pw4"_s, u"37780"_s},
                                             {u"TDE"_s, u"10.0.0.5"_s, u"u5"_s, u"pw5"_s, u"37781"_s}};
    // A slot counts only as the exact text "1" to "5". The row with "01" must not land in TDA,
    // although it would equal 1 if it were read as a number.
    QTest::newRow("slots other than 1 to 5 write nothing")
        << Cameras{{u"10.0.0.10"_s, u"u0"_s, u"pw0"_s, u"1"_s, u"0"_s},
                   {u"10.0.0.16"_s, u"u6"_s, u"pw6"_s, u"6"_s, u"6"_s},
                   {u"10.0.0.11"_s, u"u01"_s, u"pw01"_s, u"11"_s, u"01"_s},
                   {u"10.0.0.12"_s, u"u12"_s, u"pw12"_s, u"12"_s, u""_s}}
        << Cameras{oldSlot3};
    QTest::newRow("a slot without a camera keeps its old section")
        << Cameras{{u"10.0.0.1"_s, u"admin"_s, u"pw1"_s, u"37777"_s, u"1"_s},
                   {u"10.0.0.5"_s, u"u5"_s, u"pw5"_s, u"37781"_s, u"5"_s}}
        << Cameras{{u"TDA"_s, u"10.0.0.1"_s, u"admin"_s, u"pw1"_s, u"37777"_s},
                   oldSlot3,
                   {u"TDE"_s, u"10.0.0.5"_s, u"u5"_s, u"pw5"_s, u"37781"_s}};
    // An empty table is not an error, and it does not clear sections from an earlier run.
    QTest::newRow("no cameras") << Cameras{} << Cameras{oldSlot3};
}

void CameraSlotsTest::slotsWriteTheirSections()
{
    QFETCH(Cameras, cameras);
    QFETCH(Cameras, expected);
    insertCameras(cameras);

    ExportCameraSlots(*m_query, m_iniPath);

    // Opened after the export, so the values come from the file as the export left it.
    const IniFile ini(m_iniPath);
    for (const QString &section : kSections) {
        const auto wanted =
            std::find_if(expected.cbegin(), expected.cend(), [&](const Camera &e) { return e[0] == section; });
        if (wanted == expected.cend()) {
            // Checking each key catches a section that was written only in part.
            for (const QString &key : {u"IP"_s, u"US"_s, u"PW"_s, u"DK"_s})
                QVERIFY2(!ini.hasKey(section, key), qPrintable(section + u' ' + key));
            continue;
        }
        // The address and the port are compared as text, the user as raw bytes, and the password
        // after its protection is taken off.
        QCOMPARE(ini.readString(section, u"IP"_s), (*wanted)[1]);
        // Text is stored in code page 936.
        QCOMPARE(ini.readRaw(section, u"US"_s), granary::gbk::encode((*wanted)[2]));
        // The old slot 3 password was never protected, and UnprotectIniValue is expected to hand
        // it back unchanged, so one check serves both kinds of section.
        QCOMPARE(granary::UnprotectIniValue(ini.readString(section, u"PW"_s)).value, (*wanted)[3]);
        QCOMPARE(ini.readString(section, u"DK"_s), (*wanted)[4]);
    }
    // The connection section stays byte for byte.
    QVERIFY(m_folder->settingsFileBytes().startsWith(connectionSection()));
}

void CameraSlotsTest::passwordIsWrittenProtected_data()
{
    QTest::addColumn<bool>("storedProtected");
    QTest::newRow("plain in the camera table") << false;
    QTest::newRow("already protected in the camera table") << true;
}

void CameraSlotsTest::passwordIsWrittenProtected()
{
    QFETCH(bool, storedProtected);
    // The blank, the "#" and the Chinese characters make sure the password survives both the
    // database and the settings file unchanged.
    const QString password = u"cam#1 密码"_s;
    const QString stored = storedProtected ? granary::ProtectIniValue(password) : password;
    insertCameras({{u"10.0.0.1"_s, u"admin"_s, stored, u"37777"_s, u"1"_s}});

    ExportCameraSlots(*m_query, m_iniPath);

    // Read raw, because the checks below concern the bytes in the file and not a decoded text.
    const QByteArray written = IniFile(m_iniPath).readRaw(u"TDA"_s, u"PW"_s);
    QVERIFY(granary::IsProtectedIniValue(written));
    // The password is searched for in code page 936, the form it would have if it had been written
    // unprotected.
    QVERIFY(!written.contains(granary::gbk::encode(password)));
    const auto readBack = granary::UnprotectIniValue(QString::fromLatin1(written));
    QVERIFY(readBack.wasProtected);
    QCOMPARE(readBack.value, password);
    if (storedProtected)
        QCOMPARE(written, stored.toLatin1()); // copied as it stands, not sealed twice
}

// Slot 2 has two rows with a slot 1 row between them. The later one must replace all four values
// of TDB, not just some.
void CameraSlotsTest::laterRowOfASlotWins()
{
    insertCameras({{u"10.0.0.21"_s, u"first"_s, u"pw-a"_s, u"1001"_s, u"2"_s},
                   {u"10.0.0.1"_s, u"admin"_s, u"pw1"_s, u"37777"_s, u"1"_s},
                   {u"10.0.0.22"_s, u"second"_s, u"pw-b"_s, u"1002"_s, u"2"_s}});

    ExportCameraSlots(*m_query, m_iniPath);

    // "Later" is the order in which the export's own select returns the rows.
    granary::RunSql(*m_query, u"select IP地址,用户名,密码,端口,通道 from a_sxt order by 通道"_s, {}, true);
    // Sorting by slot leaves the order of two rows with the same slot open, so the winner is asked
    // from the database and not assumed to be "second". Each match overwrites the one before,
    // which leaves the last.
    QStringList last;
    for (m_query->first(); !m_query->eof(); m_query->next()) {
        if (m_query->text(4) == u"2"_s)
            last = {m_query->text(0), m_query->text(1), m_query->text(2), m_query->text(3)};
    }
    // Guards the indexing below, since the list stays empty if no row has slot 2.
    QCOMPARE(last.size(), 4);

    const IniFile ini(m_iniPath);
    QCOMPARE(ini.readString(u"TDB"_s, u"IP"_s), last[0]);
    QCOMPARE(ini.readString(u"TDB"_s, u"US"_s), last[1]);
    QCOMPARE(granary::UnprotectIniValue(ini.readString(u"TDB"_s, u"PW"_s)).value, last[2]);
    QCOMPARE(ini.readString(u"TDB"_s, u"DK"_s), last[3]);
    QCOMPARE(ini.readString(u"TDA"_s, u"IP"_s), u"10.0.0.1"_s);
}

void CameraSlotsTest::failureLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("camera table missing") << u"no table"_s;
    QTest::newRow("a value that cannot stay one line") << u"line break"_s;
    QTest::newRow("settings file cannot be written") << u"unwritable"_s;
}

// Each case must throw granary::Error and leave the settings file byte for byte as init() wrote
// it. A failure text other than the first two takes the last branch.
void CameraSlotsTest::failureLeavesTheFileAsItWas()
{
    QFETCH(QString, failure);
    QString iniPath = m_iniPath;
    // A valid camera for slot 1 is there in all cases. In the line break case an export that wrote
    // section by section could store TDA before it met the bad row, and the byte comparison would
    // show it.
    insertCameras({{u"10.0.0.1"_s, u"admin"_s, u"pw1"_s, u"37777"_s, u"1"_s}});
    if (failure == u"no table"_s)
        granary::RunSql(*m_query, u"drop table a_sxt"_s);
    else if (failure == u"line break"_s)
        insertCameras({{u"10.0.0.2\r\n[DLINFO]\r\nIP=evil"_s, u"u2"_s, u"pw2"_s, u"37778"_s, u"2"_s}});
    else
        iniPath = m_folder->path() + u"/missing/a_info.ini"_s;

    QVERIFY_THROWS_EXCEPTION(granary::Error, ExportCameraSlots(*m_query, iniPath));

    QCOMPARE(m_folder->settingsFileBytes(), initialSettings());
    // With the unwritable path the export was aimed at a folder that does not exist, so no file
    // may have appeared there either.
    if (iniPath != m_iniPath)
        QVERIFY(!QFile::exists(iniPath));
}

// The export needs no widgets, so the test runs on a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(CameraSlotsTest)
#include "CameraSlotsTest.moc"
