#pragma once

#include "granary/ui/StringGrid.h"

#include <QString>
#include <QStringView>

#include <span>

class QFrame;
class QPushButton;
class QWidget;

// Building blocks that many screens share: the column table of a result grid,
// the buttons of a bottom panel, and the grid-over-panel arrangement of the
// list screens.
namespace granary {

struct GridColumn {
    QStringView header;
    int width;
};

// Gives the grid one column per entry with its width; withHeaders also writes
// the header texts into row 0.
void SetGridColumns(ui::StringGrid *grid, std::span<const GridColumn> columns, bool withHeaders = true);

// A button of a screen panel: objectName, caption, width × 25 pixels, placed
// by the screen.
QPushButton *PanelButton(QWidget *panel, const QString &objectName, const QString &caption, int width);

// A panel with a fixed height, for the bottom of a screen.
QFrame *BottomPanel(QWidget *form, const QString &objectName, int height);

// Fills the form with the grid above and the panel docked at the bottom.
void StackGridOverPanel(QWidget *form, QWidget *grid, QWidget *panel);

} // namespace granary
