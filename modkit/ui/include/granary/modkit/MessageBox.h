#pragma once

#include "granary/ui/Dialogs.h"

#include <QString>

namespace granary {

// The system's notices (flags 0, returns 1) and confirmations (flags 4,
// returns 6 for Yes and 7 for No), titled "提示".
int ShowMessageBox(const QString &text, int flags);

// The notice of a screen whose picked ticket another PC has moved on since
// the list was read: nothing was changed, and the list is read again.
inline const QString kTicketChangedElsewhere = QStringLiteral("该票据已在其他电脑上被修改，请重新选择。");

} // namespace granary
