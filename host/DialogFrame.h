#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the host's small dialogs share: the placement on the screen, the
// borderless 504 × 260 frame with its background picture, and their labelled
// fields and buttons.
namespace granary::host::dialogframe {

inline constexpr int kWidth = 504;
inline constexpr int kHeight = 260;

// Centres the window on the screen it is on (the primary screen before it is
// shown).
void centreOnScreen(QWidget *window);

// Makes dialog a borderless 504 × 260 window filled by the background
// picture with the product's caption and subject.
void makeBorderless(QWidget *dialog, const QString &subject);

// A caption at the left of a field row whose top is y.
QLabel *addFieldLabel(QWidget *dialog, const QString &caption, int y);
// The field of that row, named name.
void placeField(QWidget *field, const QString &name, int y);
QPushButton *addButton(QWidget *dialog, const QString &name, const QString &caption, int x, int y);

} // namespace granary::host::dialogframe
