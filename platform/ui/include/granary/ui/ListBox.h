#pragma once

#include <QListWidget>

namespace granary::ui {

// A list box with the click of the toolkit's list box: picking an item by
// mouse or moving the selection with the keyboard both count as a click, so
// a screen always works on the item shown selected. Filling the list from
// code does not.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace granary::ui
