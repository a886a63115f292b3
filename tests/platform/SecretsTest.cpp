// Password hashes and sealed values, with the key in a key file of its own.

#include "granary/platform/Secrets.h"
#include "granary/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
namespace secrets = granary::secrets;

namespace {

// Sets an environment variable for the lifetime of the object.
class EnvironmentValue {
public:
    // A null value unsets the variable, while an empty but non-null one sets it to an empty text.
    // The old value is read before either step overwrites it.
    EnvironmentValue(const char *name, const QString &value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~EnvironmentValue()
    {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly after someone else had set it
    // anew.
    EnvironmentValue(const EnvironmentValue &) = delete;
    EnvironmentValue &operator=(const EnvironmentValue &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    // No value means that the variable was not set before, which differs from set but empty: the
    // destructor then unsets it.
    std::optional<QByteArray> m_previous;
};

// The permission bits as the file system holds them.
int modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and keeps the set-id and sticky bits, so a regular file's
    // 0100600 becomes 0600 and a stray special bit still shows in the comparison.
    return int(info.st_mode & 07777);
}

bool isOnePrintableLine(const QString &text)
{
    // The range leaves out the space (0x20), line breaks and everything beyond ASCII. An empty
    // text passes the loop and is refused by the last return.
    for (const QChar c : text) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    }
    return !text.isEmpty();
}

} // namespace

// QTest calls init and cleanup around each test function and each data row, so every row starts
// without a key file although all share m_dir.
class SecretsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_keyFile = std::make_unique<EnvironmentValue>("GRANARY_KEY_FILE", keyPath());
    }
    void cleanup()
    {
        // The result of the removal is ignored, because a row may leave no key file, as
        // openWithoutKeyFileThrows does.
        m_keyFile.reset();
        QFile::remove(keyPath());
    }

    void hashesAndVerifiesPasswords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << u"admin"_s;
        QTest::newRow("Chinese") << u"粮库密码"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("long") << u"x"_s.repeated(500);
    }
    void hashesAndVerifiesPasswords()
    {
        QFETCH(QString, password);
        const QString hash = secrets::hashPassword(password);
        QVERIFY(secrets::isPasswordHash(hash));
        QVERIFY(secrets::verifyPassword(password, hash));
        // The wrong password only adds a character at the end: "1" for the empty row, and a 501st
        // character for the long one, where a hash of a shortened text would wrongly match.
        QVERIFY(!secrets::verifyPassword(password + u"1"_s, hash));
        // A fresh salt for every hash.
        QVERIFY(secrets::hashPassword(password) != hash);
    }

    void rejectsTextsThatAreNoHash_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain password") << u"admin"_s;
        QTest::newRow("empty") << QString();
        // It has the prefix and parameters of an Argon2id hash but breaks off after them, so
        // looking at the prefix alone would not refuse it.
        QTest::newRow("damaged hash") << u"$argon2id$v=19$m=65536,t=2,p=1$broken"_s;
    }
    void rejectsTextsThatAreNoHash()
    {
        QFETCH(QString, stored);
        QVERIFY(!secrets::verifyPassword(u"admin"_s, stored));
    }

    void sealsAndOpens_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("camera-pw");
        QTest::newRow("UTF-8 Chinese") << u"数据库密码"_s.toUtf8();
        QTest::newRow("every byte") << [] {
            QByteArray all;
            for (int b = 0; b < 256; ++b)
                all.append(char(b));
            return all;
        }();
    }
    void sealsAndOpens()
    {
        QFETCH(QByteArray, plain);
        const QString sealed = secrets::seal(plain);
        QVERIFY2(isOnePrintableLine(sealed), qPrintable(sealed));
        QCOMPARE(secrets::open(sealed), plain);
        QVERIFY(secrets::seal(plain) != sealed); // a fresh nonce every time
    }

    void keyFileIsPrivate()
    {
        const QString folder = m_dir.filePath(u"config/granary"_s);
        // Overrides the path that init set; the destructor puts that path back when the test
        // returns, before cleanup runs.
        const EnvironmentValue keyFile("GRANARY_KEY_FILE", folder + u"/settings.key"_s);
        // The folder must not exist yet, so that the modes below are those that seal gave it.
        QVERIFY(!QFileInfo::exists(folder));
        secrets::seal("x");
        QCOMPARE(modeOf(folder + u"/settings.key"_s), 0600);
        QCOMPARE(modeOf(folder), 0700);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would fail
        // the comparison.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"settings.key"_s});
    }

    void keepsOneKey()
    {
        const QString first = secrets::seal("one");
        const QString second = secrets::seal("two");
        // Opened only after the second seal: had that one replaced the key, the first text could
        // no longer be opened.
        QCOMPARE(secrets::open(first), QByteArray("one"));
        QCOMPARE(secrets::open(second), QByteArray("two"));
    }

    void openWithoutKeyFileThrows()
    {
        const QString sealed = secrets::seal("secret");
        QVERIFY(QFile::remove(keyPath()));
        QVERIFY_THROWS_EXCEPTION(granary::Error, secrets::open(sealed));
        QVERIFY(!QFile::exists(keyPath())); // opening makes no key
    }

    void openWithAnotherKeyThrows()
    {
        const QString sealed = secrets::seal("secret");
        QVERIFY(QFile::remove(keyPath()));
        // The result is dropped; the call only puts a different key in place, so that the failure
        // is not that of a lacking file.
        secrets::seal("makes a new key");
        QVERIFY_THROWS_EXCEPTION(granary::Error, secrets::open(sealed));
    }

    void damagedInputThrows_data()
    {
        // An empty column leaves its part intact, so each row damages either the key file or the
        // sealed text.
        QTest::addColumn<QByteArray>("keyBytes");
        QTest::addColumn<QString>("sealed");
        QTest::newRow("short key file") << QByteArray(10, 'k') << QString();
        QTest::newRow("not base64") << QByteArray() << u"@@@@"_s;
        QTest::newRow("too short") << QByteArray() << u"AAAA"_s;
    }
    void damagedInputThrows()
    {
        QFETCH(QByteArray, keyBytes);
        QFETCH(QString, sealed);
        // Sealing first creates the key file in every row, so what fails later is the damage and
        // not a lacking key.
        QString text = secrets::seal("secret");
        if (!keyBytes.isEmpty()) {
            // The file object closes at the end of this block, which writes the bytes out before
            // open reads them.
            QFile key(keyPath());
            QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
            key.write(keyBytes);
        }
        if (!sealed.isEmpty())
            text = sealed;
        QVERIFY_THROWS_EXCEPTION(granary::Error, secrets::open(text));
    }

    void keyFilePath_data()
    {
        QTest::addColumn<QString>("keyFile");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        // Both variables are set here, which shows that GRANARY_KEY_FILE wins; the next rows take
        // away one more each.
        QTest::newRow("GRANARY_KEY_FILE") << u"/srv/keys/depot.key"_s << u"/cfg"_s << u"/srv/keys/depot.key"_s;
        QTest::newRow("XDG_CONFIG_HOME") << QString() << u"/cfg"_s << u"/cfg/granary/settings.key"_s;
        QTest::newRow("default") << QString() << QString() << home + u"/.config/granary/settings.key"_s;
    }
    void keyFilePath()
    {
        QFETCH(QString, keyFile);
        QFETCH(QString, configHome);
        QFETCH(QString, expected);
        // The null text of the last two rows must unset what init has set, or the fallbacks would
        // not be reached.
        const EnvironmentValue key("GRANARY_KEY_FILE", keyFile);
        const EnvironmentValue config("XDG_CONFIG_HOME", configHome);
        QCOMPARE(secrets::keyFilePath(), expected);
    }

private:
    QString keyPath() const { return m_dir.filePath(u"settings.key"_s); }

    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentValue> m_keyFile;
};

QTEST_GUILESS_MAIN(SecretsTest)
#include "SecretsTest.moc"
