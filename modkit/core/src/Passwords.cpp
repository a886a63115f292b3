#include "granary/modkit/Subsoft.h"

#include "granary/platform/Secrets.h"

namespace granary {
namespace {

// Passwords compare as the database compares texts: trailing blanks do not
// count, so a password stored with one still matches when typed without it.
QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

} // namespace

QString MakePasswordHash(const QString &password)
{
    return secrets::hashPassword(withoutTrailingBlanks(password));
}

PasswordCheck CheckPasswordHash(const QString &typed, const QString &stored)
{
    const QString password = withoutTrailingBlanks(typed);
    if (secrets::isPasswordHash(stored))
        return {secrets::verifyPassword(password, stored), false};
    // A row of an older build holds the password itself; it is accepted and
    // asks to be stored as a hash.
    const bool matches = password == withoutTrailingBlanks(stored);
    return {matches, matches};
}

} // namespace granary
