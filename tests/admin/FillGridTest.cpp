#include "GridRows.h"
#include "DatabaseTest.h"

#include "granary/db/Query.h"
#include "granary/db/KeysetPages.h"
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
const QString kShortName = u"欧阳慕容诸葛司马长风"_s;                       // 10 characters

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
            FillGrid(t.run(u"select 序号, ID, 文本 from "_s + texts({u"2.5"_s, u"2173645.88"_s, u"17"_s})), &grid, false);
        };
        QTest::addRow("FillGrid, amount") << amounts << 300 << 3 << 2 << true;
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
