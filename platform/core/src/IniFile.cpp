#include "granary/platform/IniFile.h"

#include "granary/platform/Error.h"
#include "granary/platform/Gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace granary {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray &bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes.at(begin)))
        ++begin;
    while (end > begin && isBlank(bytes.at(end - 1)))
        --end;
    return bytes.mid(begin, end - begin);
}

// The line without its line ending.
QByteArray contentOf(const QByteArray &line)
{
    qsizetype end = line.size();
    if (end > 0 && line.at(end - 1) == '\n') {
        --end;
        if (end > 0 && line.at(end - 1) == '\r')
            --end;
    }
    return line.left(end);
}

QByteArray endingOf(const QByteArray &line)
{
    return line.mid(contentOf(line).size());
}

// Finds an ASCII byte in GBK text, stepping over the two bytes of each
// double-byte character: its second byte may have the value of "]" or "=".
qsizetype findInGbk(const QByteArray &text, qsizetype from, char wanted)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text.at(i));
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text.at(i + 1));
            if (next >= 0x40 && next <= 0xFE && next != 0x7F) {
                ++i;
                continue;
            }
        }
        if (text.at(i) == wanted)
            return i;
    }
    return -1;
}

bool sectionName(const QByteArray &content, QString *name)
{
    const QByteArray text = trimBlanks(content);
    if (!text.startsWith('['))
        return false;
    const qsizetype close = findInGbk(text, 1, ']');
    if (close < 0)
        return false;
    *name = gbk::decode(trimBlanks(text.mid(1, close - 1)));
    return true;
}

// The position of the "=" of a key line, or -1 for comments and other lines.
qsizetype equalsSign(const QByteArray &content)
{
    const QByteArray text = trimBlanks(content);
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#') || text.startsWith('['))
        return -1;
    return findInGbk(content, 0, '=');
}

bool quoted(const QByteArray &value)
{
    return value.size() >= 2 && value.startsWith('"') && value.endsWith('"');
}

// Blanks around a value and one pair of enclosing double quotes are not part
// of it (hand-edited files), so a value that has them is written in quotes to
// read back unchanged.
QByteArray storedForm(const QByteArray &value)
{
    if (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()) || quoted(value)))
        return '"' + value + '"';
    return value;
}

QByteArray valueOf(const QByteArray &content, qsizetype equals)
{
    const QByteArray value = trimBlanks(content.mid(equals + 1));
    return quoted(value) ? value.mid(1, value.size() - 2) : value;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every read-modify-write of the file holds an advisory lock on a lock file
// beside it ("a_info.ini.lock"), so that two writers, in one program, in two
// programs on this PC or on PCs sharing the program folder, never save over
// each other's keys.
class WriteLock {
public:
    explicit WriteLock(const QString &path)
    {
        const QByteArray lockPath = QFile::encodeName(path + u".lock"_s);
        m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0)
            throw IoError(QStringLiteral("无法锁定设置文件 %1：%2").arg(path, systemError(errno)));
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(m_fd);
                throw IoError(QStringLiteral("无法锁定设置文件 %1：%2").arg(path, systemError(error)));
            }
        }
    }
    ~WriteLock() { ::close(m_fd); } // closing releases the lock
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

private:
    int m_fd = -1;
};

// The new file is written beside the old one under this name and renamed
// over it; a writer killed half-way leaves one, which the next save removes.
QString stagedPrefix(const QString &path)
{
    return QFileInfo(path).fileName() + u".new-"_s;
}

void removeStagedLeftovers(const QString &path)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    const QStringList leftovers = folder.entryList({stagedPrefix(path) + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString &name : leftovers)
        folder.remove(name);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    load();
}

void IniFile::load()
{
    m_lines.clear();
    m_eol = "\r\n";
    m_exists = false;
    // Read by opening: only "no such file" means there is none. (A test for
    // existence first can miss the file for the moment in which another
    // writer renames its new file over the path.)
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) // no such file, or no such folder
            return;
        throw IoError(QStringLiteral("无法读取设置文件 %1：%2").arg(m_path, systemError(errno)));
    }
    QFile file;
    if (struct stat st{}; ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)
                          || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw IoError(QStringLiteral("无法读取设置文件 %1：%2").arg(m_path, u"不是普通文件"_s));
    }
    m_exists = true;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("无法读取设置文件 %1：%2").arg(m_path, file.errorString()));
    // A byte-order mark that an editor put before the first section.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    const qsizetype firstLf = bytes.indexOf('\n');
    if (firstLf >= 0 && (firstLf == 0 || bytes.at(firstLf - 1) != '\r'))
        m_eol = "\n";
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        m_lines.append(bytes.mid(start, end - start));
        start = end;
    }
}

int IniFile::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (sectionName(contentOf(m_lines.at(i)), &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    QString ignored;
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QByteArray content = contentOf(m_lines.at(i));
        if (sectionName(content, &ignored))
            break;
        const qsizetype equals = equalsSign(content);
        if (equals < 0)
            continue;
        if (gbk::decode(trimBlanks(content.left(equals))).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Just after the last line of the section that is not blank: new keys go
// there, before the blank lines that separate it from the next section.
int IniFile::endOfSection(int sectionLine) const
{
    int end = sectionLine + 1;
    QString ignored;
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QByteArray content = contentOf(m_lines.at(i));
        if (sectionName(content, &ignored))
            break;
        if (!trimBlanks(content).isEmpty())
            end = i + 1;
    }
    return end;
}

void IniFile::insertLine(int index, const QByteArray &content)
{
    if (index > 0 && !m_lines.at(index - 1).endsWith('\n'))
        m_lines[index - 1].append(m_eol);
    m_lines.insert(index, content + m_eol);
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const int sectionLine = findSection(section);
    return sectionLine >= 0 && findKey(sectionLine, key) >= 0;
}

QByteArray IniFile::readRaw(const QString &section, const QString &key) const
{
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return {};
    const int keyLine = findKey(sectionLine, key);
    if (keyLine < 0)
        return {};
    const QByteArray content = contentOf(m_lines.at(keyLine));
    return valueOf(content, equalsSign(content));
}

QString IniFile::readString(const QString &section, const QString &key) const
{
    return gbk::decode(readRaw(section, key));
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int value = readRaw(section, key).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void IniFile::writeRaw(const QString &section, const QString &key, const QByteArray &value)
{
    if (value.contains('\0') || value.contains('\r') || value.contains('\n'))
        throw IoError(QStringLiteral("设置文件中 %2 节的 %1 无法保存：值中含有空字符或换行").arg(key, section));
    // Start from the file as it is now: another user of the file may have
    // written it since this object read it.
    const WriteLock lock(m_path);
    load();
    const QByteArray stored = storedForm(value);
    const int sectionLine = findSection(section);
    if (sectionLine < 0) {
        insertLine(int(m_lines.size()), '[' + gbk::encode(section) + ']');
        insertLine(int(m_lines.size()), gbk::encode(key) + '=' + stored);
    } else if (const int keyLine = findKey(sectionLine, key); keyLine >= 0) {
        const QByteArray line = m_lines.at(keyLine);
        const QByteArray content = contentOf(line);
        m_lines[keyLine] = content.left(equalsSign(content) + 1) + stored + endingOf(line);
    } else {
        insertLine(endOfSection(sectionLine), gbk::encode(key) + '=' + stored);
    }
    save();
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeRaw(section, key, gbk::encode(value));
}

void IniFile::save()
{
    const auto fail = [this](const QString &reason) {
        return IoError(QStringLiteral("无法写入设置文件 %1：%2").arg(m_path, reason));
    };
    removeStagedLeftovers(m_path);
    const QFileInfo info(m_path);
    const QString staged =
        info.absoluteDir().filePath(stagedPrefix(m_path) + QString::number(QCoreApplication::applicationPid()));
    const QByteArray stagedName = QFile::encodeName(staged);
    // The new file keeps the old one's permissions.
    mode_t mode = 0644;
    if (struct stat st{}; ::stat(QFile::encodeName(m_path).constData(), &st) == 0)
        mode = st.st_mode & 07777;
    const int fd = ::open(stagedName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw fail(systemError(errno));
    QByteArray bytes;
    for (const QByteArray &line : std::as_const(m_lines))
        bytes += line;
    // A short write (a full disk) must never replace the settings file.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(stagedName.constData());
            throw fail(systemError(error));
        }
        written += n;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(stagedName.constData());
        throw fail(systemError(error));
    }
    if (::rename(stagedName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        ::unlink(stagedName.constData());
        throw fail(systemError(error));
    }
    m_exists = true;
}

void IniFile::createEmpty(const QString &path)
{
    QFile file(path);
    // An existing file is kept as it is: nothing of it may be lost.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    if (QFileInfo(path).isFile())
        return;
    throw IoError(QStringLiteral("无法创建设置文件 %1：%2").arg(path, file.errorString()));
}

} // namespace granary
