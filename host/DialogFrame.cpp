/*
 * Lays out the host's small dialogs on one fixed grid. A dialog takes its size and background from
 * makeBorderless, then places its label and field pairs by row top and its buttons by x and y, and
 * calls centreOnScreen when it is shown. The functions keep no state; the widgets they create are
 * children of the dialog, which deletes them.
 */
#include "DialogFrame.h"

#include "Artwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace granary::host::dialogframe {

namespace {
// A label ends at 96 + 110 = 206, 4 pixels before its field; the field ends at 210 + 200 = 410.
constexpr int kLabelLeft = 96;
constexpr int kLabelWidth = 110;
constexpr int kFieldLeft = 210;
constexpr int kFieldWidth = 200;
constexpr int kRowHeight = 28;
constexpr int kButtonWidth = 92;
constexpr int kButtonHeight = 30;
} // namespace

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without a screen the window stays where it is.
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void makeBorderless(QWidget *dialog, const QString &subject)
{
    dialog->setWindowFlag(Qt::FramelessWindowHint);
    dialog->setFixedSize(kWidth, kHeight);
    auto *background = new QLabel(dialog);
    background->setObjectName(QStringLiteral("img_back"));
    background->setPixmap(artwork::dialogBackground(subject));
    background->setGeometry(0, 0, kWidth, kHeight);
    // Keeps the picture behind the dialog's other children, even those created before this call.
    background->lower();
}

QLabel *addFieldLabel(QWidget *dialog, const QString &caption, int y)
{
    auto *label = new QLabel(caption, dialog);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(kLabelLeft, y, kLabelWidth, kRowHeight);
    return label;
}

void placeField(QWidget *field, const QString &name, int y)
{
    field->setObjectName(name);
    field->setGeometry(kFieldLeft, y, kFieldWidth, kRowHeight);
}

QPushButton *addButton(QWidget *dialog, const QString &name, const QString &caption, int x, int y)
{
    auto *button = new QPushButton(caption, dialog);
    button->setObjectName(name);
    button->setGeometry(x, y, kButtonWidth, kButtonHeight);
    return button;
}

} // namespace granary::host::dialogframe
