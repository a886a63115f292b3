/*
 * Stages edits to a settings file on a copy named after the process id. The constructor clears
 * away the copies of dead processes and duplicates the current file, the write methods change only
 * that duplicate, and commit renames it over the original. The destructor drops a copy that was
 * not committed, so leaving the scope early changes nothing in the settings file.
 */
#include "SettingsStaging.h"

#include "Leftovers.h"

#include "granary/platform/Error.h"
#include "granary/platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace granary::setup {
namespace {

// "a_info.ini.setup-<pid>", with the lock file and the staged writes of that
// copy beside it.
void removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + QStringLiteral(".setup-");
    for (const QString &name : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden)) {
        // The search starts behind the prefix, so the dot inside a_info.ini is skipped:
        // a_info.ini.setup-412.lock gives the suffix ".lock", and a bare a_info.ini.setup-412
        // gives an empty one.
        const qsizetype dot = name.indexOf(u'.', prefix.size());
        const QString suffix = dot < 0 ? QString() : name.sliced(dot);
        if (!suffix.isEmpty() && suffix != u".lock" && !suffix.startsWith(u".new-"))
            continue;
        // A copy whose process still runs belongs to another setup run and stays.
        if (const std::optional<qint64> pid = leftoverPid(name, prefix, suffix); pid && processIsGone(*pid))
            folder.remove(name);
    }
}

} // namespace

SettingsStaging::SettingsStaging(QString path)
    : m_path(std::move(path)),
      m_copy(m_path + QStringLiteral(".setup-") + QString::number(QCoreApplication::applicationPid()))
{
    removeLeftovers(m_path);
    QByteArray bytes;
    // Used when there is no settings file yet: the owner may write, group and others only read.
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile current(m_path);
    if (current.exists()) {
        if (QFileInfo(m_path).isDir() || !current.open(QIODevice::ReadOnly))
            throw IoError(QStringLiteral("Cannot read the settings file %1: %2").arg(m_path, current.errorString()));
        bytes = current.readAll();
        // The renamed copy brings its own permissions along, so it takes over those of the file it
        // will replace.
        permissions = current.permissions();
    }
    QFile copy(m_copy);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(bytes) != bytes.size()
        || !copy.setPermissions(permissions)) {
        // remove() resets the error of the file object, so the reason is read first.
        const QString reason = copy.errorString();
        copy.remove();
        throw IoError(QStringLiteral("Cannot write the settings file %1: %2").arg(m_copy, reason));
    }
}

SettingsStaging::~SettingsStaging()
{
    if (!m_committed)
        QFile::remove(m_copy);
    // The copy is this process's own: the lock file its writes held goes too.
    QFile::remove(m_copy + QStringLiteral(".lock"));
}

void SettingsStaging::writeRaw(const QString &section, const QString &key, const QByteArray &value)
{
    IniFile(m_copy).writeRaw(section, key, value);
}

void SettingsStaging::writeString(const QString &section, const QString &key, const QString &value)
{
    IniFile(m_copy).writeString(section, key, value);
}

void SettingsStaging::commit()
{
    // The copy lies in the folder of its target, so the rename stays on one file system and
    // replaces an existing file in one step.
    if (std::rename(QFile::encodeName(m_copy).constData(), QFile::encodeName(m_path).constData()) != 0)
        throw IoError(QStringLiteral("Cannot write the settings file %1: %2")
                          .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    m_committed = true;
}

} // namespace granary::setup
