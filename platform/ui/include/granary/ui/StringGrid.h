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

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    // What the cells below the header hold, for a pass over every cell that
    // must not build a text per cell: the rows of the last fill (null before
    // any), whose column 0 is grid column firstCol, shown in the grid columns
    // firstCol to endCol - 1 (grid row r is its row r - 1; a page appended by
    // setMoreRows is in it before the view shows it), and the cells written
    // one by one since, which lie on top of them.
    const GridRows *filledRows(int &firstCol, int &endCol) const;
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

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    void emitPicked(const QModelIndex &index);
    class Model;
    Model *m_model;
};

} // namespace granary::ui
