#pragma once

#include <QString>

// Passwords reach the setup program through files, standard input or the
// terminal, so that they never stand in the process list.
namespace granary::setup {

// The first line of the file ("-": standard input) without its line ending.
// Throws Error when the file cannot be read.
QString readPasswordLine(const QString &file);

// Asks on the terminal without showing what is typed; when standard input is
// not a terminal, reads its first line.
QString promptPassword(const QString &prompt);

// A random password of letters and digits without look-alikes (0/O, 1/l/I).
QString generatePassword();

} // namespace granary::setup
