/*
 * Locates the settings file and converts setting values between plain text, GBK bytes shifted by
 * position, and sealed text behind a marker. The folder override is state shared by the whole
 * process, so a later SetProgramFolder moves the path SettingsFilePath gives from then on.
 */
#include "granary/modkit/Subsoft.h"

#include "granary/platform/Gbk.h"
#include "granary/platform/Secrets.h"

#include <QCoreApplication>

namespace granary {
namespace {

// The marker that tells a protected value from the older shifted and plain
// forms; the digit names the form of what follows.
constexpr auto kProtectedMarker = QLatin1StringView("{GRS1}");

QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString ProgramFolder()
{
    const QString &folder = programFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void SetProgramFolder(const QString &folder)
{
    programFolderOverride() = folder;
}

QString SettingsFilePath()
{
    return ProgramFolder() + QStringLiteral("/a_info.ini");
}

QByteArray ScrambleIniValue(const QString &text)
{
    QByteArray bytes = gbk::encode(text);
    // Each byte goes up by its index modulo 256: 0x41 at index 2 becomes 0x43, and 0xFF at index 1
    // wraps to 0x00.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((static_cast<unsigned char>(bytes.at(i)) + i) & 0xFF);
    return bytes;
}

QString UnscrambleIniValue(const QByteArray &shifted)
{
    QByteArray bytes = shifted;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((static_cast<unsigned char>(bytes.at(i)) - i) & 0xFF);
    return gbk::decode(bytes);
}

QString ProtectIniValue(const QString &text)
{
    return kProtectedMarker + secrets::seal(text.toUtf8());
}

UnprotectedValue UnprotectIniValue(const QString &stored)
{
    // Without the marker the text comes back unchanged with false, so undoing the shifted form is
    // left to the caller.
    if (!stored.startsWith(kProtectedMarker))
        return {stored, false};
    return {QString::fromUtf8(secrets::open(stored.mid(kProtectedMarker.size()))), true};
}

bool IsProtectedIniValue(const QByteArray &stored)
{
    return stored.startsWith(QByteArrayView(kProtectedMarker.data(), kProtectedMarker.size()));
}

} // namespace granary
