#include "granary/modkit/FillGrid.h"

#include "granary/modkit/ScreenParts.h"
#include "granary/ui/Dialogs.h"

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

void FillGridWith(db::Query &dataset, ui::StringGrid *grid, bool withHeader, QString (*cellText)(const QString &))
{
    const int records = dataset.recordCount();
    const int fields = dataset.fieldCount();

    if (records == 0) {
        grid->setRowCount(2);
        for (int col = 0; col < grid->colCount(); ++col)
            grid->setCell(col, 1, QString());
        FitGridColumns(grid);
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

void FillGrid(db::Query &dataset, ui::StringGrid *grid, bool withHeader)
{
    FillGridWith(dataset, grid, withHeader, AsStored);
}

void FillGridBlankMinusOne(db::Query &dataset, ui::StringGrid *grid, bool withHeader)
{
    FillGridWith(dataset, grid, withHeader, MinusOneBlank);
}

} // namespace granary
