#include "StoredConnection.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/platform/IniFile.h"
#include "granary/schema/Schema.h"

namespace granary::host {

namespace {

const QString kSection = QStringLiteral("DLINFO");
const QString kServerKey = QStringLiteral("IP");
const QString kUserKey = QStringLiteral("US");
const QString kPasswordKey = QStringLiteral("PW");
const QString kProviderKey = QStringLiteral("PROVIDER");

bool fitsOneLine(const QByteArray &stored)
{
    return !stored.contains('\0') && !stored.contains('\r') && !stored.contains('\n');
}

} // namespace

StoredConnection readStoredConnection(const QString &iniPath)
{
    const IniFile ini(iniPath);
    StoredConnection stored;
    stored.settings.engine = db::engineFromProvider(ini.readString(kSection, kProviderKey));
    stored.settings.server = UnscrambleIniValue(ini.readRaw(kSection, kServerKey));
    stored.settings.user = UnscrambleIniValue(ini.readRaw(kSection, kUserKey));
    const QByteArray password = ini.readRaw(kSection, kPasswordKey);
    const UnprotectedValue unprotected = UnprotectIniValue(QString::fromLatin1(password));
    stored.passwordWasProtected = unprotected.wasProtected;
    stored.settings.password = unprotected.wasProtected ? unprotected.value : UnscrambleIniValue(password);
    return stored;
}

db::Engine storedEngine(const QString &iniPath)
{
    return db::engineFromProvider(IniFile(iniPath).readString(kSection, kProviderKey));
}

void storeConnection(const QString &iniPath, const QString &server, const QString &user,
                     const QString &password)
{
    const QByteArray storedServer = ScrambleIniValue(server);
    const QByteArray storedUser = ScrambleIniValue(user);
    const QByteArray storedPassword = ProtectIniValue(password).toLatin1();
    if (!fitsOneLine(storedServer))
        throw IoError(QStringLiteral("服务器地址太长或含有无法保存的字符，不能写入设置文件。"));
    if (!fitsOneLine(storedUser))
        throw IoError(QStringLiteral("数据库用户太长或含有无法保存的字符，不能写入设置文件。"));

    IniFile ini(iniPath);
    ini.writeRaw(kSection, kServerKey, storedServer);
    ini.writeRaw(kSection, kUserKey, storedUser);
    ini.writeRaw(kSection, kPasswordKey, storedPassword);
}

void storeProtectedPassword(const QString &iniPath, const QString &password)
{
    IniFile ini(iniPath);
    ini.writeRaw(kSection, kPasswordKey, ProtectIniValue(password).toLatin1());
}

void upgradeSchemaWhenBehind(db::Connection &connection) noexcept
{
    try {
        if (schema::databaseVersion(connection) < schema::currentVersion())
            schema::upgrade(connection);
    } catch (...) {
    }
}

} // namespace granary::host
