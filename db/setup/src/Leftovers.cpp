/*
 * Takes the process id out of a temporary name and asks the system whether that process still
 * exists, so that callers delete only what a dead run left.
 */
#include "Leftovers.h"

#include <QCoreApplication>

#include <cerrno>
#include <signal.h>

namespace granary::setup {

std::optional<qint64> leftoverPid(const QString &name, const QString &prefix, const QString &suffix)
{
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    const QStringView digits = QStringView(name).sliced(prefix.size(), name.size() - prefix.size() - suffix.size());
    for (const QChar c : digits) {
        // isDigit() also accepts digits of other scripts; only ASCII ones count here.
        if (!c.isDigit() || c.unicode() > 0x7f)
            return std::nullopt;
    }
    bool ok = false;
    const qint64 pid = digits.toLongLong(&ok);
    // For kill(), zero and negative ids mean groups of processes, so they must not get through.
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
        return std::nullopt;
    return pid;
}

bool processIsGone(qint64 pid)
{
    // EPERM: it runs, under another account.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace granary::setup
