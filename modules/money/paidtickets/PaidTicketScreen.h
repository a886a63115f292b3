#pragma once

#include <QString>

class QFrame;
class QPushButton;
class QWidget;

// What the payment revocation and the write-off screens share: a list over
// a panel whose three buttons keep their distance from its right edge.
namespace granary::money {

// The bottom panel p_a, 78 pixels high.
QFrame *PaidListPanel(QWidget *form);

// A button of the panel at its design top, 74 pixels wide (the close button
// 73).
QPushButton *PaidListButton(QFrame *panel, const QString &objectName, const QString &caption, int width = 74);

// The panel's resize handler: refresh, action and close at 300, 220 and 140
// pixels from the right edge.
void PlacePaidListButtons(QFrame *panel, QPushButton *refresh, QPushButton *action, QPushButton *close);

} // namespace granary::money
