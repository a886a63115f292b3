/*
 * Stores a connection in a program folder's settings file, reads raw values back from it, counts
 * Show events and runs set-up SQL. Both settings helpers take the path from the folder object, so
 * they work on the same file.
 */
#include "HostTestSupport.h"

#include "TestProgramFolder.h"

#include "granary/db/Query.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/IniFile.h"

#include <QEvent>

namespace granary::test {

void writeStoredConnection(const TestProgramFolder &folder, const db::ConnectionSettings &settings, PasswordForm form)
{
    IniFile ini(folder.settingsFilePath());
    const QString section = QStringLiteral("DLINFO");
    ini.writeString(section, QStringLiteral("PROVIDER"), db::providerName(settings.engine));
    ini.writeRaw(section, QStringLiteral("IP"), ScrambleIniValue(settings.server));
    ini.writeRaw(section, QStringLiteral("US"), ScrambleIniValue(settings.user));
    // The two forms differ in type: ProtectIniValue gives text that is turned into bytes here,
    // ScrambleIniValue gives bytes already.
    ini.writeRaw(section, QStringLiteral("PW"),
                 form == PasswordForm::Protected ? ProtectIniValue(settings.password).toLatin1()
                                                 : ScrambleIniValue(settings.password));
}

QByteArray storedValue(const TestProgramFolder &folder, const QString &section, const QString &key)
{
    return IniFile(folder.settingsFilePath()).readRaw(section, key);
}

ShowCounter::ShowCounter(QObject *watched)
{
    watched->installEventFilter(this);
}

bool ShowCounter::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only counted and then goes on to the base class, so the watched widget still
    // gets it.
    if (event->type() == QEvent::Show)
        ++m_count;
    return QObject::eventFilter(watched, event);
}

void exec(db::Connection &connection, const QString &sql, const QVariantList &params)
{
    db::Query query(&connection);
    RunSql(query, sql, params, false);
}

} // namespace granary::test
