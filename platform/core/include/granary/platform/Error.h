#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace granary {

// The one exception type of the project. Every layer reports failures with it
// (or a subclass), so a guard around an event handler needs to catch only this
// and std::exception to show the standard error message.
class Error : public std::exception {
public:
    explicit Error(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const noexcept { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// A failure reported by the database engine or the connection.
class DbError : public Error {
public:
    using Error::Error;
};

// A file that cannot be read or written.
class IoError : public Error {
public:
    using Error::Error;
};

} // namespace granary
