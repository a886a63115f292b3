#include "SettingsStaging.h"

#include "granary/platform/Error.h"
#include "granary/platform/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace granary::setup {

SettingsStaging::SettingsStaging(QString path)
    : m_path(std::move(path)), m_copy(m_path + QStringLiteral(".setup-") + QString::number(QCoreApplication::applicationPid()))
{
    QByteArray bytes;
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther;
    QFile current(m_path);
    if (current.exists()) {
        if (QFileInfo(m_path).isDir() || !current.open(QIODevice::ReadOnly))
            throw IoError(QStringLiteral("Cannot read the settings file %1: %2").arg(m_path, current.errorString()));
        bytes = current.readAll();
        permissions = current.permissions();
    }
    QFile copy(m_copy);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(bytes) != bytes.size()
        || !copy.setPermissions(permissions)) {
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
    if (std::rename(QFile::encodeName(m_copy).constData(), QFile::encodeName(m_path).constData()) != 0)
        throw IoError(QStringLiteral("Cannot write the settings file %1: %2")
                          .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    m_committed = true;
}

} // namespace granary::setup
