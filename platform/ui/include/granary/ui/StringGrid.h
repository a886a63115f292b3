#pragma once

#include "granary/ui/GridRows.h"

#include <QTableView>

#include <functional>

namespace granary::ui {

// The result grid of the screens, with string-grid cell semantics: row 0 is
// the header row, column 0 the narrow fixed column, and cells are addressed
// (column, row). rowCount() counts the header row.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    int rowCount() const;
    void setRowCount(int rows); // at least 1 (the header row)
    int colCount() const;
    void setColCount(int cols);

    // Rows 1 .. rows.rowCount() get the given texts from column firstCol on,
    // in one step; the grid then has that many data rows. Kept compactly, so
    // a list of the whole history fills quickly and small.
    void setRows(GridRows rows, int firstCol);
    // After setRows: the rows come a page at a time. When the operator
    // scrolls to the last row, more(rows) appends the next page to the
    // grid's rows; it returns false once none are left. The next fill or a
    // change of the row count by the program ends it.
    void setMoreRows(std::function<bool(GridRows &)> more);

    // Reads the rows as they are needed: the grid gets `rows` data rows, and
    // when the view or cell() first needs one of them, read(first, count,
    // into) appends the texts of data rows first .. first + count - 1
    // (counted from 0), a row of cols cells each, shown from column firstCol
    // on. A few such pages are held at a time. When read returns false
    // (nothing can be read now), the cells show blank and are asked for
    // again a moment later. Ends as a fill does; cells written on top stay.
    using RowReader = std::function<bool(int first, int count, GridRows &into)>;
    void setRowSource(int rows, int firstCol, int cols, RowReader read);
    static constexpr int kSourcePageRows = 1000;

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    // What the cells below the header hold, for a pass over every cell that
    // must not build a text per cell: the rows of the last fill (null before
    // any), whose column 0 is grid column firstCol, shown in the grid columns
    // firstCol to endCol - 1 (grid row r is its row r - 1; a page appended by
    // setMoreRows is in it before the view shows it), and the cells written
    // one by one since, which lie on top of them.
    const GridRows *filledRows(int &firstCol, int &endCol) const;
    // The same for the rows read from a row source: the held page with grid
    // row `row` (its first grid row in pageFirstRow), null when none holds it.
    const GridRows *sourceRows(int row, int &pageFirstRow, int &firstCol, int &endCol) const;
    void forEachWrittenCell(const std::function<void(int col, int row, const QString &text)> &visit) const;

    int colWidth(int col) const;
    void setColWidth(int col, int width);
    void setDefaultRowHeight(int height);

    // The grid row (1 .. rowCount()-1) of the current cell, or -1.
    int row() const;
    void setRow(int row);

Q_SIGNALS:
    // The operator picked a cell: a press on it, a drag onto it or a move to
    // it with the keyboard (so the row a screen acts on is always the one
    // shown selected). Setting the row from code does not emit it.
    void cellClicked(int col, int row);
    void cellDoubleClicked(int col, int row);
    void currentRowChanged(int row);
    // Rows of a row source were read: grid rows firstRow .. firstRow + count - 1.
    void sourceRowsRead(int firstRow, int count);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event) const override;

private:
    void emitPicked(const QModelIndex &index);
    class Model;
    Model *m_model;
};

} // namespace granary::ui
