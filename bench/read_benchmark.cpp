// Reads a list of purchase tickets through the database layer (as RunSql and
// the grids do: Query::execute, then every field's text) and the same list
// through Qt SQL directly (QSqlQuery, value(i).toString()), on each engine,
// and prints how much longer the layer takes.
//
//   granary_bench_read [sqlite|pgsql|all] [rows] [rounds]
//
// PostgreSQL uses the server of GRANARY_TEST_PG_HOST/PORT/USER/PASSWORD.

#include "BenchDatabases.h"

#include "granary/db/Connection.h"
#include "granary/db/Query.h"
#include "granary/platform/Error.h"
#include "granary/platform/GridRows.h"
#include "granary/schema/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using granary::bench::timeIt;
using granary::db::Connection;

using granary::bench::median;

namespace {

// The payment screen's list: 20 columns of text, numbers, a date and the key.
const QString kList = u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,"
                      u"毛重,皮重,净重,应付金额,日期,ID from  b_slinfo where 状态='称皮重' order by ID"_s;

void fill(Connection &connection, int count)
{
    QSqlDatabase db = connection.database();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(u"insert into b_slinfo(收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,"
                   u"出米率,单价,日期,状态,毛重,皮重,净重,应付金额) "
                   u"values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s);
    for (int i = 0; i < count; ++i) {
        const double gross = 30000.5 + i % 977;
        const double tare = 15000.3 + i % 313;
        const double price = 1.3375 + (i % 7) * 0.01;
        const QVariantList values{u"%1-%2"_s.arg(1 + i % 12, 2, 10, QChar(u'0')).arg(i % 1000, 3, 10, QChar(u'0')),
                                  u"张三%1"_s.arg(i),
                                  u"1390000%1"_s.arg(i, 4, 10, QChar(u'0')),
                                  u"51010219800101%1"_s.arg(i % 10000, 4, 10, QChar(u'0')),
                                  u"农用车"_s,
                                  u"川A%1"_s.arg(10000 + i),
                                  u"小麦"_s,
                                  u"一等"_s,
                                  u"13.5"_s,
                                  u"1"_s,
                                  u"0"_s,
                                  u"70"_s,
                                  price,
                                  u"2026-01-%1"_s.arg(1 + i % 28, 2, 10, QChar(u'0')),
                                  u"称皮重"_s,
                                  gross,
                                  tare,
                                  gross - tare,
                                  (gross - tare) * price * 2};
        for (const QVariant &v : values)
            insert.addBindValue(v);
        if (!insert.exec())
            throw granary::DbError(insert.lastError().text());
    }
    db.commit();
}

// What each read adds up, so that no text goes unused.
qsizetype g_sink = 0;

void readThroughLayer(Connection &connection)
{
    granary::db::Query query(&connection);
    query.execute(kList, {}, true);
    for (query.first(); !query.eof(); query.next()) {
        for (int i = 0; i < query.fieldCount(); ++i)
            g_sink += query.text(i).size();
    }
}

void readDirectly(Connection &connection)
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(kList))
        throw granary::DbError(query.lastError().text());
    g_sink += granary::bench::drainRows(query);
}

// The memory a held result takes, beside the compact rows a grid would
// keep of it (its texts and a running number per row), in MB.
void heldMemory(const QString &name, Connection &connection, int count)
{
    const double before = granary::bench::residentMb();
    granary::db::Query query(&connection);
    query.execute(kList, {}, true);
    const double held = granary::bench::residentMb();
    granary::GridRows grid(query.fieldCount() + 1);
    grid.reserveRows(query.recordCount());
    for (int number = 1; !query.eof(); query.next(), ++number) {
        grid.append(QString::number(number));
        for (int i = 0; i < query.fieldCount(); ++i)
            grid.append(query.text(i));
    }
    const double filled = granary::bench::residentMb();
    std::printf("%-10s rows %6d  held by the layer %7.1f MB  by a grid's rows %7.1f MB\n", qPrintable(name), count,
                held - before, filled - held);
}

void run(const QString &name, Connection &connection, int count, int rounds)
{
    granary::schema::createTables(connection);
    fill(connection, count);
    std::vector<double> layer;
    std::vector<double> direct;
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        readThroughLayer(connection);
        readDirectly(connection);
    }
    for (int round = 0; round < rounds; ++round) {
        // Alternate the order so that neither read profits from the other's cache.
        if (round % 2 == 0) {
            layer.push_back(timeIt([&] { readThroughLayer(connection); }));
            direct.push_back(timeIt([&] { readDirectly(connection); }));
        } else {
            direct.push_back(timeIt([&] { readDirectly(connection); }));
            layer.push_back(timeIt([&] { readThroughLayer(connection); }));
        }
    }
    const double l = median(layer);
    const double d = median(direct);
    std::printf("%-10s rows %6d  layer %8.2f ms  direct %8.2f ms  ratio %.2f\n", qPrintable(name), count, l, d, l / d);
    heldMemory(name, connection, count);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString which = args.value(1, u"all"_s);
    const int count = args.value(2, u"10000"_s).toInt();
    const int rounds = std::max(1, args.value(3, u"15"_s).toInt());
    try {
        granary::bench::forEachEngine(
            which, [&](const QString &engine, Connection &connection) { run(engine, connection, count, rounds); });
    } catch (const granary::Error &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    std::printf("(checksum %lld)\n", static_cast<long long>(g_sink));
    return 0;
}
