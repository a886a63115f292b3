#include "granary/modkit/ScreenParts.h"

#include <QEvent>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

namespace granary {

namespace {

// Of a column's texts only the few longest of each kind are measured in the
// grid's font; the others are taken to be no wider. A free text is ranked by
// twice its length (a Chinese character is about twice as wide as a digit),
// which is only an estimate for a mixed text; the measure decides.
constexpr int kMeasured = 4;

// A text with characters outside ASCII is a free text: a name, a customer,
// a remark. It widens its column up to this many Chinese characters, and
// beyond only into room the grid has left over. Amounts, weights, prices,
// dates, ticket numbers, keys, identity card and telephone numbers are
// written in ASCII and always get their whole width.
constexpr int kFreeTextChars = 16;

bool IsFreeText(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() >= 0x80; });
}

// The same test on a filled cell, kept as Latin-1 or as UTF-16: only
// character codes, no copy.
bool IsAscii(QAnyStringView text)
{
    return text.visit([](auto chars) {
        using Chars = decltype(chars);
        if constexpr (std::is_same_v<Chars, QStringView>) {
            return !IsFreeText(chars);
        } else {
            const auto *bytes = reinterpret_cast<const unsigned char *>(chars.data());
            return std::none_of(bytes, bytes + chars.size(), [](unsigned char ch) { return ch >= 0x80; });
        }
    });
}

// A value of the kind the header names, as wide as the operator must read
// it whole; empty for the kinds whose width the screen's table says.
QString TypicalValue(const QString &header)
{
    if (header.contains(u"车牌") || header.contains(u"车号"))
        return QStringLiteral("豫A12345");
    if (header.contains(u"车辆"))
        return QStringLiteral("小型货车");
    if (header.contains(u"单号"))
        return QStringLiteral("1219-005");
    if (header.contains(u"时间"))
        return QStringLiteral("2026-12-19 23:59:59");
    if (header.contains(u"日期"))
        return QStringLiteral("2026-12-19");
    return {};
}

// The longest texts of one column and kind, longest first, by the cheap
// estimate; ties keep the upper row.
struct Longest {
    struct Entry {
        int estimate = -1;
        int row = 0;
    };
    std::array<Entry, kMeasured> entries;

    void offer(int estimate, int row)
    {
        if (estimate <= entries.back().estimate)
            return;
        auto at = entries.end() - 1;
        while (at != entries.begin() && (at - 1)->estimate < estimate) {
            *at = *(at - 1);
            --at;
        }
        *at = {estimate, row};
    }
};

// Keeps every column of a grid at least as wide as the screen's width for
// it, its header text, a typical value of its kind and its widest cell, in
// the fonts the grid shows them in (free texts up to their cap, and further
// into room left over). Widths only grow: an operator who widened a column
// keeps it so.
class ColumnFitter final : public QObject {
public:
    explicit ColumnFitter(ui::StringGrid *grid) : QObject(grid), m_grid(grid), m_probe(1, 1)
    {
        grid->installEventFilter(this);
        // A totals row or a corrected cell, written after the fill.
        connect(grid->model(), &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    if (topLeft == bottomRight && m_measuredFont == m_grid->font())
                        widenFor(topLeft.column(), m_grid->cell(topLeft.column(), topLeft.row() + 1));
                });
        connect(grid, &ui::StringGrid::sourceRowsRead, this, [this](int firstRow, int) {
            if (m_measuredFont == m_grid->font() && measureSourcePage(firstRow))
                apply();
        });
        connect(grid->model(), &QAbstractItemModel::headerDataChanged, this,
                [this](Qt::Orientation orientation, int first, int last) {
                    if (orientation != Qt::Horizontal)
                        return;
                    for (int col = first; col <= last; ++col)
                        need(col).fixed = std::max(need(col).fixed, headerWidth(col));
                    apply();
                });
    }

    static ColumnFitter *of(ui::StringGrid *grid)
    {
        for (QObject *child : grid->children()) {
            if (auto *fitter = dynamic_cast<ColumnFitter *>(child))
                return fitter;
        }
        return new ColumnFitter(grid);
    }

    void setMinimum(int col, int width)
    {
        if (int(m_minimums.size()) <= col)
            m_minimums.resize(std::size_t(col) + 1, -1);
        m_minimums[std::size_t(col)] = width;
    }

    // Measures the rows from firstRow on (those above are measured already)
    // and the cells written on top of them, and widens the columns.
    void fit(int firstRow)
    {
        const int cols = m_grid->colCount();
        if (firstRow <= 1 || m_measuredFont != m_grid->font()) {
            firstRow = 1;
            m_measuredFont = m_grid->font();
            m_needs.assign(std::size_t(cols), {});
            for (int col = 0; col < cols; ++col) {
                // Columns the screen did not size keep the grid's own width as the minimum.
                if (col >= int(m_minimums.size()) || m_minimums[std::size_t(col)] < 0)
                    setMinimum(col, m_grid->colWidth(col));
                Need &n = need(col);
                n.fixed = std::max(m_minimums[std::size_t(col)], headerWidth(col));
                if (const QString sample = TypicalValue(m_grid->cell(col, 0)); !sample.isEmpty())
                    n.fixed = std::max(n.fixed, cellWidth(sample));
            }
        }
        measureFilled(firstRow);
        m_grid->forEachWrittenCell([this](int col, int, const QString &text) { merge(col, text); });
        apply();
    }

    // Gives each column what it needs, then the room left over in the view
    // to the free texts that want more than their cap.
    void apply()
    {
        const int cols = std::min(m_grid->colCount(), int(m_needs.size()));
        const int cap = kFreeTextChars * m_grid->fontMetrics().horizontalAdvance(u'中');
        for (int col = 0; col < cols; ++col) {
            const Need &n = m_needs[std::size_t(col)];
            const int needed = std::max(n.fixed, std::min(n.free, cap));
            if (m_grid->colWidth(col) < needed)
                m_grid->setColWidth(col, needed);
        }
        int room = m_grid->viewport()->width() - m_grid->horizontalHeader()->length();
        for (int col = 0; col < cols && room > 0; ++col) {
            const int more = std::min(m_needs[std::size_t(col)].free - m_grid->colWidth(col), room);
            if (more > 0) {
                m_grid->setColWidth(col, m_grid->colWidth(col) + more);
                room -= more;
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
            QTimer::singleShot(0, this, [this] { fit(1); });
            break;
        case QEvent::Polish:
        case QEvent::Show:
            // A grid shown again in the font it was measured in keeps the
            // measures of its cells; the skin may have changed its header's.
            QTimer::singleShot(0, this, [this] {
                if (m_measuredFont != m_grid->font())
                    return fit(1);
                for (int col = 0; col < m_grid->colCount(); ++col)
                    need(col).fixed = std::max(need(col).fixed, headerWidth(col));
                apply();
            });
            break;
        case QEvent::Resize:
            QTimer::singleShot(0, this, [this] { apply(); });
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Need {
        int fixed = 0; // never less: the minimum, header, typical value, widest ASCII text
        int free = 0;  // the widest free text, whole
    };

    Need &need(int col)
    {
        if (int(m_needs.size()) <= col)
            m_needs.resize(std::size_t(col) + 1);
        return m_needs[std::size_t(col)];
    }

    void merge(int col, QStringView text)
    {
        if (text.isEmpty())
            return;
        Need &n = need(col);
        int &width = IsFreeText(text) ? n.free : n.fixed;
        width = std::max(width, cellWidth(text));
    }

    void widenFor(int col, const QString &text)
    {
        merge(col, text);
        apply();
    }

    // One pass over the filled rows that reads only lengths and character
    // codes, then the font metrics for the few longest texts of each column
    // and kind. A filled cell that a written one covers is measured too: it
    // can only make its column wider than needed.
    void measureFilled(int firstRow)
    {
        int firstCol = 0;
        int endCol = 0;
        if (const ui::GridRows *rows = m_grid->filledRows(firstCol, endCol))
            return measureRows(*rows, firstCol, endCol, firstRow - 1);
        // Rows read as they are shown: those read so far, the first page
        // after a fill; the others as they come (sourceRowsRead).
        measureSourcePage(std::max(firstRow, 1));
    }

    // The held page of a row source with grid row firstRow, from that row
    // on; false when no page holds it.
    bool measureSourcePage(int firstRow)
    {
        int pageFirstRow = 0;
        int firstCol = 0;
        int endCol = 0;
        const ui::GridRows *page = m_grid->sourceRows(firstRow, pageFirstRow, firstCol, endCol);
        if (page)
            measureRows(*page, firstCol, endCol, firstRow - pageFirstRow);
        return page;
    }

    // The rows' cells from row `from` of them on, in grid columns firstCol
    // to endCol - 1.
    void measureRows(const ui::GridRows &filled, int firstCol, int endCol, int from)
    {
        const ui::GridRows *rows = &filled;
        const int cols = std::min(endCol - firstCol, rows->colCount());
        std::vector<Longest> ascii(std::size_t(std::max(cols, 0)));
        std::vector<Longest> free(std::size_t(std::max(cols, 0)));
        rows->forEachCell(from, [&](int row, int col, QAnyStringView text) {
            if (col >= cols)
                return;
            const int length = int(text.size());
            if (IsAscii(text))
                ascii[std::size_t(col)].offer(length, row);
            else
                free[std::size_t(col)].offer(2 * length, row);
        });
        for (int col = 0; col < cols; ++col) {
            for (const Longest *longest : {&ascii[std::size_t(col)], &free[std::size_t(col)]}) {
                for (const Longest::Entry &entry : longest->entries) {
                    if (entry.estimate > 0)
                        merge(firstCol + col, rows->cell(entry.row, col).toString());
                }
            }
        }
    }

    int headerWidth(int col) const
    {
        return m_grid->cell(col, 0).isEmpty() ? 0 : m_grid->horizontalHeader()->sectionSizeHint(col);
    }

    // The width the grid's cells need for text, margins and grid line
    // included, as the grid's own delegate measures it.
    int cellWidth(QStringView text)
    {
        m_probe.setData(m_probe.index(0, 0), text.toString());
        QStyleOptionViewItem option;
        option.initFrom(m_grid);
        option.font = m_grid->font();
        option.fontMetrics = m_grid->fontMetrics();
        const int gridLine = m_grid->showGrid() ? 1 : 0;
        return m_grid->itemDelegate()->sizeHint(option, m_probe.index(0, 0)).width() + gridLine;
    }

    ui::StringGrid *m_grid;
    QStandardItemModel m_probe;
    std::vector<int> m_minimums; // -1: not known yet
    std::vector<Need> m_needs;
    QFont m_measuredFont;
};

} // namespace

void FitGridColumns(ui::StringGrid *grid, int firstRow)
{
    ColumnFitter::of(grid)->fit(firstRow);
}

void SetGridColumns(ui::StringGrid *grid, std::span<const GridColumn> columns, bool withHeaders)
{
    grid->setColCount(int(columns.size()));
    ColumnFitter *fitter = ColumnFitter::of(grid);
    for (int col = 0; col < int(columns.size()); ++col) {
        grid->setColWidth(col, columns[col].width);
        fitter->setMinimum(col, columns[col].width);
        if (withHeaders)
            grid->setCell(col, 0, columns[col].header.toString());
    }
    fitter->fit(1);
}

} // namespace granary
