/*
 * Forwards itemClicked for the mouse and compares the current row around each key press for the
 * keyboard.
 */
#include "granary/ui/ListBox.h"

#include <QKeyEvent>

namespace granary::ui {

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, &ListBox::clicked);
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    // A key that leaves the row unchanged, such as Down on the last row, emits nothing.
    if (currentRow() != before && currentItem() && currentItem()->isSelected())
        Q_EMIT clicked();
}

} // namespace granary::ui
