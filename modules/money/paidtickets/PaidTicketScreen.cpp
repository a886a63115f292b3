/*
 * Builds the bottom panel and buttons for list screens; a button keeps its first horizontal
 * position until PlacePaidListButtons sets it from the panel's current width, so that has to run
 * again after a resize.
 */
#include "PaidTicketScreen.h"

#include "granary/modkit/ScreenParts.h"

#include <QFrame>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::money {

namespace {
constexpr int kButtonTop = 32;
}

QFrame *PaidListPanel(QWidget *form)
{
    return BottomPanel(form, u"p_a"_s, 78);
}

QPushButton *PaidListButton(QFrame *panel, const QString &objectName, const QString &caption, int width)
{
    QPushButton *button = PanelButton(panel, objectName, caption, width);
    button->move(button->x(), kButtonTop);
    return button;
}

void PlacePaidListButtons(QFrame *panel, QPushButton *refresh, QPushButton *action, QPushButton *close)
{
    // A panel 1000 wide puts them at 700, 780 and 860.
    const int w = panel->width();
    refresh->move(w - 300, kButtonTop);
    action->move(w - 220, kButtonTop);
    close->move(w - 140, kButtonTop);
}

} // namespace granary::money
