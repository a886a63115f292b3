#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

namespace granary::print {
class Surface;
}

namespace granary::purchase {

// The printed purchase list: a ruled table of 24 rows a page with the day of
// printing and the page number. Each row holds the printed cells, left to
// right: running number, ticket number, name, variety, grade, unit price,
// gross, tare, net, amount paid and issue date.
constexpr int kListRowsPerPage = 24;
constexpr int kListCells = 11;

// The rows as printed from the purchase grid: every row below the header.
template <class Grid>
QList<QStringList> PurchaseListRows(const Grid &grid)
{
    static constexpr int kGridColumns[kListCells] = {1, 2, 3, 7, 8, 9, 10, 11, 12, 14, 15};
    QList<QStringList> rows;
    for (int row = 1; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (const int col : kGridColumns)
            cells.append(grid.cell(col, row));
        rows.append(cells);
    }
    return rows;
}

// The number of pages the rows take (one at least, for an empty list).
int PurchaseListPages(qsizetype rows);

void DrawPurchaseList(print::Surface &surface, const QList<QStringList> &rows, const QDate &printed);

} // namespace granary::purchase
