#pragma once

#include "granary/modkit/Log.h"
#include "granary/ui/Dialogs.h"

#include <QString>

namespace granary {

// The system's notices (flags 0, returns 1) and confirmations (flags 4,
// returns 6 for Yes and 7 for No), titled "提示".
int ShowMessageBox(const QString &text, int flags);

// The notice of a screen whose picked ticket another PC has moved on since
// the list was read: nothing was changed, and the list is read again.
inline const QString kTicketChangedElsewhere = QStringLiteral("该票据已在其他电脑上被修改，请重新选择。");

// Notes in the log of the module library the caller is built into that the
// ticket with the key ticket was left alone, another PC having changed it.
inline void LogTicketChangedElsewhere(const QString &ticket)
{
    qCInfo(lcModule).noquote() << "票据" << ticket << "已在其他电脑上被修改，未作改动";
}

// Shows kTicketChangedElsewhere for the ticket, with its log line.
inline void ShowTicketChangedElsewhere(const QString &ticket)
{
    LogTicketChangedElsewhere(ticket);
    ShowMessageBox(kTicketChangedElsewhere, ui::kFlagsOk);
}

} // namespace granary
