/*
 * Builds small grids in memory and follows them through the three stages of a CSV export: the text
 * of a line, the encoded bytes, and the file on disk with the message shown to the operator. The
 * grids come from one helper, and their first column stands for a row header that must not reach
 * the output. A failed export has to throw, stay silent and leave the folder as it was, while a
 * successful one replaces the target and reports once.
 */
#include "TestDialogs.h"

#include "granary/modkit/ExportGridToCsv.h"
#include "granary/platform/Error.h"
#include "granary/platform/Gbk.h"
#include "granary/ui/StringGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace granary;

// The grid export as a spreadsheet reads it: every cell one field on one
// line, nothing run as a formula, and a target that is never half written.
class CsvExportTest : public QObject {
    Q_OBJECT

private:
    // The first row sets the column count, so no later row may be longer. value(0) yields an empty
    // list when there are no rows, which gives zero columns instead of an index out of range. The
    // caller owns the grid and lends out the plain pointer.
    static std::unique_ptr<ui::StringGrid> gridOf(const QList<QStringList> &rows)
    {
        auto grid = std::make_unique<ui::StringGrid>();
        grid->setColCount(int(rows.value(0).size()));
        grid->setRowCount(int(rows.size()));
        for (int row = 0; row < rows.size(); ++row) {
            for (int col = 0; col < rows[row].size(); ++col)
                grid->setCell(col, row, rows[row][col]);
        }
        return grid;
    }

    // A file that cannot be opened reads as empty, so this cannot tell a missing file from an
    // empty one; the missing-folder case therefore asks QFile::exists.
    static QByteArray readAll(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void fields_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << u"张三"_s << u"张三"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("comma") << u"张,三"_s << u"\"张,三\""_s;
        // A quote is doubled and the field wrapped in quotes: 王"五 becomes "王""五".
        QTest::newRow("quote") << u"王\"五"_s << u"\"王\"\"五\""_s;
        QTest::newRow("line feed") << u"a\nb"_s << u"\"a\nb\""_s;
        QTest::newRow("carriage return") << u"a\rb"_s << u"\"a\rb\""_s;
        // A leading =, +, -, @, tab or carriage return gets an apostrophe in front, so that a
        // spreadsheet takes the cell as text.
        QTest::newRow("formula") << u"=SUM(A1:A9)"_s << u"'=SUM(A1:A9)"_s;
        QTest::newRow("plus formula") << u"+A1"_s << u"'+A1"_s;
        QTest::newRow("at") << u"@cmd"_s << u"'@cmd"_s;
        QTest::newRow("tab formula") << u"\t=1+2"_s << u"'\t=1+2"_s;
        QTest::newRow("tab text") << u"\tcmd"_s << u"'\tcmd"_s;
        // The apostrophe is added before the quoting and so ends up inside the quotes.
        QTest::newRow("carriage return formula") << u"\r=A1"_s << u"\"'\r=A1\""_s;
        QTest::newRow("dash text") << u"-张"_s << u"'-张"_s;
        // A signed text that is a plain number is exempt; an apostrophe would stop the spreadsheet
        // from adding it up.
        QTest::newRow("negative number") << u"-35.4"_s << u"-35.4"_s;
        QTest::newRow("signed number") << u"+12"_s << u"+12"_s;
        QTest::newRow("formula with comma") << u"=A1,B1"_s << u"\"'=A1,B1\""_s;
        QTest::newRow("inner equals") << u"a=b"_s << u"a=b"_s;
    }

    void fields()
    {
        QFETCH(QString, cell);
        QFETCH(QString, field);
        // The "x" in column 0 must not show up in the line. The cell under test sits last, between
        // the comma after "1" and the comma that closes the line.
        auto grid = gridOf({{QString(), u"序号"_s, u"姓名"_s}, {u"x"_s, u"1"_s, cell}});
        QCOMPARE(CsvLine(grid.get(), 0), u"序号,姓名,\r\n"_s);
        QCOMPARE(CsvLine(grid.get(), 1), u"1,"_s + field + u",\r\n"_s);
    }

    void bytesAreGbkWithoutMark()
    {
        // "€" is not in GBK (code page 936 keeps only its 0x80 byte in some
        // tables; iconv's GBK has none).
        auto grid = gridOf({{QString(), u"序号"_s, u"姓名"_s}, {QString(), u"1"_s, u"李四😀"_s}});
        // The emoji is two UTF-16 units but must become a single question mark.
        const QByteArray bytes = CsvBytes(grid.get());
        QCOMPARE(bytes, gbk::encode(u"序号,姓名,\r\n1,李四?,\r\n"_s));
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(bytes.left(4), QByteArray("\xD0\xF2\xBA\xC5")); // 序号 in GBK
    }

    void failedWriteKeepsTheTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only file") << u"old.csv"_s << true;
        QTest::newRow("missing folder") << u"gone/new.csv"_s << false;
    }

    void failedWriteKeepsTheTarget()
    {
        QFETCH(QString, target);
        QFETCH(bool, readOnly);
        QTemporaryDir folder;
        const QString fileName = folder.filePath(target);
        if (readOnly) {
            QFile old(fileName);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents\r\n");
            old.close();
            QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        test::RecordingResponder dialogs;
        auto grid = gridOf({{QString(), u"序号"_s}, {QString(), u"1"_s}});
        QVERIFY_THROWS_EXCEPTION(IoError, ExportGridToCsv(grid.get(), fileName));
        QVERIFY(dialogs.messages().isEmpty());
        // The one file allowed in the read-only case is the old target itself. Hidden files are
        // counted too, as a temporary file may have a dotted name.
        if (readOnly)
            QCOMPARE(readAll(fileName), QByteArray("old contents\r\n"));
        else
            QVERIFY(!QFile::exists(fileName));
        // No temporary file is left beside the target.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), readOnly ? 1 : 0);
    }

    void overwritesAnExistingFile()
    {
        QTemporaryDir folder;
        const QString fileName = folder.filePath(u"发款明细表.csv"_s);
        QFile old(fileName);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content is far longer than the 11 bytes that replace it, so a write that did not
        // cut the file would leave a tail of x.
        old.write(QByteArray(1000, 'x'));
        old.close();
        test::RecordingResponder dialogs;
        auto grid = gridOf({{QString(), u"序号"_s}, {QString(), u"1"_s}});
        ExportGridToCsv(grid.get(), fileName);
        QCOMPARE(readAll(fileName), QByteArray("\xD0\xF2\xBA\xC5,\r\n1,\r\n"));
        QCOMPARE(dialogs.texts(), QStringList{u"数据导出成功！"_s});
    }
};

QTEST_MAIN(CsvExportTest)
#include "CsvExportTest.moc"
