#include "granary/ui/StringGrid.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace granary::ui {

namespace {

// A new grid has the header row and four data rows, five columns.
constexpr int kInitialCols = 5;
constexpr int kInitialRows = 5;
constexpr int kDefaultColWidth = 64;
constexpr int kFixedColWidth = 12;
constexpr int kDefaultRowHeight = 24;

} // namespace

// The cells below the header row: the rows of the last fill, kept compactly,
// and on top of them the cells the program wrote one by one (a totals row,
// a corrected cell). A fill of a million rows is one block of texts, and
// the view asks only for the cells it paints.
class StringGrid::Model final : public QAbstractTableModel {
public:
    explicit Model(QObject *parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_cols; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return text(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_cols)
            return m_header.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QString text(int row, int col) const
    {
        const auto written = m_written.constFind(key(row, col));
        if (written != m_written.constEnd())
            return *written;
        if (m_filled && col >= m_filledFirstCol && col < m_filledEndCol)
            return m_filled->cell(row, col - m_filledFirstCol).toString();
        if (m_source && row < m_source->rows && col >= m_filledFirstCol && col < m_filledEndCol) {
            if (const GridRows *page = sourcePage(row / kSourcePageRows))
                return page->cell(row % kSourcePageRows, col - m_filledFirstCol).toString();
        }
        return {};
    }

    void setText(int row, int col, const QString &text)
    {
        m_written.insert(key(row, col), text);
        const QModelIndex at = index(row, col);
        Q_EMIT dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
    }

    const GridRows *filled(int &firstCol, int &endCol) const
    {
        firstCol = m_filledFirstCol;
        endCol = m_filled ? m_filledEndCol : m_filledFirstCol;
        return m_filled ? &*m_filled : nullptr;
    }

    template <typename Visit>
    void forEachWritten(Visit visit) const
    {
        for (auto it = m_written.constBegin(); it != m_written.constEnd(); ++it)
            visit(int(it.key() & 0xffffffffu), int(it.key() >> 32), *it);
    }

    QString header(int col) const { return m_header.value(col); }
    void setHeader(int col, const QString &text)
    {
        m_header[col] = text;
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    }

    void setRows(int rows)
    {
        m_more = {};
        if (rows < m_rows) {
            beginRemoveRows({}, rows, m_rows - 1);
            m_rows = rows;
            if (m_filled)
                m_filled->truncate(rows);
            if (m_source && m_source->rows > rows) {
                m_source->rows = rows;
                // A page's rows past the new end would come back with a later read.
                std::erase_if(m_source->pages, [rows](const Source::Page &page) {
                    return page.number * kSourcePageRows + page.rows.rowCount() > rows;
                });
            }
            dropWritten([rows](int row, int) { return row >= rows; });
            endRemoveRows();
        } else if (rows > m_rows) {
            // The new rows are blank; cells dropped before do not come back.
            beginInsertRows({}, m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        }
    }

    void setCols(int cols)
    {
        if (cols < m_cols) {
            beginRemoveColumns({}, cols, m_cols - 1);
            m_cols = cols;
            m_header.resize(cols);
            m_filledEndCol = std::min(m_filledEndCol, cols);
            dropWritten([cols](int, int col) { return col >= cols; });
            endRemoveColumns();
        } else if (cols > m_cols) {
            beginInsertColumns({}, m_cols, cols - 1);
            m_cols = cols;
            m_header.resize(cols); // blank labels: a column never shows its number
            endInsertColumns();
        }
    }

    // The rows become the grid's rows, their cells from column firstCol on;
    // cells the program wrote there before give way, other columns keep
    // theirs.
    void fill(GridRows rows, int firstCol)
    {
        setRows(rows.rowCount());
        m_more = {};
        m_source.reset();
        const int cols = rows.colCount();
        m_filled.emplace(std::move(rows));
        showFilled(firstCol, cols);
    }

    void setSource(int rows, int firstCol, int cols, RowReader read, std::function<void(int, int)> onRead)
    {
        m_filled.reset();
        m_source.reset();
        setRows(rows);
        auto source = std::make_unique<Source>();
        source->rows = rows;
        source->cols = cols;
        source->read = std::move(read);
        source->onRead = std::move(onRead);
        m_source = std::move(source);
        showFilled(firstCol, cols);
    }

    const GridRows *heldPage(int row, int &pageFirstRow, int &firstCol, int &endCol) const
    {
        firstCol = m_filledFirstCol;
        endCol = m_filledEndCol;
        if (!m_source || row < 0 || row >= m_source->rows)
            return nullptr;
        const int number = row / kSourcePageRows;
        pageFirstRow = number * kSourcePageRows;
        for (const Source::Page &page : m_source->pages) {
            if (page.number == number)
                return &page.rows;
        }
        return nullptr;
    }

    void setMore(std::function<bool(GridRows &)> more)
    {
        if (m_filled && m_filled->rowCount() == m_rows)
            m_more = std::move(more);
    }

    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && bool(m_more); }

    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid() || !m_more)
            return;
        // The page goes in behind the rows shown, which the view learns of
        // only once it is complete.
        const bool more = m_more(*m_filled);
        if (!more)
            m_more = {};
        const int rows = m_filled->rowCount();
        if (rows > m_rows) {
            beginInsertRows({}, m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        }
    }

private:
    struct Source {
        struct Page {
            int number;
            GridRows rows;
        };
        int rows = 0;
        int cols = 0;
        RowReader read;
        std::function<void(int first, int count)> onRead;
        std::vector<Page> pages; // the most recently used last
        bool retryPending = false;
    };
    // Pages held at a time: the rows on the screen and around them, and
    // what a pass over every cell (an export) needs next, without holding
    // a whole history.
    static constexpr size_t kHeldPages = 16;
    static constexpr int kRetryMs = 200;

    // Painting asks for the cells, so a page is read while the view paints;
    // the grid learns of it afterwards (its columns may widen).
    const GridRows *sourcePage(int number) const
    {
        Source &source = *m_source;
        for (auto it = source.pages.begin(); it != source.pages.end(); ++it) {
            if (it->number == number) {
                if (it + 1 != source.pages.end())
                    std::rotate(it, it + 1, source.pages.end());
                return &source.pages.back().rows;
            }
        }
        const int first = number * kSourcePageRows;
        const int count = std::min(kSourcePageRows, source.rows - first);
        GridRows rows(source.cols);
        rows.reserveRows(count);
        if (!source.read(first, count, rows)) {
            retryLater();
            return nullptr;
        }
        while (rows.rowCount() < count) // a reader that came up short
            rows.append(QStringView());
        rows.truncate(count);
        if (source.pages.size() >= kHeldPages)
            source.pages.erase(source.pages.begin());
        source.pages.push_back({number, std::move(rows)});
        if (source.onRead) {
            QMetaObject::invokeMethod(
                const_cast<Model *>(this), [onRead = source.onRead, first, count] { onRead(first, count); },
                Qt::QueuedConnection);
        }
        return &source.pages.back().rows;
    }

    void retryLater() const
    {
        if (m_source->retryPending)
            return;
        m_source->retryPending = true;
        QTimer::singleShot(kRetryMs, const_cast<Model *>(this), [self = const_cast<Model *>(this)] {
            if (!self->m_source)
                return;
            self->m_source->retryPending = false;
            self->allChanged();
        });
    }

    // The filled rows, or the source, show in columns firstCol on; the cells
    // written there before give way, those of other columns stay.
    void showFilled(int firstCol, int cols)
    {
        const int endCol = std::min(firstCol + cols, m_cols);
        m_filledFirstCol = firstCol;
        m_filledEndCol = endCol;
        dropWritten([firstCol, endCol](int, int col) { return col >= firstCol && col < endCol; });
        allChanged();
    }

    void allChanged()
    {
        if (m_rows > 0 && m_cols > 0)
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1), {Qt::DisplayRole, Qt::EditRole});
    }

    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

    template <typename Drop>
    void dropWritten(Drop drop)
    {
        for (auto it = m_written.begin(); it != m_written.end();) {
            if (drop(int(it.key() >> 32), int(it.key() & 0xffffffffu)))
                it = m_written.erase(it);
            else
                ++it;
        }
    }

    int m_rows = 0;
    int m_cols = 0;
    QList<QString> m_header;
    std::optional<GridRows> m_filled;
    int m_filledFirstCol = 0;
    int m_filledEndCol = 0;
    QHash<quint64, QString> m_written;
    std::function<bool(GridRows &)> m_more;
    std::unique_ptr<Source> m_source;
};

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), m_model(new Model(this))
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

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { Q_EMIT cellDoubleClicked(index.column(), index.row() + 1); });
}

int StringGrid::rowCount() const
{
    return m_model->rowCount() + 1;
}

void StringGrid::setRowCount(int rows)
{
    m_model->setRows(std::max(rows, 1) - 1);
}

int StringGrid::colCount() const
{
    return m_model->columnCount();
}

void StringGrid::setColCount(int cols)
{
    m_model->setCols(std::max(cols, 1));
}

void StringGrid::setRows(GridRows rows, int firstCol)
{
    m_model->fill(std::move(rows), std::max(firstCol, 0));
}

void StringGrid::setMoreRows(std::function<bool(GridRows &)> more)
{
    m_model->setMore(std::move(more));
}

QString StringGrid::cell(int col, int row) const
{
    if (col < 0 || col >= colCount() || row < 0 || row >= rowCount())
        return {};
    if (row == 0)
        return m_model->header(col);
    return m_model->text(row - 1, col);
}

// A cell outside the grid has nowhere to go; writing it changes nothing.
void StringGrid::setCell(int col, int row, const QString &text)
{
    if (col < 0 || col >= colCount() || row < 0 || row >= rowCount())
        return;
    if (row == 0)
        m_model->setHeader(col, text);
    else
        m_model->setText(row - 1, col, text);
}

const GridRows *StringGrid::filledRows(int &firstCol, int &endCol) const
{
    return m_model->filled(firstCol, endCol);
}

void StringGrid::setRowSource(int rows, int firstCol, int cols, RowReader read)
{
    m_model->setSource(std::max(rows, 0), std::max(firstCol, 0), std::max(cols, 0), std::move(read),
                       [this](int first, int count) { Q_EMIT sourceRowsRead(first + 1, count); });
}

const GridRows *StringGrid::sourceRows(int row, int &pageFirstRow, int &firstCol, int &endCol) const
{
    const GridRows *rows = m_model->heldPage(row - 1, pageFirstRow, firstCol, endCol);
    ++pageFirstRow;
    return rows;
}

void StringGrid::forEachWrittenCell(const std::function<void(int col, int row, const QString &text)> &visit) const
{
    m_model->forEachWritten([&visit](int col, int modelRow, const QString &text) { visit(col, modelRow + 1, text); });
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
QItemSelectionModel::SelectionFlags StringGrid::selectionCommand(const QModelIndex &index, const QEvent *event) const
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
