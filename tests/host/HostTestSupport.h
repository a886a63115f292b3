#pragma once

#include "granary/db/Connection.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace granary::test {

class TestProgramFolder;

// How "PW" of section "DLINFO" is written for a test.
enum class PasswordForm { Protected, Shifted };

// Writes the settings file of the program folder as the setup program does:
// "IP" and "US" shifted, "PW" protected (or shifted, as older builds wrote
// it), "PROVIDER" for the engine.
void writeStoredConnection(const TestProgramFolder &folder, const db::ConnectionSettings &settings,
                           PasswordForm form = PasswordForm::Protected);

// The raw bytes of a key of the settings file.
QByteArray storedValue(const TestProgramFolder &folder, const QString &section, const QString &key);

// Counts the Show events a widget receives (a window that must never appear).
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QObject *watched);
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_count = 0;
};

// Runs one SQL text on a connection (test set-up), with values bound in order.
void exec(db::Connection &connection, const QString &sql, const QVariantList &params = {});

} // namespace granary::test
