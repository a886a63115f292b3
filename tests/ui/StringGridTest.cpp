#include "granary/ui/StringGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using granary::ui::GridRows;
using granary::ui::StringGrid;

namespace {

// Every cell named after its place, "c,r"; row 0 "Hc".
void fillByPlace(StringGrid &grid)
{
    for (int col = 0; col < grid.colCount(); ++col) {
        grid.setCell(col, 0, u"H" + QString::number(col));
        for (int row = 1; row < grid.rowCount(); ++row)
            grid.setCell(col, row, QString::number(col) + u',' + QString::number(row));
    }
}

QString placeText(int col, int row)
{
    if (row == 0)
        return u"H" + QString::number(col);
    return QString::number(col) + u',' + QString::number(row);
}

QPoint centreOf(const StringGrid &grid, int col, int row)
{
    return grid.visualRect(grid.model()->index(row - 1, col)).center();
}

QList<int> selectedGridRows(const StringGrid &grid)
{
    QList<int> rows;
    for (const QModelIndex &index : grid.selectionModel()->selectedRows())
        rows.append(index.row() + 1);
    return rows;
}

} // namespace

class StringGridTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newGridIsBlank();
    void cellsAreAddressedColumnThenRow();
    void outsideCellsReadEmptyAndIgnoreWrites_data();
    void outsideCellsReadEmptyAndIgnoreWrites();
    void resizingKeepsCellsThatStillFit_data();
    void resizingKeepsCellsThatStillFit();
    void widthsAndHeights_data();
    void widthsAndHeights();

    void rowFollowsCurrentCell();
    void clickPicksWholeRow_data();
    void clickPicksWholeRow();
    void clicksOutsideDataCellsPickNothing();
    void keyboardMovePicksRow();
    void doubleClickAndNoEditing();
    void handlerMayRefillGrid();
    void filledRowsAndWrittenCells();
    void refillKeepsThePickedRow();
    void rowSourceReadsPagesAsNeeded();
    void rowSourceThatCannotReadNow();
    void gridRowsKeepEveryKindOfText_data();
    void gridRowsKeepEveryKindOfText();

private:
    void showGrid(StringGrid &grid);
};

void StringGridTest::showGrid(StringGrid &grid)
{
    grid.resize(520, 260);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

void StringGridTest::newGridIsBlank()
{
    StringGrid grid;
    QCOMPARE(grid.colCount(), 5);
    QCOMPARE(grid.rowCount(), 5);
    QCOMPARE(grid.row(), -1);
    for (int col = 0; col < grid.colCount(); ++col) {
        // A header without a label shows nothing, not the column number.
        QCOMPARE(grid.model()->headerData(col, Qt::Horizontal).toString(), QString());
        for (int row = 0; row < grid.rowCount(); ++row)
            QCOMPARE(grid.cell(col, row), QString());
    }
    QVERIFY(grid.colWidth(0) < grid.colWidth(1));
    QVERIFY(grid.verticalHeader()->isHidden());
}

void StringGridTest::cellsAreAddressedColumnThenRow()
{
    StringGrid grid;
    grid.setColCount(4);
    grid.setRowCount(3);
    grid.setCell(1, 0, QStringLiteral("序号"));
    grid.setCell(2, 0, QStringLiteral("姓名"));
    grid.setCell(1, 1, QStringLiteral("1"));
    grid.setCell(2, 1, QStringLiteral("张三"));
    grid.setCell(3, 2, QStringLiteral("0601-002"));

    QCOMPARE(grid.cell(2, 1), QStringLiteral("张三"));
    QCOMPARE(grid.cell(1, 2), QString());
    QCOMPARE(grid.cell(3, 2), QStringLiteral("0601-002"));
    // Row 0 is the header the operator sees; data row r is the r-th line below it.
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("序号"));
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    QCOMPARE(grid.model()->index(0, 2).data().toString(), QStringLiteral("张三"));
    QCOMPARE(grid.model()->index(1, 3).data().toString(), QStringLiteral("0601-002"));
    QCOMPARE(grid.model()->rowCount(), 2);
}

void StringGridTest::outsideCellsReadEmptyAndIgnoreWrites_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");

    QTest::newRow("column past the end") << 3 << 1;
    QTest::newRow("row past the end") << 1 << 3;
    QTest::newRow("negative column") << -1 << 1;
    QTest::newRow("negative row") << 1 << -1;
}

void StringGridTest::outsideCellsReadEmptyAndIgnoreWrites()
{
    QFETCH(int, col);
    QFETCH(int, row);

    StringGrid grid;
    grid.setColCount(3);
    grid.setRowCount(3);
    fillByPlace(grid);

    grid.setCell(col, row, QStringLiteral("越界"));
    QCOMPARE(grid.cell(col, row), QString());
    QCOMPARE(grid.colCount(), 3);
    QCOMPARE(grid.rowCount(), 3);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            QCOMPARE(grid.cell(c, r), placeText(c, r));
    }
}

void StringGridTest::resizingKeepsCellsThatStillFit_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("expectCols");
    QTest::addColumn<int>("expectRows");

    QTest::newRow("grow both") << 6 << 7 << 6 << 7;
    QTest::newRow("empty result: two rows, columns stay") << 4 << 2 << 4 << 2;
    QTest::newRow("shrink both") << 2 << 3 << 2 << 3;
    QTest::newRow("header row only") << 4 << 1 << 4 << 1;
    QTest::newRow("no rows at all keeps the header") << 4 << 0 << 4 << 1;
    QTest::newRow("no columns keeps one") << 0 << 4 << 1 << 4;
}

void StringGridTest::resizingKeepsCellsThatStillFit()
{
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, expectCols);
    QFETCH(int, expectRows);

    StringGrid grid;
    grid.setColCount(4);
    grid.setRowCount(4);
    fillByPlace(grid);

    grid.setColCount(cols);
    grid.setRowCount(rows);
    QCOMPARE(grid.colCount(), expectCols);
    QCOMPARE(grid.rowCount(), expectRows);
    for (int col = 0; col < expectCols; ++col) {
        for (int row = 0; row < expectRows; ++row) {
            const bool kept = col < 4 && row < 4;
            QCOMPARE(grid.cell(col, row), kept ? placeText(col, row) : QString());
        }
    }
    // Cells dropped by a shrink do not come back when the grid grows again.
    grid.setColCount(5);
    grid.setRowCount(5);
    for (int col = 0; col < 5; ++col) {
        for (int row = 0; row < 5; ++row) {
            const bool kept = col < std::min(expectCols, 4) && row < std::min(expectRows, 4);
            QCOMPARE(grid.cell(col, row), kept ? placeText(col, row) : QString());
        }
        if (col >= expectCols)
            QCOMPARE(grid.model()->headerData(col, Qt::Horizontal).toString(), QString());
    }
}

void StringGridTest::widthsAndHeights_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");

    QTest::newRow("the narrow first column of the screens") << 5 << 5;
    QTest::newRow("hidden") << 0 << 0;
    QTest::newRow("negative counts as hidden") << -1 << 0;
    QTest::newRow("wide") << 260 << 260;
}

void StringGridTest::widthsAndHeights()
{
    QFETCH(int, width);
    QFETCH(int, expected);

    StringGrid grid;
    grid.setColWidth(0, width);
    grid.setColWidth(2, width);
    QCOMPARE(grid.colWidth(0), expected);
    QCOMPARE(grid.colWidth(2), expected);

    grid.setDefaultRowHeight(30);
    grid.setRowCount(8);
    QCOMPARE(grid.rowHeight(0), 30);
    QCOMPARE(grid.rowHeight(6), 30);
}

void StringGridTest::rowFollowsCurrentCell()
{
    StringGrid grid;
    grid.setRowCount(4);
    fillByPlace(grid);
    QSignalSpy clicked(&grid, &StringGrid::cellClicked);
    QSignalSpy rowChanged(&grid, &StringGrid::currentRowChanged);

    grid.setRow(2);
    QCOMPARE(grid.row(), 2);
    QCOMPARE(selectedGridRows(grid), QList<int>{2});
    QCOMPARE(rowChanged.size(), 1);
    QCOMPARE(rowChanged.last().at(0).toInt(), 2);

    grid.setRow(3);
    QCOMPARE(grid.row(), 3);
    QCOMPARE(selectedGridRows(grid), QList<int>{3});

    // The header row and rows past the end select nothing.
    grid.setRow(0);
    QCOMPARE(grid.row(), -1);
    QVERIFY(selectedGridRows(grid).isEmpty());
    grid.setRow(3);
    grid.setRow(4);
    QCOMPARE(grid.row(), -1);

    // Setting the row from code is not the operator picking it.
    QCOMPARE(clicked.size(), 0);
    QCOMPARE(rowChanged.last().at(0).toInt(), -1);
}

void StringGridTest::clickPicksWholeRow_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");

    QTest::newRow("first data row, narrow column") << 0 << 1;
    QTest::newRow("middle cell") << 2 << 3;
    QTest::newRow("last row, last column") << 4 << 5;
}

void StringGridTest::clickPicksWholeRow()
{
    QFETCH(int, col);
    QFETCH(int, row);

    StringGrid grid;
    grid.setRowCount(6);
    fillByPlace(grid);
    showGrid(grid);
    QSignalSpy clicked(&grid, &StringGrid::cellClicked);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, col, row));

    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), col);
    QCOMPARE(clicked.first().at(1).toInt(), row);
    QCOMPARE(grid.row(), row);
    QCOMPARE(selectedGridRows(grid), QList<int>{row});
    QCOMPARE(grid.cell(col, grid.row()), placeText(col, row));

    // Clicking the picked row again tells the screen again.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, col, row));
    QCOMPARE(clicked.size(), 2);
}

void StringGridTest::clicksOutsideDataCellsPickNothing()
{
    StringGrid grid;
    grid.setRowCount(3);
    fillByPlace(grid);
    showGrid(grid);
    grid.setRow(1);
    QSignalSpy clicked(&grid, &StringGrid::cellClicked);

    // The header row.
    const QHeaderView *header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    // The empty space below the last row.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(30, grid.viewport()->height() - 5));
    // Another button than the left one.
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centreOf(grid, 2, 2));

    QCOMPARE(clicked.size(), 0);
    QCOMPARE(grid.row(), 1);
    QCOMPARE(selectedGridRows(grid), QList<int>{1});

    // Ctrl+click on the picked row keeps it picked and shown.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(grid, 2, 1));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(grid.row(), 1);
    QCOMPARE(selectedGridRows(grid), QList<int>{1});
}

void StringGridTest::keyboardMovePicksRow()
{
    StringGrid grid;
    grid.setRowCount(4);
    fillByPlace(grid);
    showGrid(grid);
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 1, 1));
    QSignalSpy clicked(&grid, &StringGrid::cellClicked);

    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.row(), 2);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.last().at(1).toInt(), 2);
    QCOMPARE(selectedGridRows(grid), QList<int>{2});

    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.row(), 3);
    QCOMPARE(clicked.last().at(1).toInt(), 3);

    // At the last row a further Down moves nothing and tells nothing.
    const qsizetype before = clicked.size();
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(clicked.size(), before);
}

void StringGridTest::doubleClickAndNoEditing()
{
    StringGrid grid;
    grid.setRowCount(3);
    fillByPlace(grid);
    showGrid(grid);
    QSignalSpy doubleClicked(&grid, &StringGrid::cellDoubleClicked);

    // The window system sends the first click, then the double click.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 3, 2));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 3, 2));
    QCOMPARE(doubleClicked.size(), 1);
    QCOMPARE(doubleClicked.first().at(0).toInt(), 3);
    QCOMPARE(doubleClicked.first().at(1).toInt(), 2);

    // The cells are read-only: no editor opens, typing changes nothing.
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(&grid, QStringLiteral("x"));
    QVERIFY(!grid.viewport()->findChild<QLineEdit *>());
    QCOMPARE(grid.cell(3, 2), placeText(3, 2));
}

// Screens refill their grid from a click handler (a refresh after a pick).
void StringGridTest::handlerMayRefillGrid()
{
    StringGrid grid;
    grid.setRowCount(6);
    fillByPlace(grid);
    showGrid(grid);
    QStringList picked;
    QObject::connect(&grid, &StringGrid::cellClicked, &grid, [&](int col, int row) {
        picked << grid.cell(col, row);
        grid.setRowCount(2);
        grid.setCell(1, 1, QStringLiteral("刷新后"));
    });

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 1, 5));
    QCOMPARE(picked, QStringList{placeText(1, 5)});
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("刷新后"));

    grid.setRowCount(6);
    fillByPlace(grid);
    grid.setFocus();
    grid.setRow(4);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(picked.size(), 2);
    QVERIFY2(picked.last().endsWith(u",5"), qPrintable(picked.last()));
    QCOMPARE(grid.rowCount(), 2);
}

// A fill's rows as the screens see them: each cell where it was put, the
// cells the program writes afterwards on top (a corrected cell, the totals
// row appended below), and what a shrink dropped stays dropped.
void StringGridTest::filledRowsAndWrittenCells()
{
    StringGrid grid;
    grid.setColCount(4);
    grid.setRowCount(3);
    grid.setCell(0, 1, QStringLiteral("固定"));
    grid.setCell(2, 2, QStringLiteral("旧"));

    // Rows long enough to go past the first block of texts, and empty cells.
    GridRows rows(3);
    const int count = 3000;
    const QString wide(2000, u'宽');
    for (int row = 1; row <= count; ++row) {
        rows.append(QString::number(row));
        rows.append(row % 7 == 0 ? QString() : QString(u"张" + QString::number(row)));
        rows.append(row % 500 == 0 ? wide : QStringLiteral("0.5"));
    }
    grid.setRows(std::move(rows), 1);

    QCOMPARE(grid.rowCount(), count + 1);
    QCOMPARE(grid.colCount(), 4);
    for (int row : {1, 7, 499, 500, 1000, 2999, count}) {
        QCOMPARE(grid.cell(1, row), QString::number(row));
        QCOMPARE(grid.cell(2, row), row % 7 == 0 ? QString() : u"张" + QString::number(row));
        QCOMPARE(grid.cell(3, row), row % 500 == 0 ? wide : QStringLiteral("0.5"));
        QCOMPARE(grid.model()->index(row - 1, 1).data().toString(), QString::number(row));
    }
    QCOMPARE(grid.cell(0, 1), QStringLiteral("固定")); // the fill's columns only
    QCOMPARE(grid.cell(2, 2), u"张2");                 // a written cell gives way to the fill
    QCOMPARE(grid.cell(4, 1), QString());

    grid.setCell(3, 2, QStringLiteral("改"));
    grid.setRowCount(grid.rowCount() + 1);
    const int totals = grid.rowCount() - 1;
    grid.setCell(1, totals, QStringLiteral("合计"));
    grid.setCell(3, totals, QStringLiteral("1500"));
    QCOMPARE(grid.cell(3, 2), QStringLiteral("改"));
    QCOMPARE(grid.cell(1, totals), QStringLiteral("合计"));
    QCOMPARE(grid.cell(2, totals), QString());
    QCOMPARE(grid.cell(3, totals), QStringLiteral("1500"));

    grid.setRowCount(3);
    grid.setColCount(3);
    grid.setRowCount(10);
    grid.setColCount(4);
    QCOMPARE(grid.cell(2, 2), u"张2");
    for (int row : {3, 9})
        QCOMPARE(grid.cell(1, row), QString());
    QCOMPARE(grid.cell(3, 1), QString());
}

// A list read again after a submit keeps the row the operator stands on,
// as long as the list still has it.
void StringGridTest::refillKeepsThePickedRow()
{
    StringGrid grid;
    grid.setColCount(3);
    const auto fill = [&grid](int count) {
        GridRows rows(2);
        for (int row = 1; row <= count; ++row) {
            rows.append(QString::number(row));
            rows.append(QString(u"行" + QString::number(row)));
        }
        grid.setRows(std::move(rows), 1);
    };
    fill(5);
    grid.setRow(3);
    fill(4);
    QCOMPARE(grid.row(), 3);
    QCOMPARE(selectedGridRows(grid), QList<int>{3});
    QCOMPARE(grid.cell(2, grid.row()), u"行3");
}

// A list of a whole history read as it is shown: a page when one of its
// cells is first wanted, a few pages held, the others read again; cells
// written on top (the totals row below) and the row count's changes as for
// a fill.
void StringGridTest::rowSourceReadsPagesAsNeeded()
{
    constexpr int kRows = 40 * StringGrid::kSourcePageRows + 7;
    StringGrid grid;
    grid.setColCount(4);
    grid.setCell(0, 1, QStringLiteral("固定"));
    QList<int> reads;
    const auto text = [](int row, int col) { return u"%1:%2"_s.arg(row).arg(col); };
    grid.setRowSource(kRows, 1, 2, [&](int first, int count, GridRows &into) {
        reads.append(first);
        // One row short: the grid makes up the rest as blank rows.
        for (int row = first; row < first + count - 1; ++row) {
            into.append(text(row, 0));
            into.append(text(row, 1));
        }
        return true;
    });
    QCOMPARE(grid.rowCount(), kRows + 1);
    QVERIFY(reads.isEmpty());

    QCOMPARE(grid.cell(1, 1), text(0, 0));
    QCOMPARE(grid.cell(2, 999), text(998, 1));
    QCOMPARE(grid.cell(1, 1000), QString()); // the reader's missing row
    QCOMPARE(grid.cell(3, 5), QString());    // beyond the source's columns
    QCOMPARE(grid.cell(0, 1), QStringLiteral("固定"));
    QCOMPARE(reads, QList<int>{0});
    QCOMPARE(grid.model()->index(kRows - 2, 1).data().toString(), text(kRows - 2, 0));
    QCOMPARE(grid.cell(2, kRows), QString()); // the last page's row the reader left out
    QCOMPARE(reads.size(), 2);

    // A pass over every row holds only a few pages: the first is read again.
    for (int row = 1; row <= kRows; row += StringGrid::kSourcePageRows)
        grid.cell(1, row);
    const qsizetype afterPass = reads.size();
    QCOMPARE(grid.cell(1, 1), text(0, 0));
    QCOMPARE(reads.size(), afterPass + 1);
    int pageFirstRow = 0, firstCol = 0, endCol = 0;
    QVERIFY(grid.sourceRows(1, pageFirstRow, firstCol, endCol));
    QCOMPARE(pageFirstRow, 1);
    QCOMPARE(firstCol, 1);
    QCOMPARE(endCol, 3);
    QVERIFY(!grid.sourceRows(5 * StringGrid::kSourcePageRows + 1, pageFirstRow, firstCol, endCol));

    // The totals row below, a corrected cell, then a shorter list.
    grid.setRowCount(grid.rowCount() + 1);
    grid.setCell(1, kRows + 1, QStringLiteral("合计"));
    grid.setCell(2, 2, QStringLiteral("改"));
    QCOMPARE(grid.cell(1, kRows + 1), QStringLiteral("合计"));
    QCOMPARE(grid.cell(2, 2), QStringLiteral("改"));
    QCOMPARE(grid.cell(1, 2), text(1, 0));
    grid.setRowCount(11);
    QCOMPARE(grid.cell(1, 9), text(8, 0));
    QCOMPARE(grid.cell(1, 11), QString());
    grid.setRowCount(20);
    QCOMPARE(grid.cell(1, 15), QString());

    // A fill ends the source.
    GridRows rows(1);
    rows.append(u"新"_s);
    grid.setRows(std::move(rows), 1);
    const qsizetype beforeFill = reads.size();
    QCOMPARE(grid.cell(1, 1), u"新"_s);
    QCOMPARE(grid.cell(2, 1), QString());
    QCOMPARE(reads.size(), beforeFill);
}

// While the database is busy with another read, the rows are blank and are
// asked for again a moment later; then they show.
void StringGridTest::rowSourceThatCannotReadNow()
{
    StringGrid grid;
    grid.setColCount(2);
    bool canRead = false;
    int asked = 0;
    grid.setRowSource(3, 1, 1, [&](int first, int count, GridRows &into) {
        ++asked;
        if (!canRead)
            return false;
        for (int row = first; row < first + count; ++row)
            into.append(QString::number(row + 1));
        return true;
    });
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    QCOMPARE(grid.cell(1, 2), QString());
    QCOMPARE(grid.cell(1, 3), QString());
    QCOMPARE(asked, 2);
    canRead = true;
    QVERIFY(changed.wait(2000));
    QCOMPARE(changed.size(), 1); // one call back for the whole grid
    QCOMPARE(grid.cell(1, 2), u"2"_s);
    QCOMPARE(grid.cell(1, 3), u"3"_s);
    QCOMPARE(asked, 3);
}

// Cells are kept one byte a character when they can be, with short offsets
// when their row is short: every kind of row must read back exactly, alone and
// mixed with the others, across blocks, and after a cut.
void StringGridTest::gridRowsKeepEveryKindOfText_data()
{
    struct Case {
        const char *name;
        QStringList row; // one row's cells; the rows alternate with an ASCII row
        int rows;
    };
    const QString high = QString::fromUtf16(u"caf\u00e9 \u00ff\u00a0");
    const QString pastLatin1 = QString::fromUtf16(u"x\u0100");
    const Case cases[] = {
        {"ascii", {u"1"_s, u"2025-06-01 08:00:00"_s, u"0601-001"_s, u"4800.5"_s}, 500},
        {"latin-1 above ascii", {high, QString(), u"\u00e0"_s, u"9"_s}, 500},
        {"first character past latin-1", {u"1"_s, pastLatin1, QString(), u"2"_s}, 500},
        {"chinese", {u"1"_s, u"张三"_s, QString(), u"卖粮人"_s}, 500},
        {"empty row", {QString(), QString(), QString(), QString()}, 500},
        {"chinese after odd latin-1", {u"abc"_s, u"张"_s, u"d\u00e9"_s, u"宽宽"_s}, 500},
        {"ascii row past 32K bytes", {QString(40000, u'7'), u"a"_s, QString(), u"b"_s}, 3},
        {"chinese row past 32K bytes", {u"1"_s, QString(16400, u'宽'), QString(30000, u'x'), u"2"_s}, 3},
        {"row of 32K - 1 bytes", {QString(0x7FFE, u'a'), QString(), QString(), QString()}, 3},
        {"rows over several blocks", {QString(3000, u'n'), QString(1000, u'宽'), u"1"_s, u"2"_s}, 4000},
    };
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("rows");
    for (const Case &c : cases)
        QTest::addRow("%s", c.name) << c.row << c.rows;
}

void StringGridTest::gridRowsKeepEveryKindOfText()
{
    QFETCH(QStringList, row);
    QFETCH(int, rows);
    const int cols = int(row.size());
    const auto expected = [&](int r, int col) {
        return r % 2 == 0 ? row[col] + QString::number(r) : QString::number(r * cols + col);
    };
    GridRows grid(cols);
    const auto fill = [&](int from, int to) {
        for (int r = from; r < to; ++r)
            for (int col = 0; col < cols; ++col)
                grid.append(expected(r, col));
    };
    const auto check = [&](int count) {
        QCOMPARE(grid.rowCount(), count);
        int seen = 0;
        bool same = true;
        grid.forEachCell(0, [&](int r, int col, QAnyStringView text) {
            same = same && text.toString() == expected(r, col) && grid.cell(r, col) == text;
            ++seen;
        });
        QVERIFY(same);
        QCOMPARE(seen, count * cols);
        QCOMPARE(grid.cell(count, 0).toString(), QString());
    };

    fill(0, rows);
    grid.append(u"not a whole row"_s);
    check(rows);

    // A cut in the middle drops the half row too; rows written after it
    // read back in place of the dropped ones.
    grid.truncate(rows / 2 + 1);
    check(rows / 2 + 1);
    fill(rows / 2 + 1, rows);
    check(rows);
    grid.truncate(0);
    check(0);
    fill(0, 3);
    check(3);
}

QTEST_MAIN(StringGridTest)
#include "StringGridTest.moc"
