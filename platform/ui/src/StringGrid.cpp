#include "granary/ui/StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QStandardItemModel>

#include <algorithm>

namespace granary::ui {

namespace {

// A new grid has the header row and four data rows, five columns.
constexpr int kInitialCols = 5;
constexpr int kInitialRows = 5;
constexpr int kDefaultColWidth = 64;
constexpr int kFixedColWidth = 12;
constexpr int kDefaultRowHeight = 24;

} // namespace

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setHorizontalScrollMode(ScrollPerPixel);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kDefaultRowHeight);

    // Row 0: a header that stays in place, cannot be selected or sorted, and
    // whose columns the operator may widen. Screens set widths down to a few
    // pixels, so no minimum stands in their way.
    QHeaderView *header = horizontalHeader();
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(kDefaultColWidth);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);

    setColCount(kInitialCols);
    setRowCount(kInitialRows);
    setColWidth(0, kFixedColWidth);

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        Q_EMIT cellDoubleClicked(index.column(), index.row() + 1);
    });
}

int StringGrid::rowCount() const
{
    return m_model->rowCount() + 1;
}

void StringGrid::setRowCount(int rows)
{
    m_model->setRowCount(std::max(rows, 1) - 1);
}

int StringGrid::colCount() const
{
    return m_model->columnCount();
}

void StringGrid::setColCount(int cols)
{
    const int before = m_model->columnCount();
    m_model->setColumnCount(std::max(cols, 1));
    blankHeaderLabels(before);
}

// A column without a label would show its number in the header.
void StringGrid::blankHeaderLabels(int fromCol)
{
    for (int col = fromCol; col < m_model->columnCount(); ++col)
        m_model->setHeaderData(col, Qt::Horizontal, QString());
}

QString StringGrid::cell(int col, int row) const
{
    if (col < 0 || col >= colCount() || row < 0 || row >= rowCount())
        return {};
    if (row == 0)
        return m_model->headerData(col, Qt::Horizontal).toString();
    return m_model->data(m_model->index(row - 1, col)).toString();
}

// A cell outside the grid has nowhere to go; writing it changes nothing.
void StringGrid::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= colCount() || row < 0 || row >= rowCount())
        return;
    if (row == 0)
        m_model->setHeaderData(col, Qt::Horizontal, text);
    else
        m_model->setData(m_model->index(row - 1, col), text);
}

int StringGrid::colWidth(int col) const
{
    return columnWidth(col);
}

void StringGrid::setColWidth(int col, int width)
{
    setColumnWidth(col, std::max(width, 0));
}

void StringGrid::setDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(std::max(height, 1));
}

int StringGrid::row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : -1;
}

void StringGrid::setRow(int row)
{
    if (row < 1 || row >= rowCount()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex current = currentIndex();
    const int col = current.isValid() ? current.column() : 0;
    setCurrentIndex(m_model->index(row - 1, col));
}

void StringGrid::emitPicked(const QModelIndex &index)
{
    if (index.isValid())
        Q_EMIT cellClicked(index.column(), index.row() + 1);
}

// The signal goes out after the view has finished with the event, so a
// handler may refill the grid.
void StringGrid::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a cell picks a row. Other buttons would move the
    // selection without the screen hearing of it, and a press beside the
    // cells (below the last row) would clear it while the screen still
    // holds the row it last picked.
    if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    emitPicked(currentIndex());
}

void StringGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPersistentModelIndex before = currentIndex();
    QTableView::mouseMoveEvent(event);
    if ((event->buttons() & Qt::LeftButton) && currentIndex() != before)
        emitPicked(currentIndex());
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    const QPersistentModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    if (currentIndex() != before)
        emitPicked(currentIndex());
}

// With one row at a time, Ctrl+click on the picked row would leave the grid
// with a current row that is not shown selected; it picks the row again.
QItemSelectionModel::SelectionFlags StringGrid::selectionCommand(const QModelIndex &index,
                                                                 const QEvent *event) const
{
    QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    if (selectionMode() == SingleSelection && flags.testFlag(QItemSelectionModel::Deselect)) {
        flags = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == SelectRows)
            flags |= QItemSelectionModel::Rows;
    }
    return flags;
}

void StringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    const int now = current.isValid() ? current.row() + 1 : -1;
    const int before = previous.isValid() ? previous.row() + 1 : -1;
    if (now != before)
        Q_EMIT currentRowChanged(now);
}

} // namespace granary::ui
