// The weighbridge port against a pseudo-terminal: the test writes what the
// indicator would send into the master side, the port reads the slave side.

#include "ScalePort.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using granary::host::ScalePort;

namespace {

// A pty pair whose slave path is the weighbridge device for the test. The
// probe is a second descriptor on the slave, opened before the port takes it
// exclusively, so the test can see when written bytes have become readable.
class Pty {
public:
    // Leaves the object half built when any step fails: m_probe stays -1 and isValid() turns
    // false, so each test checks that before using the pair. On success GRANARY_COM3 names the
    // slave, which is why a Pty has to exist before the port is opened.
    Pty()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        const char *name = ::ptsname(m_master);
        if (!name)
            return;
        // ptsname() returns a static buffer that a later call may overwrite, so the path is copied
        // for keeping.
        m_slavePath = QString::fromLocal8Bit(name);
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        m_probe = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
        qputenv("GRANARY_COM3", QFile::encodeName(m_slavePath));
    }
    ~Pty()
    {
        qunsetenv("GRANARY_COM3");
        closeMaster();
        if (m_probe >= 0)
            ::close(m_probe);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool isValid() const { return m_master >= 0 && m_probe >= 0; }
    const QString &slavePath() const { return m_slavePath; }
    int probe() const { return m_probe; }

    // Setting m_master to -1 lets a test close the master early without the destructor closing the
    // same descriptor number again.
    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    // Asks how many bytes the slave could read now, without consuming them. If the ioctl fails, n
    // keeps its -1.
    int waiting() const
    {
        int n = -1;
        ::ioctl(m_probe, FIONREAD, &n);
        return n;
    }

    // Writes the bytes and waits (bounded) until the slave has all of them
    // waiting: the pty hands written bytes over asynchronously.
    bool send(const QByteArray &bytes)
    {
        // Counted before writing, so bytes still unread from earlier do not pass for the new ones.
        // This relies on the port having already switched the line out of canonical mode, where
        // unfinished lines would not be counted, so send() comes after open().
        const int before = waiting();
        qsizetype written = 0;
        while (written < bytes.size()) {
            // write() may accept only part of the data; the loop continues from the first byte not
            // yet taken.
            const ssize_t n = ::write(m_master, bytes.constData() + written, size_t(bytes.size() - written));
            if (n <= 0)
                return false;
            written += n;
        }
        QDeadlineTimer deadline(3000);
        while (waiting() < before + bytes.size()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(2);
        }
        return true;
    }

private:
    int m_master = -1;
    int m_probe = -1;
    QString m_slavePath;
};

// Keeps "no reading" and "empty reading" apart: nullopt becomes an invalid QVariant, while an
// empty string becomes a valid one holding "".
QVariant asVariant(const std::optional<QString> &reading)
{
    return reading ? QVariant(*reading) : QVariant();
}

} // namespace

class ScalePortTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and data row, even a failed one, so a device path
    // set by one row cannot leak into the next.
    void cleanup() { qunsetenv("GRANARY_COM3"); }
    void devicePath_data();
    void devicePath();
    void pollReadsEachPollsBytes_data();
    void pollReadsEachPollsBytes();
    void portIsSetTo1200Baud8N1Raw();
    void deviceThatCannotBeOpened_data();
    void deviceThatCannotBeOpened();
    void portIsExclusive();
    void vanishedDeviceGivesNoReading();
};

void ScalePortTest::devicePath_data()
{
    QTest::addColumn<QVariant>("configured"); // a null variant: GRANARY_COM3 not set
    QTest::addColumn<QString>("device");
    QTest::newRow("COM3 by default") << QVariant() << u"/dev/ttyS2"_s;
    QTest::newRow("set but empty") << QVariant(u""_s) << u"/dev/ttyS2"_s;
    QTest::newRow("another device") << QVariant(u"/dev/ttyUSB0"_s) << u"/dev/ttyUSB0"_s;
}

void ScalePortTest::devicePath()
{
    QFETCH(QVariant, configured);
    QFETCH(QString, device);
    // Only an unset value is null here; the "set but empty" row holds a valid empty string and so
    // goes through qputenv.
    if (configured.isNull())
        qunsetenv("GRANARY_COM3");
    else
        qputenv("GRANARY_COM3", QFile::encodeName(configured.toString()));
    QCOMPARE(granary::host::scaleDevicePath(), device);
}

void ScalePortTest::pollReadsEachPollsBytes_data()
{
    // One write per poll (an empty chunk: nothing arrives before that poll),
    // and the reading each poll gives (a null variant: no reading).
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QVariantList>("readings");

    // The bytes double as the row name. The QByteArray is built up to the first zero byte, so rows
    // containing one spell out their length instead.
    const auto one = [](const char *bytes, const QString &reading) {
        QTest::newRow(bytes) << QByteArrayList{QByteArray(bytes)} << QVariantList{reading};
    };
    // The reading is up to six characters after the first plus, or from the start when there is no
    // plus: "+0012345" gives 001234 and "2345678" gives 234567. A plus with nothing behind it
    // still gives a reading, an empty one.
    one("+0012345", u"001234"_s);
    one("AB+12", u"12"_s);
    one("2345678", u"234567"_s);
    one("12+", u""_s);
    one("+001200+001300", u"001200"_s);
    one("12", u"12"_s);

    // Polls do not join their bytes: the second one sees "345" with no plus and returns it as it
    // is.
    QTest::newRow("frame split over two polls") << QByteArrayList{"+0012", "345"} << QVariantList{u"0012"_s, u"345"_s};
    QTest::newRow("nothing arrived keeps the reading")
        << QByteArrayList{"+000100", ""} << QVariantList{u"000100"_s, QVariant()};
    // The literal is split because "\01234" would be read as the octal escape \012 followed by 34.
    // The length 8 counts three characters, the zero and four digits.
    QTest::newRow("a zero byte ends the text") << QByteArrayList{QByteArray("+00\0"
                                                                            "1234",
                                                                            8)}
                                               << QVariantList{u"00"_s};
    QTest::newRow("a zero byte first gives an empty reading")
        << QByteArrayList{QByteArray("\0+001234", 8)} << QVariantList{u""_s};
    // "毛重" in code page 936: six characters, not six bytes.
    QTest::newRow("code page 936 without plus") << QByteArrayList{"\xC3\xAB\xD6\xD8"
                                                                  "12345678"}
                                                << QVariantList{u"毛重1234"_s};
    // Here the plus ends the hex escape. In the row above the literal has to be split, or \xD8
    // would take the following digits into the escape.
    QTest::newRow("code page 936 before plus")
        << QByteArrayList{"\xC3\xAB\xD6\xD8+0012345"} << QVariantList{u"001234"_s};

    // 1016 nines and 8 frame bytes make 1024. The plus sits near the end, so a shorter read would
    // miss it and give 999999.
    QTest::newRow("1024 waiting bytes are read whole")
        << QByteArrayList{QByteArray(1016, '9') + "+0056789"} << QVariantList{u"005678"_s};
    QTest::newRow("1025 waiting bytes are discarded, the next poll reads fresh data")
        << QByteArrayList{QByteArray(1017, '9') + "+0056789", "+000500"} << QVariantList{QVariant(), u"000500"_s};
}

void ScalePortTest::pollReadsEachPollsBytes()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QVariantList, readings);
    QCOMPARE(chunks.size(), readings.size());

    Pty pty;
    QVERIFY2(pty.isValid(), "no pseudo-terminal");
    ScalePort port;
    QVERIFY2(port.open(), qPrintable(port.errorText()));
    QVERIFY(port.isOpen());
    // Nothing has been sent yet, so a fresh port must report no reading rather than an empty one.
    QCOMPARE(asVariant(port.poll()), QVariant());

    for (qsizetype i = 0; i < chunks.size(); ++i) {
        if (!chunks[i].isEmpty())
            QVERIFY(pty.send(chunks[i]));
        QCOMPARE(asVariant(port.poll()), readings[i]);
        // Every poll leaves the queue empty: read whole or discarded whole.
        QCOMPARE(pty.waiting(), 0);
    }
}

void ScalePortTest::portIsSetTo1200Baud8N1Raw()
{
    Pty pty;
    QVERIFY(pty.isValid());
    ScalePort port;
    QVERIFY2(port.open(), qPrintable(port.errorText()));

    // Terminal settings belong to the device and not to a descriptor, so the probe sees what the
    // port has set.
    termios line{};
    QCOMPARE(::tcgetattr(pty.probe(), &line), 0);
    QCOMPARE(::cfgetispeed(&line), speed_t(B1200));
    QCOMPARE(::cfgetospeed(&line), speed_t(B1200));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
    QCOMPARE(line.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    // Any of these input flags could alter, drop or mark bytes: ISTRIP clears the eighth bit that
    // code page 936 needs, ICRNL turns CR into LF, and IXON takes ^S and ^Q as flow control.
    QCOMPARE(line.c_iflag & (INPCK | ISTRIP | IGNPAR | PARMRK | ICRNL | IXON), tcflag_t(0));
    // With ICANON on, bytes would wait for a line end, which the frames in these tests do not
    // have.
    QCOMPARE(line.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));

    // Bytes that a cooked line would change (CR, ^C, the eighth bit) arrive
    // as sent.
    QVERIFY(pty.send("\r\x03\xC3\xAB"
                     "12"));
    // Five characters, below the limit of six, so the whole text comes back.
    QCOMPARE(asVariant(port.poll()), QVariant(u"\r\x03毛12"_s));
}

void ScalePortTest::deviceThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("create");
    QTest::newRow("no such device") << u"ttyNONE"_s << false;
    QTest::newRow("not a terminal") << u"plain-file"_s << true;
}

void ScalePortTest::deviceThatCannotBeOpened()
{
    QFETCH(QString, fileName);
    QFETCH(bool, create);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A well-formed frame, so a port that wrongly read a plain file would return 001234 below
        // and fail the test.
        file.write("+0012345");
    }
    qputenv("GRANARY_COM3", QFile::encodeName(path));

    ScalePort port;
    QVERIFY(!port.open());
    QVERIFY(!port.isOpen());
    QVERIFY(port.errorText().contains(path));
    // The path alone is not enough: the message must have more than four further characters.
    QVERIFY(port.errorText().size() > path.size() + 4);
    QCOMPARE(asVariant(port.poll()), QVariant());
}

void ScalePortTest::portIsExclusive()
{
    Pty pty;
    QVERIFY(pty.isValid());
    ScalePort first;
    QVERIFY2(first.open(), qPrintable(first.errorText()));

    ScalePort second;
    QVERIFY(!second.open());
    QVERIFY(second.errorText().contains(pty.slavePath()));
    // The holder still reads.
    QVERIFY(pty.send("+000700"));
    QCOMPARE(asVariant(first.poll()), QVariant(u"000700"_s));

    // The probe still holds the slave open, so the second open succeeds only if close() really
    // gives up the exclusive claim.
    first.close();
    QVERIFY(!first.isOpen());
    QVERIFY2(second.open(), qPrintable(second.errorText()));
}

void ScalePortTest::vanishedDeviceGivesNoReading()
{
    Pty pty;
    QVERIFY(pty.isValid());
    ScalePort port;
    QVERIFY2(port.open(), qPrintable(port.errorText()));
    pty.closeMaster(); // the adapter is unplugged
    // Polled twice, because the port must keep answering with no reading after the first poll has
    // met the hang-up.
    QCOMPARE(asVariant(port.poll()), QVariant());
    QCOMPARE(asVariant(port.poll()), QVariant());
}

QTEST_GUILESS_MAIN(ScalePortTest)
#include "ScalePortTest.moc"
