#pragma once

#include "granary/ui/StringGrid.h"

#include <QByteArray>
#include <QString>

namespace granary {

// One grid line of the comma-separated export: the cells from column 1 on,
// each followed by ",", then CR LF. A cell holding a comma, a double quote,
// a CR or an LF is quoted with its inner quotes doubled, so that it stays
// one field on one line in a spreadsheet; a cell that starts with "=", "+",
// "-", "@", a tab or a CR and is not a number gets a leading apostrophe, so
// that a spreadsheet shows it instead of running it as a formula.
QString CsvLine(const ui::StringGrid *grid, int row);

// Every row of the grid, the header row 0 included, as the file's bytes: GBK
// without a byte-order mark, a character that GBK lacks as "?".
QByteArray CsvBytes(const ui::StringGrid *grid);

// Writes the grid to the file (an existing one is overwritten without a
// question) and shows "数据导出成功！". The bytes go to a temporary file
// beside the target, which replaces the target only once all of them are
// written: a file that cannot be written (missing folder, read-only file,
// full disk) throws IoError, shows no notice and leaves an existing file as
// it was.
void ExportGridToCsv(const ui::StringGrid *grid, const QString &fileName);

} // namespace granary
