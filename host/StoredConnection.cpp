/*
 * Translates between the "DLINFO" section of the settings file and the connection settings the
 * host uses. Server and user are stored shifted. The password is written protected but read in
 * either form, so older files keep working. Storing first checks that server and user survive the
 * round trip through the file. The schema upgrade at the end works on an open connection and does
 * not touch the file.
 */
#include "StoredConnection.h"

#include "Log.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/platform/Gbk.h"
#include "granary/platform/IniFile.h"
#include "granary/platform/Log.h"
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
    // Checked on the shifted bytes, not on the typed text, because those are what goes into the
    // file, where a line break would end the value early.
    return !stored.contains('\0') && !stored.contains('\r') && !stored.contains('\n');
}

db::Engine providerEngine(const IniFile &ini)
{
    // Only a missing key means PostgreSQL. A key that is present but empty goes on to the
    // comparison, matches neither name and throws.
    if (!ini.hasKey(kSection, kProviderKey))
        return db::Engine::PostgreSQL;
    const QString provider = ini.readString(kSection, kProviderKey).trimmed();
    for (const db::Engine engine : {db::Engine::SQLite, db::Engine::PostgreSQL}) {
        // Case and surrounding blanks do not matter: " pgsql " selects PostgreSQL.
        if (provider.compare(db::providerName(engine), Qt::CaseInsensitive) == 0)
            return engine;
    }
    throw UnknownProviderError(
        QStringLiteral("设置文件中保存的数据库类型“%1”未知（应为 SQLITE 或 PGSQL），请用数据库安装程序重新设置。")
            .arg(provider));
}

// A value stored shifted must come back as it was typed: code page 936 has
// no "ö", which would come back as "?".
bool storable(const QString &value)
{
    return gbk::decode(gbk::encode(value)) == value && fitsOneLine(ScrambleIniValue(value));
}

} // namespace

QString unstorableConnectionField(const QString &server, const QString &user)
{
    // Server is checked before user, and only the first refused field is named. The password is
    // not checked here, as it is stored in the protected form instead of the shifted one.
    for (const auto &[value, caption] :
         {std::pair{server, QStringLiteral("IP地址")}, std::pair{user, QStringLiteral("数据库用户")}}) {
        if (!storable(value))
            return QStringLiteral("“%1”中含有设置文件无法保存的字符（只能保存中文代码页 936 中的字符），请重新输入！")
                .arg(caption);
    }
    return {};
}

StoredConnection readStoredConnection(const QString &iniPath)
{
    const IniFile ini(iniPath);
    StoredConnection stored;
    // Comes first, so an unknown provider is reported before the password is opened.
    stored.settings.engine = providerEngine(ini);
    stored.settings.server = UnscrambleIniValue(ini.readRaw(kSection, kServerKey));
    stored.settings.user = UnscrambleIniValue(ini.readRaw(kSection, kUserKey));
    const QByteArray password = ini.readRaw(kSection, kPasswordKey);
    const UnprotectedValue unprotected = UnprotectIniValue(QString::fromLatin1(password));
    stored.passwordWasProtected = unprotected.wasProtected;
    // A value without protection is decoded again from its raw bytes as a shifted one;
    // passwordWasProtected tells the caller which form the file held.
    stored.settings.password = unprotected.wasProtected ? unprotected.value : UnscrambleIniValue(password);
    return stored;
}

db::Engine storedEngine(const QString &iniPath)
{
    // Reads the provider alone, so the engine can be learned even when the stored password cannot
    // be opened.
    return providerEngine(IniFile(iniPath));
}

void storeConnection(const QString &iniPath, const QString &server, const QString &user, const QString &password)
{
    const QByteArray storedServer = ScrambleIniValue(server);
    const QByteArray storedUser = ScrambleIniValue(user);
    const QByteArray storedPassword = ProtectIniValue(password).toLatin1();
    // All three values are already encoded and the file is not yet opened for writing, so a
    // failure up to here leaves the file as it was.
    if (const QString refused = unstorableConnectionField(server, user); !refused.isEmpty())
        throw IoError(refused);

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
        // A database at the current version or a newer one is left alone. Nothing may escape this
        // try block, since an exception leaving a noexcept function ends the program.
        if (schema::databaseVersion(connection) < schema::currentVersion())
            schema::upgrade(connection);
    } catch (...) {
        // The screens still work on the older tables; the next connection tries again.
        qCWarning(lcHost).noquote() << "数据库结构未能升级：" << CaughtErrorText();
    }
}

} // namespace granary::host
