#pragma once

#include "granary/db/KeysetPages.h"
#include "granary/db/Query.h"
#include "granary/modkit/Decimal.h"
#include "granary/ui/StringGrid.h"

#include <memory>
#include <span>
#include <vector>

namespace granary {

// Copies an open result into a result grid.
//
// An empty result leaves the grid with row 0 and one blank data row; its
// column count and header texts stay as the form's set-up or the previous
// fill left them. Otherwise the grid gets one column more than the result has
// fields and one row per record below the header row. The first field (the
// "序号" of the list queries) is never shown: its column carries the running
// number 1..n instead, under that field's label. Column 0 is left as the
// form's set-up made it. withHeader writes the field labels, spelt as the
// query spells them, into row 0. The query stands past its last record after.
void FillGrid(db::Query &dataset, ui::StringGrid *grid, bool withHeader);

// FillGrid, except that a field whose text is exactly "-1" is written as the
// empty text ("-1.5" or " -1" stay as they are); the stored value is not
// touched. The money transfer screens fill their lists with it.
void FillGridBlankMinusOne(db::Query &dataset, ui::StringGrid *grid, bool withHeader);

// FillGrid without the header row for a list read a page at a time: the
// grid shows the first page and reads the next one as the operator scrolls
// to its end, the running number going on across pages. An error while
// reading a later page is shown as the standard error message and ends the
// list there. Throws DbError when the first page cannot be read; the grid is
// unchanged then.
void FillGridByPages(std::shared_ptr<db::KeysetPages> pages, ui::StringGrid *grid);

// Runs a select (RunSql's text and values) and fills the grid from it as
// FillGrid without the header row does, for a list that can reach over a
// whole history: the rows go from the database into the grid's compact rows
// as they come and are never held a second time, the cells of sumColumns
// (grid columns from 2 on) are summed exactly on the way, and the window
// shows that it is working while the read takes long. Returns the sums, in
// the order of sumColumns. The grid is unchanged when the statement fails;
// once its first row has come, the previous rows are gone (a failure while
// reading then leaves a blank row). The query is closed after.
std::vector<Decimal> FillGridRowByRow(db::Query &query, const QString &sql, const QVariantList &params,
                                      ui::StringGrid *grid, std::span<const int> sumColumns = {});

// FillGridRowByRow followed by the statistics grid's TotalsRow of
// sumColumns (AppendTotalsRow's row, from the sums taken on the way).
void FillGridWithTotalsRow(db::Query &query, const QString &sql, const QVariantList &params, ui::StringGrid *grid,
                           std::span<const int> sumColumns);

} // namespace granary
