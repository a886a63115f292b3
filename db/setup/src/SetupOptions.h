#pragma once

#include "granary/db/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace granary::setup {

// What the command line asks for, checked for consistency.
struct SetupOptions {
    db::Engine engine = db::Engine::SQLite;
    QString folder;       // SQLite: the database folder; empty: the program folder
    QString server;       // PostgreSQL: "host" or "host:port"
    QString user;         // PostgreSQL
    QString passwordFile; // PostgreSQL; empty: prompt; "-": standard input
    QString database = QStringLiteral("TAVK_KORB");
    // PostgreSQL: the login role the programs connect as, owner of the
    // database and nothing more; --user is only the administrator that
    // creates it.
    QString role = QStringLiteral("tavk_korb");
    QString rolePasswordFile;  // empty: a password is generated and shown once
    bool existingRole = false; // take the role as it is instead of creating it
    QString organisation;
    QString adminPasswordFile;            // "-": standard input
    std::optional<QString> adminPassword; // given on the command line
    QString programFolder;                // empty: the folder of this program
    bool force = false;
    bool upgrade = false; // bring an existing database to the current schema instead
};

// A command line that cannot be carried out as written.
class UsageError : public std::exception {
public:
    explicit UsageError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// Parses the arguments (the program name first). Prints the help and exits
// for --help. Throws UsageError.
SetupOptions parseOptions(const QStringList &arguments);

} // namespace granary::setup
