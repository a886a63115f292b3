/*
 * Hashes passwords for later checking and encrypts small values under one random key that lives in
 * a file. Sealing loads the key, making the file on first use, and returns Base64 of nonce,
 * authentication tag and ciphertext; opening takes that layout apart again and needs the key file
 * to be there already. Each public function that calls into the library's cryptography runs the
 * one-time library setup first.
 */
#include "granary/platform/Secrets.h"

#include "granary/platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace granary::secrets {
namespace {

void initialise()
{
    // Evaluated once, on the first call; sodium_init gives 1 when it was already done, hence the
    // test for not negative. A failure is remembered, and each later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(QStringLiteral("加密库无法初始化"));
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The key in memory, wiped when it is no longer needed.
class Key {
public:
    Key() : m_bytes(crypto_secretbox_KEYBYTES, '\0') {}
    ~Key() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    // Not copyable, so that no second copy of the bytes escapes the wipe in the destructor.
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    unsigned char *data() { return reinterpret_cast<unsigned char *>(m_bytes.data()); }

private:
    QByteArray m_bytes;
};

// Returns false only when the file does not exist, the one case in which the caller may make a new
// key. Other failures throw, so an unreadable or damaged key file is not mistaken for a missing
// one.
bool readKey(const QString &path, Key &key)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        throw Error(QStringLiteral("无法读取密钥文件 %1：%2").arg(path, systemError(errno)));
    }
    size_t got = 0;
    unsigned char extra = 0;
    while (got < crypto_secretbox_KEYBYTES) {
        const ssize_t n = ::read(fd, key.data() + got, crypto_secretbox_KEYBYTES - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    // Tries for one byte past the key, so that a file that is too long is refused like one that is
    // too short: with a 32-byte key, a 33-byte file fills the key and still yields this extra
    // byte.
    const bool longer = ::read(fd, &extra, 1) > 0;
    ::close(fd);
    if (got != crypto_secretbox_KEYBYTES || longer)
        throw Error(QStringLiteral("密钥文件 %1 已损坏").arg(path));
    return true;
}

// Makes a new key file. The key is written to a private temporary file first
// and then linked into place, so that two programs starting at once agree on
// one key and nobody ever reads half a key.
void createKey(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("无法创建密钥文件 %1 所在的文件夹").arg(folder));
        // Only a folder made here is narrowed to its owner; one that already existed keeps its
        // permissions.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The temporary file sits in the key's own folder because a hard link cannot cross file
    // systems.
    QByteArray temp = QFile::encodeName(folder + QStringLiteral("/.settings-key-XXXXXX"));
    const int fd = ::mkstemp(temp.data()); // mode 0600
    if (fd < 0)
        throw Error(QStringLiteral("无法创建密钥文件 %1：%2").arg(path, systemError(errno)));
    Key key;
    randombytes_buf(key.data(), crypto_secretbox_KEYBYTES);
    // The steps stop at the first failure, and fsync comes before the link, so the final name is
    // given only to a key already flushed to disk.
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0
                         && ::write(fd, key.data(), crypto_secretbox_KEYBYTES) == ssize_t(crypto_secretbox_KEYBYTES)
                         && ::fsync(fd) == 0;
    // Saved at once, since close and unlink may change errno before the message is built.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.constData());
        throw Error(QStringLiteral("无法写入密钥文件 %1：%2").arg(path, systemError(writeError)));
    }
    // Unlike rename, link fails when the target exists, so a key already in place is not replaced
    // and values sealed with it stay readable.
    const int linked = ::link(temp.constData(), QFile::encodeName(path).constData());
    const int linkError = errno;
    ::unlink(temp.constData());
    if (linked != 0 && linkError != EEXIST) // EEXIST: another program was first; its key holds
        throw Error(QStringLiteral("无法创建密钥文件 %1：%2").arg(path, systemError(linkError)));
}

void loadOrCreateKey(Key &key)
{
    const QString path = keyFilePath();
    if (readKey(path, key))
        return;
    createKey(path);
    // Reads the key back from the file instead of keeping the one just generated: when another
    // program's link came first, the file holds that program's key.
    if (!readKey(path, key))
        throw Error(QStringLiteral("无法读取密钥文件 %1").arg(path));
}

} // namespace

// The result carries its salt and cost limits within the text, so verifyPassword needs nothing but
// this string and the password.
QString hashPassword(const QString &password)
{
    initialise();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Error(QStringLiteral("无法生成密码散列（内存不足）"));
    return QString::fromLatin1(hash);
}

// Looks at the prefix only, for either Argon2 variant; a true result does not mean that the rest
// is well formed.
bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1StringView(crypto_pwhash_argon2id_STRPREFIX))
           || stored.startsWith(QLatin1StringView(crypto_pwhash_argon2i_STRPREFIX));
}

bool verifyPassword(const QString &password, const QString &hash)
{
    initialise();
    const QByteArray stored = hash.toLatin1();
    // The library expects a terminated string that fits in crypto_pwhash_STRBYTES, terminator
    // included, so a text of that size or more counts as a mismatch, as does one without a hash
    // prefix.
    if (!isPasswordHash(hash) || stored.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
           == 0;
}

QString keyFilePath()
{
    const QString explicitPath = qEnvironmentVariable("GRANARY_KEY_FILE");
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG convention asks; otherwise the key's place
    // would change with the working directory.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/granary/settings.key");
}

QString seal(const QByteArray &plain)
{
    initialise();
    Key key;
    loadOrCreateKey(key);
    // Laid out as nonce (24 bytes), tag (16), then ciphertext as long as the input: 5 bytes of
    // input make a 45-byte box, or 60 Base64 characters.
    QByteArray box(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A new random nonce for each call, stored in clear because opening needs it. The same input
    // therefore seals to a different text each time; repeating a nonce under one key would break
    // the encryption.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, key.data());
    return QString::fromLatin1(box.toBase64());
}

QByteArray open(const QString &sealed)
{
    initialise();
    const auto decoded = QByteArray::fromBase64Encoding(sealed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &box = decoded.decoded;
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Checked before the subtraction below, which would otherwise give a negative size. A box of
    // exactly the overhead is valid and opens to empty bytes.
    if (!decoded || box.size() < overhead)
        throw Error(QStringLiteral("加密保存的值已损坏"));
    Key key;
    // Does not create a missing key as sealing does, since a new one could not open values sealed
    // earlier.
    if (!readKey(keyFilePath(), key))
        throw Error(QStringLiteral("缺少密钥文件 %1，无法读出加密保存的值").arg(keyFilePath()));
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray plain(box.size() - overhead, '\0');
    // Checks the tag before decrypting, so a wrong key and altered bytes both end in the same
    // error.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   key.data())
        != 0)
        throw Error(QStringLiteral("加密保存的值不是用密钥文件 %1 生成的").arg(keyFilePath()));
    return plain;
}

} // namespace granary::secrets
