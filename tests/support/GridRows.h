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

// Every row of the grid, header row first, each from column 0.
inline QList<QStringList> gridRows(const ui::StringGrid *grid)
{
    QList<QStringList> rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows.append(gridRow(grid, row));
    return rows;
}

inline QList<QStringList> gridRows(const ui::StringGrid &grid)
{
    return gridRows(&grid);
}

// The cells a row shows, from the running number on.
inline QStringList shownRow(const ui::StringGrid *grid, int row)
{
    return gridRow(grid, row).mid(1);
}

// Every row as it shows, header row first, from the running number on.
inline QList<QStringList> shownRows(const ui::StringGrid *grid)
{
    QList<QStringList> rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows.append(shownRow(grid, row));
    return rows;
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
