#include "DatabaseTest.h"
#include "GridRows.h"

#include "granary/db/KeysetPages.h"
#include "granary/db/Query.h"
#include "granary/modkit/ExportGridToCsv.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/StringGrid.h"

#include <QHeaderView>
#include <QTest>

#include <functional>

#include <memory>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// A result of known rows on every engine, selecting the columns from rows of
// (序号, 姓名, 金额); the 序号 values must never show.
QString people(int count, const QString &columns = u"序号, 姓名, 金额"_s)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows.append(u"select %1 as 序号, '人%2' as 姓名, %3 as 金额"_s.arg(90 + i).arg(i + 1).arg((i + 1) * 100));
    return u"select "_s + columns + u" from ("_s + rows.join(u" union all "_s) + u") t order by 序号"_s;
}

// The state a form's set-up leaves: fixed columns, header texts and a marker
// in column 0 that a fill must not touch.
void setUpLikeAForm(ui::StringGrid &grid)
{
    grid.setColCount(4);
    grid.setRowCount(3);
    const QStringList headers{u""_s, u"序"_s, u"姓名"_s, u"金额"_s};
    for (int col = 0; col < headers.size(); ++col)
        grid.setCell(col, 0, headers[col]);
    for (int row = 1; row < 3; ++row) {
        grid.setCell(0, row, u"▶"_s);
        for (int col = 1; col < 4; ++col)
            grid.setCell(col, row, u"old"_s);
    }
}

// Rows of (序号, ID, 文本) with the texts in order, as a table for a select
// or a paged read.
QString texts(const QStringList &values)
{
    QStringList rows;
    for (int i = 0; i < values.size(); ++i)
        rows.append(u"select %1 as 序号, %1 as ID, '%2' as 文本"_s.arg(i + 1).arg(values[i]));
    return u"("_s + rows.join(u" union all "_s) + u") t"_s;
}

// The cell is drawn whole in its column: the width the view itself asks
// for the cell's text fits.
bool shownWhole(const ui::StringGrid &grid, int col, int row)
{
    const QModelIndex index = grid.model()->index(row - 1, col);
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.font = grid.font();
    option.fontMetrics = grid.fontMetrics();
    const int gridLine = grid.showGrid() ? 1 : 0;
    return grid.itemDelegate()->sizeHint(option, index).width() + gridLine <= grid.colWidth(col);
}

const QString kLongName = u"城东粮食储备库有限责任公司第二分公司东区仓"_s; // 21 characters
const QString kShortName = u"欧阳慕容诸葛司马长风"_s;                      // 10 characters

const QString kCreateList =
    u"create table t_list (ID integer primary key, 序号 integer, 姓名 text, 金额 numeric, 重量 numeric)"_s;

// A list table of `rows` rows (ID 1..rows), amounts with binary tails on
// SQLite, negative amounts and empty ones among them.
void createList(db::Query &query, int rows)
{
    RunSql(query, kCreateList);
    RunSql(query, u"with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                  u"insert into t_list select i, i, '人' || i, "
                  u"case when i % 13 = 0 then null when i % 11 = 0 then -(i * 0.3) else (i % 97) * 1.1 + 0.07 end, "
                  u"30000.5 + i % 977 from n"_s.arg(rows));
}

// The list statement the tests fill from: a condition with "or", so that
// the range of keys must not bind to its last part.
const QString kListSql = u"select 序号, 姓名, 金额, 重量, ID from t_list where ID <= ? or 姓名 = ? order by ID"_s;
constexpr int kListSums[] = {3, 4};

// The cells of one grid column, rows 1 to rows.
QStringList columnCells(const ui::StringGrid &grid, int col, int rows)
{
    QStringList cells;
    for (int row = 1; row <= rows; ++row)
        cells << grid.cell(col, row);
    return cells;
}

} // namespace

class FillGridTest;
// How a case hands the grid its cells.
using GridFill = std::function<void(FillGridTest &, ui::StringGrid &)>;
Q_DECLARE_METATYPE(GridFill)

class FillGridTest : public QueryTestBase {
    Q_OBJECT

private:
    db::Query &run(const QString &sql)
    {
        RunSql(*m_query, sql, {}, true);
        return *m_query;
    }

private Q_SLOTS:
    void fillsRunningNumbersInPlaceOfTheFirstField_data()
    {
        QTest::addColumn<bool>("withHeader");
        QTest::newRow("with header") << true;
        QTest::newRow("without header") << false;
    }

    void fillsRunningNumbersInPlaceOfTheFirstField()
    {
        QFETCH(bool, withHeader);

        ui::StringGrid grid;
        setUpLikeAForm(grid);
        FillGrid(run(people(3)), &grid, withHeader);

        const QStringList header = withHeader ? QStringList{u""_s, u"序号"_s, u"姓名"_s, u"金额"_s}
                                              : QStringList{u""_s, u"序"_s, u"姓名"_s, u"金额"_s};
        QCOMPARE(gridRows(grid), (QList<QStringList>{
                                     header,
                                     {u"▶"_s, u"1"_s, u"人1"_s, u"100"_s},
                                     {u"▶"_s, u"2"_s, u"人2"_s, u"200"_s},
                                     {u""_s, u"3"_s, u"人3"_s, u"300"_s},
                                 }));
        QVERIFY(m_query->eof());
    }

    void emptyResultKeepsColumnsAndHeaders()
    {
        ui::StringGrid grid;
        setUpLikeAForm(grid);
        FillGrid(run(people(3)), &grid, true);
        // Fewer fields than the grid has columns: the columns stay all the same.
        FillGrid(run(u"select 序号 from a_czyh where 1=0"_s), &grid, true);

        QCOMPARE(gridRows(grid), (QList<QStringList>{
                                     {u""_s, u"序号"_s, u"姓名"_s, u"金额"_s},
                                     {u""_s, u""_s, u""_s, u""_s},
                                 }));
    }

    void emptyResultOnAFreshGrid()
    {
        ui::StringGrid grid;
        setUpLikeAForm(grid);
        FillGrid(run(u"select 序号, 姓名 from a_czyh where 1=0"_s), &grid, true);

        QCOMPARE(gridRows(grid), (QList<QStringList>{
                                     {u""_s, u"序"_s, u"姓名"_s, u"金额"_s},
                                     {u""_s, u""_s, u""_s, u""_s},
                                 }));
    }

    void growsAndShrinksToTheResult()
    {
        ui::StringGrid grid;
        setUpLikeAForm(grid);

        FillGrid(run(people(5)), &grid, true);
        QCOMPARE(grid.rowCount(), 6);
        QCOMPARE(grid.colCount(), 4);
        QCOMPARE(grid.cell(1, 5), u"5"_s);
        QCOMPARE(grid.cell(2, 5), u"人5"_s);

        FillGrid(run(people(2, u"序号, 姓名"_s)), &grid, true);
        QCOMPARE(gridRows(grid), (QList<QStringList>{
                                     {u""_s, u"序号"_s, u"姓名"_s},
                                     {u"▶"_s, u"1"_s, u"人1"_s},
                                     {u"▶"_s, u"2"_s, u"人2"_s},
                                 }));

        FillGrid(run(people(4)), &grid, true);
        QCOMPARE(grid.rowCount(), 5);
        QCOMPARE(grid.colCount(), 4);
        QCOMPARE(grid.cell(1, 4), u"4"_s);
        QCOMPARE(grid.cell(3, 4), u"400"_s);
        QCOMPARE(grid.cell(3, 1), u"100"_s);
    }

    void singleFieldShowsOnlyRunningNumbers()
    {
        ui::StringGrid grid;
        setUpLikeAForm(grid);
        FillGrid(run(people(2, u"序号"_s)), &grid, true);

        QCOMPARE(gridRows(grid), (QList<QStringList>{
                                     {u""_s, u"序号"_s},
                                     {u"▶"_s, u"1"_s},
                                     {u"▶"_s, u"2"_s},
                                 }));
    }

    void headerIsSpeltAsTheQuerySpellsIt_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("header");

        QTest::newRow("id") << u"select 序号, 姓名, id from a_czyh"_s
                            << QStringList{u""_s, u"序号"_s, u"姓名"_s, u"id"_s};
        QTest::newRow("ID") << u"select 序号, 姓名, ID from a_czyh"_s
                            << QStringList{u""_s, u"序号"_s, u"姓名"_s, u"ID"_s};
    }

    void headerIsSpeltAsTheQuerySpellsIt()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, header);

        ui::StringGrid grid;
        setUpLikeAForm(grid);
        FillGrid(run(sql), &grid, true);
        QCOMPARE(gridRows(grid).first(), header);
        QCOMPARE(grid.cell(2, 1), u"admin"_s);
    }

    // After every way a grid gets its cells, each column shows its widest
    // cell whole; a free text only up to the cap while the grid has no room.
    void columnsFitTheirWidestCell_data()
    {
        using Fill = GridFill;
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("whole");

        const Fill amounts = [](FillGridTest &t, ui::StringGrid &grid) {
            FillGrid(t.run(u"select 序号, ID, 文本 from "_s + texts({u"2.5"_s, u"2173645.88"_s, u"17"_s})), &grid,
                     false);
        };
        QTest::addRow("FillGrid, amount") << amounts << 300 << 3 << 2 << true;
        // clang-format off
        QTest::addRow("FillGridBlankMinusOne, identity number")
            << Fill([](FillGridTest &t, ui::StringGrid &grid) {
                   FillGridBlankMinusOne(t.run(u"select 序号, ID, 文本 from "_s
                                               + texts({u"-1"_s, u"51010219900101123X"_s})),
                                         &grid, false);
               })
            << 300 << 3 << 2 << true;
        QTest::addRow("FillGridByPages, a later page")
            << Fill([](FillGridTest &t, ui::StringGrid &grid) {
                   auto pages = std::make_shared<db::KeysetPages>(
                       &t.m_db->connection(), u"序号, ID, 文本"_s,
                       texts({u"1"_s, u"2"_s, u"3"_s, u"13800138000"_s}), QString(), QVariantList(), u"ID"_s, 2);
                   FillGridByPages(pages, &grid);
                   while (grid.model()->canFetchMore({}))
                       grid.model()->fetchMore({});
               })
            << 300 << 3 << 4 << true;
        QTest::addRow("totals row wider than its cells")
            << Fill([](FillGridTest &t, ui::StringGrid &grid) {
                   FillGrid(t.run(u"select 序号, ID, 文本 from "_s
                                  + texts({u"99999.99"_s, u"99999.99"_s, u"99999.99"_s, u"99999.99"_s,
                                           u"99999.99"_s, u"99999.99"_s, u"99999.99"_s, u"99999.99"_s,
                                           u"99999.99"_s, u"99999.99"_s, u"99999.99"_s})),
                            &grid, false);
                   AppendTotalsRow(&grid, 3, 3);
               })
            << 300 << 3 << 12 << true;
        QTest::addRow("cell corrected after the fill")
            << Fill([amounts](FillGridTest &t, ui::StringGrid &grid) {
                   amounts(t, grid);
                   grid.setCell(3, 1, u"2026-12-19 23:59:59"_s);
               })
            << 300 << 3 << 1 << true;
        QTest::addRow("header wider than its cells")
            << Fill([amounts](FillGridTest &t, ui::StringGrid &grid) {
                   amounts(t, grid);
                   grid.setCell(3, 0, u"本月累计应付金额合计"_s);
               })
            << 300 << 3 << 0 << true;
        // clang-format on
        const auto name = [](const QString &text) {
            return Fill([text](FillGridTest &t, ui::StringGrid &grid) {
                FillGrid(t.run(u"select 序号, ID, 文本 from "_s + texts({u"甲"_s, text})), &grid, false);
            });
        };
        QTest::addRow("free text within the cap") << name(kShortName) << 200 << 3 << 2 << true;
        QTest::addRow("free text over the cap, room left") << name(kLongName) << 1200 << 3 << 2 << true;
        QTest::addRow("free text over the cap, no room") << name(kLongName) << 200 << 3 << 2 << false;
    }

    void columnsFitTheirWidestCell()
    {
        using Fill = GridFill;
        QFETCH(Fill, fill);
        QFETCH(int, gridWidth);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(bool, whole);

        ui::StringGrid grid;
        const GridColumn columns[] = {{u"", 5}, {u"序号", 30}, {u"ID", 30}, {u"文本", 40}};
        SetGridColumns(&grid, columns);
        grid.resize(gridWidth, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        fill(*this, grid);
        QCoreApplication::processEvents();

        if (row == 0) {
            QVERIFY(grid.horizontalHeader()->sectionSizeHint(col) <= grid.colWidth(col));
        } else {
            QVERIFY2(!grid.cell(col, row).isEmpty(), "no such cell");
            QCOMPARE(shownWhole(grid, col, row), whole);
        }
        for (int c = 0; c < grid.colCount(); ++c)
            QVERIFY(grid.colWidth(c) >= columns[c].width);
        if (!whole) {
            // Cut at the cap, not at the width the screen gave.
            const int cap = 16 * grid.fontMetrics().horizontalAdvance(u'中');
            QVERIFY(grid.colWidth(col) >= cap);
            QVERIFY(grid.colWidth(col) < cap + 20);
        }
    }

    // A list of several pages read by keys, its rows as the grid paints
    // them: the same rows, numbers, cells and totals as the whole list
    // read at once, and only the pages asked for held.
    void listReadByKeysShowsTheWholeRead()
    {
        createList(*m_query, 2600);
        const QVariantList params{2400, u"人2500"_s};
        ui::StringGrid whole;
        setUpLikeAForm(whole);
        RunSql(*m_query, kListSql, params, true);
        FillGrid(*m_query, &whole, false);
        AppendTotalsRow(&whole, 3, 4);

        ui::StringGrid byKeys;
        setUpLikeAForm(byKeys);
        FillGridWithTotalsRow(*m_query, kListSql, params, &byKeys, kListSums);
        int pageFirstRow = 0, firstCol = 0, endCol = 0;
        QVERIFY(byKeys.sourceRows(1, pageFirstRow, firstCol, endCol));
        QVERIFY(!byKeys.sourceRows(2401, pageFirstRow, firstCol, endCol));
        QCOMPARE(byKeys.rowCount(), 1 + 2401 + 1); // the header, the rows, the totals
        QCOMPARE(byKeys.cell(2, 2401), u"人2500"_s);
        QCOMPARE(byKeys.cell(1, 2401), u"2401"_s);
        QCOMPARE(gridRows(byKeys), gridRows(whole));
        // An export passes over every page, as a printout does.
        QCOMPARE(CsvBytes(&byKeys), CsvBytes(&whole));
        for (const int col : kListSums)
            QCOMPARE(byKeys.cell(col, byKeys.rowCount() - 1), SumTexts(columnCells(byKeys, col, 2401)).toText());
    }

    // The totals are the exact sums of the texts the cells show, whatever
    // the stored values: binary tails, more decimals than a cell keeps,
    // values near a half at the last decimal kept, and values too large
    // for the database to sum so (the list is then read whole).
    void totalsAreTheSumsOfTheCells_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addRow("binary tails") << QStringList{u"0.1"_s,     u"0.2"_s,     u"0.3"_s,
                                                     u"1523.47"_s, u"1523.47"_s, u"-0.07"_s};
        QTest::addRow("seven decimals") << QStringList{u"0.1234567"_s, u"2.0000004"_s, u"-3.0000005"_s};
        QTest::addRow("near a half") << QStringList{u"1.0000005"_s, u"2.2500005"_s, u"123456.7890125"_s,
                                                    u"-0.0000015"_s};
        QTest::addRow("large") << QStringList{u"123456789.123456"_s, u"99999999.999999"_s, u"20000000"_s};
        QTest::addRow("a double written whole")
            << QStringList{u"48001.200000000004"_s, u"0.30000000000000004"_s, u"-2.9999999999999996"_s};
        QTest::addRow("beyond an exact sum") << QStringList{u"1000000000.5"_s, u"1e20"_s, u"0.25"_s};
        QTest::addRow("no values") << QStringList{u"null"_s, u"null"_s};
    }

    void totalsAreTheSumsOfTheCells()
    {
        QFETCH(QStringList, amounts);
        RunSql(*m_query, kCreateList);
        for (int i = 0; i < amounts.size(); ++i)
            RunSql(*m_query, u"insert into t_list values (%1, %1, '人%1', %2, 1)"_s.arg(i + 1).arg(amounts[i]));
        ui::StringGrid grid;
        setUpLikeAForm(grid);
        FillGridWithTotalsRow(*m_query, kListSql, {100, u""_s}, &grid, kListSums);
        const int rows = int(amounts.size());
        QCOMPARE(grid.rowCount(), rows + 2);
        QCOMPARE(grid.cell(1, rows + 1), u"合计"_s);
        QCOMPARE(grid.cell(3, rows + 1), SumTexts(columnCells(grid, 3, rows)).toText());
        QCOMPARE(grid.cell(4, rows + 1), QString::number(rows));

        ui::StringGrid whole;
        setUpLikeAForm(whole);
        RunSql(*m_query, kListSql, {100, u""_s}, true);
        FillGrid(*m_query, &whole, false);
        QCOMPARE(columnCells(grid, 3, rows), columnCells(whole, 3, rows));
    }

    // Rows read after the press show as they are then: a row gone from the
    // list (deleted or revoked on another PC) keeps its place and number
    // with blank cells, a changed one shows its new texts, a new one does
    // not come in; the totals stay those of the press.
    void rowsChangedElsewhereAfterThePress()
    {
        createList(*m_query, 2600);
        const QVariantList params{2400, u"人2500"_s};
        ui::StringGrid grid;
        setUpLikeAForm(grid);
        FillGridWithTotalsRow(*m_query, kListSql, params, &grid, kListSums);
        const QString total = grid.cell(4, 2402);

        db::Connection other;
        other.open(m_db->settings());
        db::Query elsewhere(&other);
        RunSql(elsewhere, u"delete from t_list where ID = 2100"_s);
        RunSql(elsewhere, u"update t_list set 姓名 = '改名' where ID = 2200"_s);
        // Now in the list, between keys of the press.
        RunSql(elsewhere, u"update t_list set 姓名 = '人2500' where ID = 2450"_s);

        QCOMPARE(grid.rowCount(), 2403);
        QCOMPARE(gridRow(&grid, 2100), (QStringList{QString(), u"2100"_s, QString(), QString(), QString(), QString()}));
        QCOMPARE(grid.cell(2, 2099), u"人2099"_s);
        QCOMPARE(grid.cell(2, 2101), u"人2101"_s);
        QCOMPARE(grid.cell(2, 2200), u"改名"_s);
        QCOMPARE(grid.cell(2, 2401), u"人2500"_s);
        QCOMPARE(grid.cell(4, 2402), total);
    }

    // The grid is painted while another read of the same connection hands
    // out its rows (a long statistic's busy window): the page waits and
    // shows once that read is over, instead of a second statement running
    // in the middle of the first.
    void pageWaitsWhileTheConnectionReads()
    {
        createList(*m_query, 2600);
        ui::StringGrid grid;
        setUpLikeAForm(grid);
        FillGridWithTotalsRow(*m_query, kListSql, {2400, u""_s}, &grid, kListSums);
        QString during;
        int rows = 0;
        m_query->executeRowByRow(u"select ID from t_list where ID <= 3"_s, {}, [&] {
            if (rows++ == 0)
                during = grid.cell(2, 2300);
        });
        QCOMPARE(rows, 3);
        QCOMPARE(during, QString());
        QTRY_COMPARE(grid.cell(2, 2300), u"人2300"_s);
    }

    void nullFieldIsAnEmptyCell()
    {
        ui::StringGrid grid;
        setUpLikeAForm(grid);
        FillGrid(run(people(1, u"序号, null as 姓名, 金额"_s)), &grid, false);
        QCOMPARE(gridRows(grid).at(1), (QStringList{u"▶"_s, u"1"_s, u""_s, u"100"_s}));
    }
};

QTEST_MAIN(FillGridTest)
#include "FillGridTest.moc"
