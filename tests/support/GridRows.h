#pragma once

#include "granary/ui/StringGrid.h"

#include <QStringList>
#include <QTest>

// Reading a result grid as the operator sees it, and picking a row with the
// mouse, for the screen tests.
namespace granary::test {

// The cells of one grid row, column 0 included.
inline QStringList gridRow(const ui::StringGrid *grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid->colCount(); ++col)
        cells.append(grid->cell(col, row));
    return cells;
}

// One column of every data row, top to bottom.
inline QStringList gridColumn(const ui::StringGrid *grid, int col)
{
    QStringList cells;
    for (int row = 1; row < grid->rowCount(); ++row)
        cells.append(grid->cell(col, row));
    return cells;
}

// A press on a cell of the row, as the operator picks it.
inline void pickRow(ui::StringGrid *grid, int row, int col = 2)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace granary::test
