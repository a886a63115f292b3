#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The host's own pictures, drawn when they are first needed: the welcome
// sheet's background and logo, the dialogs' backgrounds, the about picture,
// the window icon and the toolbar icons.
namespace granary::host::artwork {

enum class ToolIcon {
    TicketIssue,
    WeighGross,
    WeighTare,
    Payment,
    Statistics,
    SaleTicket,
    SaleTare,
    SaleGross,
    DataEntry,
    Customisation,
    Close,
};

QIcon toolIcon(ToolIcon icon);
QIcon windowIcon();

// The wheat emblem on a round badge, size × size pixels.
QPixmap emblem(int size);
QPixmap welcomeBackground(); // stretched over the whole welcome sheet
QPixmap welcomeLogo();       // 822 × 80
// 504 × 260: a band with the product's caption and the dialog's subject.
QPixmap dialogBackground(const QString &subject);
QPixmap aboutPicture(); // 100 × 100

} // namespace granary::host::artwork
