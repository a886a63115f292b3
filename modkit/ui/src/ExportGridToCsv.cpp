/*
 * Writes a grid as GBK-encoded CSV: cells are escaped, joined into lines and encoded in memory
 * before the target is touched. The bytes then replace the file in one step; file failures leave
 * as IoError, and the success message comes only after the commit.
 */
#include "granary/modkit/ExportGridToCsv.h"

#include "granary/modkit/Decimal.h"
#include "granary/modkit/MessageBox.h"
#include "granary/platform/Error.h"
#include "granary/platform/Gbk.h"

#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace granary {

namespace {

QString CsvField(QString text)
{
    // The first characters by which a spreadsheet may take a cell for a formula.
    static constexpr QStringView formulaStarts = u"=+-@\t\r";
    if (!text.isEmpty() && formulaStarts.contains(text.front()) && !IsNumberText(text))
        text.prepend(u'\'');
    // Quoting follows the apostrophe, which so lands inside the quotes: =A,"B" becomes
    // "'=A,""B""".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n'))
        text = u'"' + text.replace(u'"', u"\"\""_s) + u'"';
    return text;
}

[[noreturn]] void WriteFailed(const QString &fileName, const QString &reason)
{
    throw IoError(u"无法写入文件“%1”：%2"_s.arg(fileName, reason));
}

} // namespace

QString CsvLine(const ui::StringGrid *grid, int row)
{
    QString line;
    // Column 0 is left out. Every field is followed by a comma, the last one too, so cells a and b
    // give a,b, and the line end.
    for (int col = 1; col < grid->colCount(); ++col)
        line += CsvField(grid->cell(col, row)) + u',';
    return line + u"\r\n"_s;
}

QByteArray CsvBytes(const ui::StringGrid *grid)
{
    QString text;
    for (int row = 0; row < grid->rowCount(); ++row)
        text += CsvLine(grid, row);
    return gbk::encode(text);
}

void ExportGridToCsv(const ui::StringGrid *grid, const QString &fileName)
{
    const QByteArray bytes = CsvBytes(grid);

    // A file marked read-only stays as it is, whoever runs the program
    // (replacing it by a rename would otherwise go through).
    const QFileInfo target(fileName);
    if (target.exists() && (target.isDir() || !(target.permissions() & QFileDevice::WriteOwner)))
        WriteFailed(fileName, u"文件是只读的"_s);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        WriteFailed(fileName, file.errorString());
    // A short write counts as a failure. The data has gone to a temporary file so far, so
    // cancelling leaves an existing target as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        WriteFailed(fileName, reason);
    }
    if (!file.commit())
        WriteFailed(fileName, file.errorString());

    ShowMessageBox(u"数据导出成功！"_s, ui::kFlagsOk);
}

} // namespace granary
