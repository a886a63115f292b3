#include "granary/modkit/FillGrid.h"

#include "granary/modkit/BusyIndication.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/ui/Dialogs.h"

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
    BusyIndication busy(grid);
    std::optional<ui::GridRows> rows;
    int fields = 0;
    std::vector<Decimal> sums(sumColumns.size());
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
        records = query.executeRowByRow(sql, params, eachRow);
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

void FillGridWithTotalsRow(db::Query &query, const QString &sql, const QVariantList &params,
                           ui::StringGrid *grid, std::span<const int> sumColumns)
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
