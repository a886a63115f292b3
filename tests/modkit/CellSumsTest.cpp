// The totals row of a grid adds the cells the operator sees: the field
// texts that each engine gives, added as decimals. On both engines they must
// come to the same total as the database's own sum.

#include "TestDatabase.h"

#include "granary/db/Query.h"
#include "granary/modkit/Decimal.h"
#include "granary/modkit/Subsoft.h"

#include <QTest>

using namespace Qt::StringLiterals;
using granary::test::TestDatabase;

class CellSumsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellsAddUpAsTheDatabaseSums_data();
    void cellsAddUpAsTheDatabaseSums();
};

void CellSumsTest::cellsAddUpAsTheDatabaseSums_data()
{
    QTest::addColumn<QString>("fill"); // rows of b_slinfo
    QTest::addColumn<QString>("cell"); // the grid column's expression
    QTest::addColumn<QString>("total");

    const auto rows = [](int n, const QString &columns, const QString &values) {
        return u"with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
               u"insert into b_slinfo(%2) select %3 from n"_s.arg(n)
                   .arg(columns, values);
    };
    QTest::newRow("300 payments of 1523.47") << rows(300, u"实付金额"_s, u"1523.47"_s) << u"实付金额"_s << u"457041"_s;
    QTest::newRow("net weights of 10000.3 - 10000.1")
        << rows(100, u"毛重,皮重"_s, u"10000.3, 10000.1"_s) << u"毛重 - 皮重"_s << u"20"_s;
    QTest::newRow("what is still owed, a cent each")
        << rows(250, u"应付金额,实付金额"_s, u"10000, 9999.99"_s) << u"应付金额 - 实付金额"_s << u"2.5"_s;
    QTest::newRow("four decimals near 10^9")
        << rows(10, u"净重"_s, u"999999999.9999"_s) << u"净重"_s << u"9999999999.999"_s;
}

void CellSumsTest::cellsAddUpAsTheDatabaseSums()
{
    QFETCH(QString, fill);
    QFETCH(QString, cell);
    QFETCH(QString, total);
    TestDatabase db;
    granary::db::Query query(&db.connection());
    granary::RunSql(query, fill);

    granary::RunSql(query, u"select "_s + cell + u" as v from b_slinfo"_s, {}, true);
    QStringList cells;
    for (; !query.eof(); query.next())
        cells.append(query.text(u"v"_s));
    QCOMPARE(granary::SumTexts(cells).toText(), total);

    granary::RunSql(query, u"select sum("_s + cell + u") as v from b_slinfo"_s, {}, true);
    QCOMPARE(query.text(u"v"_s), total);
}

QTEST_GUILESS_MAIN(CellSumsTest)
#include "CellSumsTest.moc"
