#pragma once

#include <QString>

#include <optional>

// A setup run that was killed leaves its temporary database and settings copy
// behind, named by its process id; a later run removes those whose process is
// gone.
namespace granary::setup {

// The process id in name, which is prefix, the id, then suffix; none when the
// name is not of that form or names this process.
std::optional<qint64> leftoverPid(const QString &name, const QString &prefix, const QString &suffix = {});

// No process of that id runs on this computer.
bool processIsGone(qint64 pid);

} // namespace granary::setup
