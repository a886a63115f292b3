/*
 * Pins how FillGrid turns a query result into grid rows: column 0 stays with the form, the first
 * field gives way to a running number from 1, and the other fields follow it. A test prepares a
 * grid with setUpLikeAForm(), runs SQL through run() and compares cells or the whole grid. Several
 * tests fill the same grid more than once, because what an earlier fill leaves behind is part of
 * the behaviour. The database and the single query are new for each data row, and each run()
 * replaces the result of the one before.
 */
#include "TestDatabase.h"

#include "granary/db/Query.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/StringGrid.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

// Every row of the grid, header row first, each from column 0.
QList<QStringList> gridRows(const ui::StringGrid &grid)
{
    QList<QStringList> rows;
    // cell() takes the column first, then the row.
    for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.colCount(); ++col)
            cells.append(grid.cell(col, row));
        rows.append(cells);
    }
    return rows;
}

// A result of known rows on every engine, selecting the columns from rows of
// (序号, 姓名, 金额); the 序号 values must never show.
QString people(int count, const QString &columns = u"序号, 姓名, 金额"_s)
{
    // people(2) gives (90, 人1, 100) and (91, 人2, 200). Starting at 90 makes a leaked 序号 easy to
    // tell from the running numbers 1 and 2. The count must be at least 1, since zero rows would
    // leave the inner select empty; tests for an empty result use "where 1=0" instead.
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows.append(u"select %1 as 序号, '人%2' as 姓名, %3 as 金额"_s.arg(90 + i).arg(i + 1).arg((i + 1) * 100));
    // A union promises no row order, so the sort is needed for 人1 to come first. The chosen
    // columns must include 序号, or name it in a way the sort can still resolve.
    return u"select "_s + columns + u" from ("_s + rows.join(u" union all "_s) + u") t order by 序号"_s;
}

// The state a form's set-up leaves: fixed columns, header texts and a marker
// in column 0 that a fill must not touch.
void setUpLikeAForm(ui::StringGrid &grid)
{
    // One header row and two data rows, so a result of three or more rows has to add rows. The
    // header 序 differs from the field name 序号 to show whether a fill rewrote it, and each "old"
    // must be gone after a fill.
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

} // namespace

class FillGridTest : public QObject {
    Q_OBJECT

private:
    // The query works on the database's connection, so it is declared second and destroyed first.
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<db::Query> query;

    // Returns the shared query itself, not a copy: the result is good until the next run() or
    // cleanup().
    db::Query &run(const QString &sql)
    {
        RunSql(*query, sql, {}, true);
        return *query;
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls this before each data row, so no test sees rows or query state from
        // another.
        database = std::make_unique<TestDatabase>();
        query = std::make_unique<db::Query>(&database->connection());
    }
    void cleanup()
    {
        // Same order as in destruction: the query goes before the connection it uses.
        query.reset();
        database.reset();
    }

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

        // With the header on, field names are written from column 1 onwards; with it off, the
        // form's own 序 stays.
        const QStringList header = withHeader ? QStringList{u""_s, u"序号"_s, u"姓名"_s, u"金额"_s}
                                              : QStringList{u""_s, u"序"_s, u"姓名"_s, u"金额"_s};
        // Rows 1 and 2 keep the marker of the set-up. Row 3 was added by the fill, so its column 0
        // is empty.
        QCOMPARE(gridRows(grid), (QList<QStringList>{
                                     header,
                                     {u"▶"_s, u"1"_s, u"人1"_s, u"100"_s},
                                     {u"▶"_s, u"2"_s, u"人2"_s, u"200"_s},
                                     {u""_s, u"3"_s, u"人3"_s, u"300"_s},
                                 }));
        // The fill reads the result to its end and does not rewind it.
        QVERIFY(query->eof());
    }

    void emptyResultKeepsColumnsAndHeaders()
    {
        ui::StringGrid grid;
        setUpLikeAForm(grid);
        // The first fill leaves four columns, three data rows and the query's headers for the
        // empty result to meet.
        FillGrid(run(people(3)), &grid, true);
        // Fewer fields than the grid has columns: the columns stay all the same.
        FillGrid(run(u"select 序号 from a_czyh where 1=0"_s), &grid, true);

        // An empty result shrinks the grid to the header and one blank row, and the marker in
        // column 0 is cleared too. One data row always remains under the header here.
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

        // The header flag is on, yet 序 stays: an empty result writes no field names. The 序号 seen
        // in the previous test came from its first fill.
        QCOMPARE(gridRows(grid), (QList<QStringList>{
                                     {u""_s, u"序"_s, u"姓名"_s, u"金额"_s},
                                     {u""_s, u""_s, u""_s, u""_s},
                                 }));
    }

    void growsAndShrinksToTheResult()
    {
        ui::StringGrid grid;
        setUpLikeAForm(grid);

        // Five records plus the header make 6 rows; three fields plus column 0 make 4 columns.
        FillGrid(run(people(5)), &grid, true);
        QCOMPARE(grid.rowCount(), 6);
        QCOMPARE(grid.colCount(), 4);
        QCOMPARE(grid.cell(1, 5), u"5"_s);
        QCOMPARE(grid.cell(2, 5), u"人5"_s);

        // Fewer records and fewer fields at once: the grid loses rows and the 金额 column, while the
        // markers in the rows that remain survive.
        FillGrid(run(people(2, u"序号, 姓名"_s)), &grid, true);
        QCOMPARE(gridRows(grid), (QList<QStringList>{
                                     {u""_s, u"序号"_s, u"姓名"_s},
                                     {u"▶"_s, u"1"_s, u"人1"_s},
                                     {u"▶"_s, u"2"_s, u"人2"_s},
                                 }));

        // Growing again must fill the regained column in old and new rows alike, hence the look at
        // both row 1 and row 4.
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
        // The field values are 90 and 91, but the one field is replaced by 1 and 2, so nothing of
        // the query's data shows.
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

        // SQL finds the same column for both spellings, so a header taken from the table instead
        // of the query would fail one of the two rows.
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
        // Column 2 is the second field, 姓名. The check also shows that the result had a row,
        // without which no header would be written.
        QCOMPARE(grid.cell(2, 1), u"admin"_s);
    }

    void nullFieldIsAnEmptyCell()
    {
        ui::StringGrid grid;
        setUpLikeAForm(grid);
        // The outer select puts NULL in place of the name. The cell must lose its "old" and the
        // amount must not move up into column 2.
        FillGrid(run(people(1, u"序号, null as 姓名, 金额"_s)), &grid, false);
        QCOMPARE(gridRows(grid).at(1), (QStringList{u"▶"_s, u"1"_s, u""_s, u"100"_s}));
    }
};

QTEST_MAIN(FillGridTest)
#include "tst_fillgrid.moc"
