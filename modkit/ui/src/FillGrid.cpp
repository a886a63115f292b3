#include "granary/modkit/FillGrid.h"

#include "granary/db/KeyedList.h"

#include "granary/modkit/BusyIndication.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/platform/Error.h"
#include "granary/ui/Dialogs.h"

#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace granary {

namespace {

QString AsStored(const QString &text)
{
    return text;
}

// Only the whole text "-1" counts; "-1.5" or " -1" are shown as they are.
QString MinusOneBlank(const QString &text)
{
    return text == QStringLiteral("-1") ? QString() : text;
}

// The records from the query's current one on, numbered from firstNumber.
void AppendRecords(db::Query &dataset, ui::GridRows &rows, int firstNumber, QString (*cellText)(const QString &))
{
    const int fields = dataset.fieldCount();
    for (int number = firstNumber; !dataset.eof(); ++number) {
        rows.append(QString::number(number));
        for (int field = 1; field < fields; ++field)
            rows.append(cellText(dataset.text(field)));
        dataset.next();
    }
}

// An empty result: one blank row; columns and headers stay.
void ShowNoRows(ui::StringGrid *grid)
{
    grid->setRowCount(2);
    for (int col = 0; col < grid->colCount(); ++col)
        grid->setCell(col, 1, QString());
    FitGridColumns(grid);
}

void FillGridWith(db::Query &dataset, ui::StringGrid *grid, bool withHeader, QString (*cellText)(const QString &))
{
    const int records = dataset.recordCount();
    const int fields = dataset.fieldCount();

    if (records == 0) {
        ShowNoRows(grid);
        return;
    }

    grid->setColCount(fields + 1);

    if (withHeader) {
        for (int field = 0; field < fields; ++field)
            grid->setCell(field + 1, 0, dataset.fieldName(field));
    }

    // Row by row into one compact block, handed to the grid at once.
    ui::GridRows rows(fields);
    rows.reserveRows(records);
    dataset.first();
    AppendRecords(dataset, rows, 1, cellText);
    grid->setRows(std::move(rows), 1);
    FitGridColumns(grid);
}

// The rows of a keyed list, read a page at a time as the grid shows them,
// on a query of their own: the screen's query may be in the middle of a
// read of its own when the grid is painted.
class KeyedRows {
public:
    KeyedRows(db::Connection *connection, db::KeyedList list, QVariantList params, std::vector<qint64> keys)
        : m_list(std::move(list)), m_params(std::move(params)), m_keys(std::move(keys)), m_query(connection)
    {
    }

    int rowCount() const { return int(m_keys.size()); }

    // Grid rows first + 1 ..: the running number, then the list's fields
    // after its first. A row that has left the list since the summary (a
    // ticket revoked or deleted on another PC) shows its number only; one
    // that has joined it is not shown.
    bool read(int first, int count, ui::GridRows &into)
    {
        if (m_query.connection()->isBusy())
            return false;
        const int fields = m_list.fieldCount();
        size_t next = size_t(first);
        const size_t end = size_t(first) + size_t(count);
        const auto blankUpTo = [&](size_t upTo) {
            for (; next < upTo; ++next) {
                into.append(QString::number(next + 1));
                for (int field = 1; field < fields; ++field)
                    into.append(QStringView());
            }
        };
        try {
            m_list.readRange(m_query, m_params, m_keys[next], m_keys[end - 1], [&] {
                const qint64 key = m_query.rowText(0).toLongLong();
                blankUpTo(
                    size_t(std::lower_bound(m_keys.begin() + qsizetype(next), m_keys.begin() + qsizetype(end), key)
                           - m_keys.begin()));
                if (next >= end || m_keys[next] != key)
                    return;
                into.append(QString::number(next + 1));
                for (int field = 2; field <= fields; ++field)
                    into.append(m_query.rowText(field));
                ++next;
            });
        } catch (const Error &error) {
            // The rows read stay; the message waits until the view has
            // painted, which asked for them.
            into.truncate(into.rowCount());
            next = size_t(first) + size_t(into.rowCount());
            QTimer::singleShot(0, [text = error.text()] { ui::showStandardError(text); });
        }
        blankUpTo(end);
        return true;
    }

private:
    db::KeyedList m_list;
    QVariantList m_params;
    std::vector<qint64> m_keys;
    db::Query m_query;
};

// A list the database can summarise is shown without being read whole: its
// keys and the exact sums of sumColumns first, its rows by pages as the
// grid is painted. False (nothing read, the grid as it was) for a list that
// cannot be read so.
bool FillGridByKeys(db::Query &query, const QString &sql, const QVariantList &params, ui::StringGrid *grid,
                    std::span<const int> sumColumns, std::vector<Decimal> &sums)
{
    if (!query.connection())
        return false;
    std::optional<db::KeyedList> list = db::KeyedList::of(sql, query.connection()->engine());
    if (!list)
        return false;
    const int fields = list->fieldCount();
    // Grid column c shows field c - 1; the running number's column is not summed.
    const auto summed = [fields](int col) { return col - 1 >= 1 && col - 1 < fields; };
    std::vector<int> sumFields;
    for (const int col : sumColumns) {
        if (summed(col))
            sumFields.push_back(col - 1);
    }
    std::optional<db::KeyedList::Summary> summary;
    {
        BusyIndication busy(grid);
        summary = list->summarize(query, params, sumFields, [&busy] { busy.tick(); });
    }
    if (!summary)
        return false;
    size_t taken = 0;
    for (size_t k = 0; k < sumColumns.size(); ++k) {
        if (summed(sumColumns[k]))
            AddNumberText(sums[k], summary->sums[taken++]);
    }
    if (summary->keys.empty()) {
        ShowNoRows(grid);
        return true;
    }
    grid->setColCount(fields + 1);
    auto rows = std::make_shared<KeyedRows>(query.connection(), std::move(*list), params, std::move(summary->keys));
    grid->setRowSource(rows->rowCount(), 1, fields,
                       [rows](int first, int count, ui::GridRows &into) { return rows->read(first, count, into); });
    // The first page, which the grid paints at once: read now, so that the
    // columns fit it and a failure shows with the press.
    grid->cell(1, 1);
    FitGridColumns(grid);
    return true;
}

} // namespace

void FillGridByPages(std::shared_ptr<db::KeysetPages> pages, ui::StringGrid *grid)
{
    db::Query &first = pages->next();
    FillGridWith(first, grid, false, AsStored);
    if (first.recordCount() == 0 || pages->atEnd())
        return;
    grid->setMoreRows([pages, grid](ui::GridRows &rows) {
        bool more = false;
        ui::guarded([&] {
            db::Query &page = pages->next();
            const int before = rows.rowCount();
            AppendRecords(page, rows, before + 1, AsStored);
            more = !pages->atEnd();
            FitGridColumns(grid, before + 1);
        });
        return more;
    });
}

std::vector<Decimal> FillGridRowByRow(db::Query &query, const QString &sql, const QVariantList &params,
                                      ui::StringGrid *grid, std::span<const int> sumColumns)
{
    // Between slices of rows the window is painted.
    constexpr int kSliceRows = 1024;
    std::vector<Decimal> sums(sumColumns.size());
    if (FillGridByKeys(query, sql, params, grid, sumColumns, sums))
        return sums;
    BusyIndication busy(grid);
    std::optional<ui::GridRows> rows;
    int fields = 0;
    const auto eachRow = [&] {
        if (!rows) {
            // The statement has been accepted: the previous list goes now,
            // so that a whole history is never held twice.
            grid->setRowCount(1);
            fields = query.fieldCount();
            rows.emplace(fields);
        }
        const int number = rows->rowCount() + 1;
        rows->append(QString::number(number));
        for (int field = 1; field < fields; ++field)
            rows->append(query.rowText(field));
        for (size_t k = 0; k < sumColumns.size(); ++k) {
            const int field = sumColumns[k] - 1;
            if (field >= 1 && field < fields)
                AddNumberText(sums[k], query.rowText(field));
        }
        if (number % kSliceRows == 0)
            busy.tick();
    };
    int records = 0;
    try {
        records = query.executeRowByRow(sql, params, eachRow, [&busy] { busy.tick(); });
    } catch (...) {
        if (rows)
            ShowNoRows(grid);
        throw;
    }
    if (records == 0) {
        ShowNoRows(grid);
        return sums;
    }
    grid->setColCount(fields + 1);
    grid->setRows(std::move(*rows), 1);
    FitGridColumns(grid);
    return sums;
}

void FillGridWithTotalsRow(db::Query &query, const QString &sql, const QVariantList &params, ui::StringGrid *grid,
                           std::span<const int> sumColumns)
{
    const std::vector<Decimal> sums = FillGridRowByRow(query, sql, params, grid, sumColumns);
    AppendTotalsRow(grid, sumColumns, sums);
}

void FillGrid(db::Query &dataset, ui::StringGrid *grid, bool withHeader)
{
    FillGridWith(dataset, grid, withHeader, AsStored);
}

void FillGridBlankMinusOne(db::Query &dataset, ui::StringGrid *grid, bool withHeader)
{
    FillGridWith(dataset, grid, withHeader, MinusOneBlank);
}

} // namespace granary
