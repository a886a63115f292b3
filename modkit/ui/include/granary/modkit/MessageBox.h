#pragma once

#include "granary/ui/Dialogs.h"

#include <QString>

namespace granary {

// The system's notices (flags 0, returns 1) and confirmations (flags 4,
// returns 6 for Yes and 7 for No), titled "提示".
int ShowMessageBox(const QString &text, int flags);

} // namespace granary
