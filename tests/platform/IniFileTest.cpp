// The byte-keeping INI file: names without regard to case, values byte for
// byte, every other line untouched by a write.

#include "granary/platform/IniFile.h"
#include "granary/platform/Error.h"
#include "granary/platform/Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using granary::IniFile;
using granary::IoError;

namespace {

// Opened without the Text flag, so CR LF arrives as it is on disk. A missing file and an empty one
// both give an empty array; a test that must tell them apart asks QFile::exists as well.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed, and so flushed, when the helper returns, and an IniFile built next sees all
// the bytes. A failed check here leaves only the helper: the test is marked as failed but runs on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every byte value that a value line can hold (all but zero, CR and LF).
QByteArray everyStorableByte()
{
    QByteArray bytes;
    // Gives 253 bytes: 1 to 255 without CR and LF. The counter is an int because a char could not
    // reach 256.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    }
    return bytes;
}

// A settings file as the host leaves it, with a comment, blank lines and an
// odd spacing that a rewrite must keep.
QByteArray typicalFile(const QByteArray &eol)
{
    // writeChangesOnlyItsLine replaces the first occurrence of pieces such as "PW=old" and "IX=3"
    // with their line break, so these must stay unique in the text. IP stands in two sections,
    // which shows whether a lookup keeps to its own.
    return "; connection of this PC" + eol + "[DLINFO]" + eol + "IP=\x31\x33\x3a\x36" + eol + "US = sa" + eol + "PW=old"
           + eol + eol + "[TDA]" + eol + "IP=10.0.0.5" + eol + "DK=37777" + eol + eol + "[PJPY]" + eol + "IX=3" + eol;
}

} // namespace

// The tests share one temporary folder and mostly one file in it, a_info.ini. cleanup() removes
// that file and its lock file after each test or data row, so each starts without them; whatever
// else a test puts in the folder it has to remove itself or leave harmless for the others.
class IniFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        QFile::remove(path());
        QFile::remove(path() + u".lock"_s);
    }

    void readsValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        const QByteArray crlf = "[DLINFO]\r\nIP=server\r\nUS=sa\r\n";
        QTest::newRow("CR LF file") << crlf << u"DLINFO"_s << u"US"_s << QByteArray("sa");
        QTest::newRow("LF file") << QByteArray("[DLINFO]\nIP=server\nUS=sa\n") << u"DLINFO"_s << u"IP"_s
                                 << QByteArray("server");
        QTest::newRow("no line break at the end")
            << QByteArray("[DLINFO]\r\nIP=server") << u"DLINFO"_s << u"IP"_s << QByteArray("server");
        QTest::newRow("section in other case") << crlf << u"dlinfo"_s << u"IP"_s << QByteArray("server");
        QTest::newRow("key in other case") << crlf << u"DLINFO"_s << u"us"_s << QByteArray("sa");
        QTest::newRow("missing key") << crlf << u"DLINFO"_s << u"PW"_s << QByteArray();
        QTest::newRow("missing section") << crlf << u"TDA"_s << u"IP"_s << QByteArray();
        QTest::newRow("same key in another section")
            << QByteArray("[TDA]\r\nIP=a\r\n[TDB]\r\nIP=b\r\n") << u"TDB"_s << u"IP"_s << QByteArray("b");
        // Blanks are dropped inside the brackets, around the key and around the value. The next
        // row shows how quotes keep them: the pair goes and the blanks inside stay.
        QTest::newRow("blanks around names and value")
            << QByteArray("  [ DLINFO ]  \r\n  IP  =  server  \r\n") << u"DLINFO"_s << u"IP"_s << QByteArray("server");
        QTest::newRow("value in quotes") << QByteArray("[A]\r\nK=\" two words \"\r\n") << u"A"_s << u"K"_s
                                         << QByteArray(" two words ");
        QTest::newRow("commented key") << QByteArray("[A]\r\n;K=old\r\nK=new\r\n") << u"A"_s << u"K"_s
                                       << QByteArray("new");
        // A key above the first header belongs to no section, so asking for it in [A] finds
        // nothing.
        QTest::newRow("key before any section") << QByteArray("K=loose\r\n[A]\r\n") << u"A"_s << u"K"_s << QByteArray();
        // Only the first equals sign separates, so the value is "a=b".
        QTest::newRow("value with an equals sign")
            << QByteArray("[A]\r\nK=a=b\r\n") << u"A"_s << u"K"_s << QByteArray("a=b");
        // The file holds GBK bytes while the names are asked for as Unicode text, so the lookup
        // has to convert between the two.
        QTest::newRow("Chinese section and key")
            << "[" + granary::gbk::encode(u"摄像头"_s) + "]\r\n" + granary::gbk::encode(u"地址"_s) + "=x\r\n"
            << u"摄像头"_s << u"地址"_s << QByteArray("x");
        // 乚 is 81 5D in GBK: its second byte is "]" and must not end the name.
        QTest::newRow("second GBK byte looks like ]") << QByteArray("[\x81\x5D"
                                                                    "A]\r\nK=1\r\n")
                                                      << u"乚A"_s << u"K"_s << QByteArray("1");
        // 丄 (81 41) and 乤 (81 61) differ only in what looks like letter case.
        QTest::newRow("no case folding inside GBK characters")
            << QByteArray("[\x81\x41]\r\nK=1\r\n") << u"乤"_s << u"K"_s << QByteArray();
        // These bytes are not valid GBK text. Decoding and encoding them again would alter them,
        // which is why the test reads with readRaw.
        QTest::newRow("shifted bytes") << QByteArray("[DLINFO]\r\nPW=\xD0\xA2\x80\x01\xFF\r\n") << u"DLINFO"_s
                                       << u"PW"_s << QByteArray("\xD0\xA2\x80\x01\xFF");
    }
    void readsValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        writeBytes(path(), file);
        const IniFile ini(path());
        QVERIFY(ini.exists());
        QCOMPARE(ini.readRaw(section, key), value);
        // Works because no row has a key that is present with an empty value; such a row would
        // need its own column for the expected answer.
        QCOMPARE(ini.hasKey(section, key), !value.isEmpty());
    }

    void readsIntegers_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("defaultValue");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray("IX=12") << 0 << 12;
        QTest::newRow("negative with blanks") << QByteArray("IX = -3 ") << 0 << -3;
        // The file holds IY while the test asks for IX.
        QTest::newRow("missing key reads 0") << QByteArray("IY=4") << 0 << 0;
        QTest::newRow("missing key reads the default") << QByteArray("IY=4") << 7 << 7;
        // The whole value must be a number: "12mm" gives the default 5, not the leading 12.
        QTest::newRow("not a number") << QByteArray("IX=12mm") << 5 << 5;
        QTest::newRow("empty") << QByteArray("IX=") << 0 << 0;
    }
    void readsIntegers()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, defaultValue);
        QFETCH(int, expected);
        writeBytes(path(), "[PJPY]\r\n" + line + "\r\n");
        QCOMPARE(IniFile(path()).readInteger(u"pjpy"_s, u"IX"_s, defaultValue), expected);
    }

    // A missing file is no error for a reader, unlike one that exists but cannot be read (see
    // unreadableFileThrows).
    void missingFileReadsEmpty()
    {
        const IniFile ini(path());
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readRaw(u"DLINFO"_s, u"IP"_s), QByteArray());
        QCOMPARE(ini.readString(u"DLINFO"_s, u"IP"_s), QString());
        QCOMPARE(ini.readInteger(u"PJPY"_s, u"IX"_s), 0);
        QVERIFY(!QFile::exists(path())); // reading creates nothing
    }

    // before is a piece of typicalFile() and after is what must stand in its place once "new" has
    // been written. The four cases run for both line breaks, eight rows in all.
    void writeChangesOnlyItsLine_data()
    {
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        for (const QByteArray &eol : {QByteArray("\r\n"), QByteArray("\n")}) {
            const char *kind = eol == "\n" ? "LF" : "CR LF";
            // Asked for as "pw", but the file's own spelling "PW" stays.
            QTest::addRow("%s: existing key, other case", kind)
                << eol << u"dlinfo"_s << u"pw"_s << "PW=old" + eol << "PW=new" + eol;
            // What stands up to the equals sign is kept and the rest is replaced, its leading
            // blank included: "US = sa" becomes "US =new".
            QTest::addRow("%s: key spacing kept", kind)
                << eol << u"DLINFO"_s << u"US"_s << "US = sa" + eol << "US =new" + eol;
            // The new line follows the last key of [TDA], so the blank line still separates it
            // from [PJPY].
            QTest::addRow("%s: new key goes before the blank line", kind)
                << eol << u"TDA"_s << u"PW"_s << "DK=37777" + eol + eol << "DK=37777" + eol + "PW=new" + eol + eol;
            QTest::addRow("%s: new section at the end", kind)
                << eol << u"TDE"_s << u"PW"_s << "IX=3" + eol << "IX=3" + eol + "[TDE]" + eol + "PW=new" + eol;
        }
    }
    void writeChangesOnlyItsLine()
    {
        QFETCH(QByteArray, eol);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QByteArray original = typicalFile(eol);
        // Without this a mistyped piece would give indexOf -1, and the expected text would be
        // built from a wrong position.
        QVERIFY(original.contains(before));
        writeBytes(path(), original);
        IniFile ini(path());
        ini.writeRaw(section, key, "new");
        QByteArray expected = original;
        expected.replace(original.indexOf(before), before.size(), after);
        QCOMPARE(readBytes(path()), expected);
        // Read through a new object, so the value comes from the disk and not from the writer's
        // memory.
        QCOMPARE(IniFile(path()).readRaw(section, key), QByteArray("new"));
    }

    void writeAddsLineBreakToLastLine()
    {
        writeBytes(path(), "[DLINFO]\r\nIP=a");
        // If the break were not added first, the two entries would run together as "IP=aUS=b".
        IniFile(path()).writeRaw(u"DLINFO"_s, u"US"_s, "b");
        QCOMPARE(readBytes(path()), QByteArray("[DLINFO]\r\nIP=a\r\nUS=b\r\n"));
    }

    void writeCreatesMissingFile()
    {
        IniFile ini(path());
        ini.writeString(u"DLINFO"_s, u"PROVIDER"_s, u"SQLITE"_s);
        QVERIFY(ini.exists());
        // With no existing lines to follow, a new file gets its section header and CR LF breaks.
        QCOMPARE(readBytes(path()), QByteArray("[DLINFO]\r\nPROVIDER=SQLITE\r\n"));
    }

    void writeKeepsChangesMadeMeanwhile()
    {
        writeBytes(path(), "[DLINFO]\r\nIP=a\r\n");
        // Built before the camera entry is written, so it knows nothing of [TDA]. Its own write
        // must start from the file as it is on disk by then; writing back what it loaded would
        // wipe the entry out.
        IniFile first(path());
        IniFile(path()).writeRaw(u"TDA"_s, u"IP"_s, "camera");
        first.writeRaw(u"DLINFO"_s, u"US"_s, "sa");
        const IniFile reread(path());
        QCOMPARE(reread.readRaw(u"TDA"_s, u"IP"_s), QByteArray("camera"));
        QCOMPARE(reread.readRaw(u"DLINFO"_s, u"US"_s), QByteArray("sa"));
    }

    // Reading strips outer blanks and one pair of quotes, so a value that has these itself must be
    // written in a way that survives this. "abc" with its quotes, stored as it is, would come back
    // without them.
    void valuesRoundTripByteForByte_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("every storable byte") << everyStorableByte();
        QTest::newRow("bytes above 0x7F") << QByteArray("\x80\x81\xA1\xEF\xFE\xFF");
        QTest::newRow("leading blank") << QByteArray(" abc");
        QTest::newRow("trailing tab") << QByteArray("abc\t");
        QTest::newRow("enclosed in quotes") << QByteArray("\"abc\"");
        // A lone quote is first and last character at once and must not be taken for a pair.
        QTest::newRow("one quote") << QByteArray("\"");
        QTest::newRow("semicolon first") << QByteArray(";x");
        QTest::newRow("bracket first") << QByteArray("[x]");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("Chinese") << granary::gbk::encode(u"穗川粮食"_s);
    }
    void valuesRoundTripByteForByte()
    {
        QFETCH(QByteArray, value);
        writeBytes(path(), typicalFile("\r\n"));
        IniFile(path()).writeRaw(u"DLINFO"_s, u"PW"_s, value);
        const IniFile reread(path());
        QCOMPARE(reread.readRaw(u"DLINFO"_s, u"PW"_s), value);
        QCOMPARE(reread.readRaw(u"DLINFO"_s, u"US"_s), QByteArray("sa"));
        QCOMPARE(reread.readRaw(u"TDA"_s, u"IP"_s), QByteArray("10.0.0.5"));
    }

    void refusesValuesThatBreakTheLine_data()
    {
        QTest::addColumn<QByteArray>("value");
        // The length is given because the constructor would otherwise stop at the zero byte and
        // leave just "a".
        QTest::newRow("zero byte") << QByteArray("a\0b", 3);
        QTest::newRow("carriage return") << QByteArray("a\rb");
        QTest::newRow("line feed") << QByteArray("a\nb");
        QTest::newRow("line feed at the end") << QByteArray("ab\n");
    }
    void refusesValuesThatBreakTheLine()
    {
        QFETCH(QByteArray, value);
        const QByteArray original = typicalFile("\r\n");
        writeBytes(path(), original);
        IniFile ini(path());
        QVERIFY_THROWS_EXCEPTION(IoError, ini.writeRaw(u"DLINFO"_s, u"PW"_s, value));
        // The refusal must come before the file is touched; no half-made change may remain.
        QCOMPARE(readBytes(path()), original);
    }

    void unwritableFolder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("folder missing") << u"missing/a_info.ini"_s;
        // "plain" is created as an ordinary file below, so nothing can be created beneath it.
        QTest::newRow("folder is a file") << u"plain/a_info.ini"_s;
        QTest::newRow("read-only folder") << u"readonly/a_info.ini"_s;
    }
    void unwritableFolder()
    {
        QFETCH(QString, file);
        writeBytes(m_dir.filePath(u"plain"_s), "x");
        const QString readOnly = m_dir.filePath(u"readonly"_s);
        QDir().mkpath(readOnly);
        // The owner may enter and list the folder but not create files in it. The super-user is
        // not bound by these bits, so that row is skipped for root while the other rows still run.
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (file.startsWith(u"readonly") && ::geteuid() == 0)
            QSKIP("the super-user writes into read-only folders");
        // Stands outside the check on purpose: building the object for an unreachable path must
        // not throw, only the write may.
        IniFile ini(m_dir.filePath(file));
        QVERIFY_THROWS_EXCEPTION(IoError, ini.writeString(u"DLINFO"_s, u"IP"_s, u"x"_s));
    }

    void unreadableFileThrows()
    {
        QVERIFY(QDir().mkpath(path())); // a folder where the file should be
        QVERIFY_THROWS_EXCEPTION(IoError, IniFile{path()});
        // cleanup() removes files, not folders, so this one would stay in the way of every later
        // test.
        QDir(path()).removeRecursively();
    }

    // The first call makes a file of zero length, the second must leave the content alone, and a
    // missing folder is reported, not created.
    void createEmptyKeepsAnExistingFile()
    {
        IniFile::createEmpty(path());
        QCOMPARE(readBytes(path()), QByteArray());
        QVERIFY(QFile::exists(path()));
        writeBytes(path(), "[A]\r\nK=1\r\n");
        IniFile::createEmpty(path());
        QCOMPARE(readBytes(path()), QByteArray("[A]\r\nK=1\r\n"));
        QVERIFY_THROWS_EXCEPTION(IoError, IniFile::createEmpty(m_dir.filePath(u"missing/a_info.ini"_s)));
    }

    // Two programs (two processes) write their own keys into the one file at
    // the same time, as two camera-slot exports do, while a third reads it:
    // every key of both stays, and the reader always finds the file and its
    // connection section.
    void twoWritersAtOnceKeepEveryKey()
    {
        // Whether the writers really collide is a matter of timing, so the race is run three
        // times, with 40 writes on each side.
        constexpr int kRounds = 3;
        constexpr int kKeys = 40;
        for (int round = 0; round < kRounds; ++round) {
            writeBytes(path(), typicalFile("\r\n"));
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // The child must not return into the test framework. It catches everything,
                // reports through its exit code and leaves by _exit, which runs no destructors; a
                // normal exit could delete the temporary folder that the parent still uses.
                int failed = 0;
                try {
                    for (int k = 0; k < kKeys; ++k)
                        IniFile(path()).writeString(u"TDB"_s, u"K"_s + QString::number(k), u"child"_s);
                } catch (...) {
                    failed = 1;
                }
                ::_exit(failed);
            }
            // Collected here and checked after waitpid: a failing check inside the loop would
            // return at once and leave the child behind, still writing.
            bool alwaysThere = true;
            for (int k = 0; k < kKeys; ++k) {
                IniFile(path()).writeString(u"TDC"_s, u"K"_s + QString::number(k), u"parent"_s);
                // A new reader for each key, while the child may be replacing the file. Neither
                // writer touches US, so anything but "sa" means that the file was absent or
                // incomplete at that moment.
                const IniFile reader(path());
                alwaysThere = alwaysThere && reader.exists() && reader.readString(u"DLINFO"_s, u"US"_s) == u"sa"_s;
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // WEXITSTATUS means something only after a normal exit, hence the order; a child ended
            // by a signal fails at the first half.
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            QVERIFY(alwaysThere);

            const IniFile ini(path());
            for (int k = 0; k < kKeys; ++k) {
                QCOMPARE(ini.readString(u"TDB"_s, u"K"_s + QString::number(k)), u"child"_s);
                QCOMPARE(ini.readString(u"TDC"_s, u"K"_s + QString::number(k)), u"parent"_s);
            }
            QCOMPARE(ini.readString(u"DLINFO"_s, u"PW"_s), u"old"_s);
            QCOMPARE(ini.readString(u"PJPY"_s, u"IX"_s), u"3"_s);
        }
    }

    // A writer killed between writing its new file and renaming it leaves
    // that file behind; the next write removes it.
    void leftoverOfAKilledWriterIsRemoved()
    {
        writeBytes(path(), typicalFile("\r\n"));
        const QString leftover = path() + u".new-99999"_s;
        writeBytes(leftover, "[DLINFO]\r\n");
        // A neighbour whose name also begins with a_info.ini but lacks the ".new-" part. It must
        // survive, so the removal may not go by the shared beginning alone.
        const QString unrelated = m_dir.filePath(u"a_info.ini.bak"_s);
        writeBytes(unrelated, "kept");
        IniFile(path()).writeString(u"TDA"_s, u"IP"_s, u"10.0.0.6"_s);
        QVERIFY(!QFile::exists(leftover));
        QCOMPARE(readBytes(unrelated), QByteArray("kept"));
        QCOMPARE(IniFile(path()).readString(u"TDA"_s, u"IP"_s), u"10.0.0.6"_s);
        QFile::remove(unrelated);
    }

    // An editor that saves the file as UTF-8 puts a byte-order mark before
    // the first section; the section is found all the same.
    void byteOrderMarkIsSkipped()
    {
        writeBytes(path(), "\xEF\xBB\xBF[DLINFO]\r\nPROVIDER=SQLITE\r\n");
        const IniFile ini(path());
        QCOMPARE(ini.readString(u"DLINFO"_s, u"PROVIDER"_s), u"SQLITE"_s);
        IniFile(path()).writeString(u"DLINFO"_s, u"IP"_s, u"db"_s);
        // The write does not put the mark back: the three bytes EF BB BF are gone, the existing
        // lines are kept and IP follows PROVIDER.
        QCOMPARE(readBytes(path()), QByteArray("[DLINFO]\r\nPROVIDER=SQLITE\r\nIP=db\r\n"));
    }

private:
    QString path() const { return m_dir.filePath(u"a_info.ini"_s); }

    // Created once with the test object and deleted with it, so all tests use the same folder;
    // init() checks that it could be created.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "IniFileTest.moc"
