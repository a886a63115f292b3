/*
 * Obtains a password from a file, standard input or a terminal prompt, or generates one. The
 * reading paths take a single line and strip only its line ending, so spaces count as part of the
 * password and empty input gives an empty one.
 */
#include "PasswordInput.h"

#include "granary/platform/Error.h"

#include <QFile>

#include <sodium.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace granary::setup {
namespace {

QString withoutLineEnding(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString standardInputLine()
{
    std::string line;
    std::getline(std::cin, line);
    return withoutLineEnding(QByteArray::fromStdString(line));
}

// Switches the terminal's echo off while it lives.
class EchoOff {
public:
    EchoOff()
    {
        // Fails when standard input is not a terminal; then nothing is changed and the destructor
        // restores nothing.
        m_active = ::tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    ~EchoOff()
    {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

} // namespace

QString readPasswordLine(const QString &file)
{
    if (file == u"-")
        return standardInputLine();
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the password file %1: %2").arg(file, input.errorString()));
    return withoutLineEnding(input.readLine());
}

QString promptPassword(const QString &prompt)
{
    // Piped input is read without a prompt.
    if (!::isatty(STDIN_FILENO))
        return standardInputLine();
    std::cerr << prompt.toStdString() << std::flush;
    QString password;
    {
        // The inner block ends the object's life right after the read, so echo returns even if
        // reading throws.
        EchoOff echoOff;
        password = standardInputLine();
    }
    // The user's Enter was not echoed, so the line is ended here.
    std::cerr << std::endl;
    return password;
}

QString generatePassword()
{
    // 57 characters, without the easily confused I, O, l, 0 and 1; the size below leaves out the
    // terminating NUL. Sixteen even draws give about 93 bits.
    static constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    constexpr uint32_t alphabetSize = sizeof alphabet - 1;
    if (sodium_init() < 0)
        throw Error(QStringLiteral("The cryptography library cannot be initialised"));
    QString password;
    for (int i = 0; i < 16; ++i)
        password += QLatin1Char(alphabet[randombytes_uniform(alphabetSize)]);
    return password;
}

} // namespace granary::setup
