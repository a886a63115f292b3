// Times the two statistics screens' "统计" through their real modules (query,
// grid fill and TotalsRow, as the operator's press runs them, up to the
// painted grid) and reads the same rows through Qt SQL directly, on each
// engine, printing the ratio and the process's peak memory during the press:
//   - purchase statistics over the tickets (100,000 unless told) spread over
//     a year, for one month and for the whole year;
//   - the money reconciliation over a payment for every fifth ticket (40
//     payers) and 2,000 transfers, for the whole year, and the detail grids
//     of its first person.
// Then where the year's read goes; on SQLite also the bare statement in
// SQLite's own interface, with and without its sort.
//
//   granary_bench_stats [sqlite|pgsql|all] [rounds] [tickets]
//
// PostgreSQL uses the server of GRANARY_TEST_PG_HOST/PORT/USER/PASSWORD.

#include "BenchDatabases.h"
#include "BenchScreens.h"
#include "PurchaseListSql.h"
#include "ReconciliationSql.h"

#include "granary/db/KeyedList.h"
#include "granary/db/Query.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/schema/Schema.h"
#include "granary/ui/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using granary::bench::timeIt;
using granary::db::Connection;

namespace {

int g_tickets = 100000;
constexpr int kTicketsPerPayment = 5;
constexpr int kTransfers = 2000;
const QDate kYearStart(2025, 1, 1);

// The screens' own statements: the purchase list of all varieties and the
// reconciliation.
const QString kPurchaseList = granary::purchase::kListSql + granary::purchase::kOrder;
using granary::money::kRangeMarks;
using granary::money::kReconciliationSql;

qsizetype g_sink = 0;

void exec(QSqlQuery &query)
{
    if (!query.exec())
        throw granary::DbError(query.lastError().text());
}

void fill(Connection &connection)
{
    QSqlDatabase db = connection.database();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(u"insert into b_slinfo(收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,"
                   u"出米率,单价,日期,状态,毛重,皮重,净重,应付金额,实付金额) "
                   u"values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s);
    const QStringList varieties{u"小麦"_s, u"玉米"_s, u"稻谷"_s};
    for (int i = 0; i < g_tickets; ++i) {
        // Issued day after day, as a depot's history grows.
        const QDate day = kYearStart.addDays(qint64(i) * 365 / g_tickets);
        const double gross = 30000.5 + i % 977;
        const double tare = 15000.5 + i % 313;
        // clang-format off
        const QVariantList values{
            u"%1-%2"_s.arg(day.toString(u"MMdd"_s)).arg(i % 1000, 3, 10, QChar(u'0')), u"张三%1"_s.arg(i % 500),
            u"13900001111"_s, u"510102198001010011"_s, u"农用车"_s, u"川A%1"_s.arg(10000 + i % 5000),
            varieties[i % 3], u"一等"_s, u"13.5"_s, u"1"_s, u"0"_s, u"70"_s, u"1.25"_s, day.toString(u"yyyy-MM-dd"_s),
            u"付款"_s, gross, tare, gross - tare, (gross - tare) * 2.5, qRound((gross - tare) * 2.5)};
        // clang-format on
        for (const QVariant &v : values)
            insert.addBindValue(v);
        exec(insert);
    }
    QSqlQuery payment(db);
    payment.prepare(u"insert into b_fkinfo(付款金额,付款人,付款日期,销账,备注,FKID) values (?,?,?,'未销账','',?)"_s);
    for (int i = 0; i < g_tickets / kTicketsPerPayment; ++i) {
        payment.addBindValue(u"%1.%2"_s.arg(30000 + i % 7000).arg(i % 100, 2, 10, QChar(u'0')));
        payment.addBindValue(u"出纳%1"_s.arg(i % 40));
        payment.addBindValue(
            kYearStart.addDays(qint64(i) * kTicketsPerPayment * 365 / g_tickets).toString(u"yyyy-MM-dd"_s));
        payment.addBindValue(i * kTicketsPerPayment + 1);
        exec(payment);
    }
    QSqlQuery transfer(db);
    transfer.prepare(u"insert into d_fkinfo(发款人,收款人,金额,日期,标识) values ('admin',?,?,?,?)"_s);
    for (int i = 0; i < kTransfers; ++i) {
        transfer.addBindValue(u"出纳%1"_s.arg(i % 45));
        transfer.addBindValue(u"%1.5"_s.arg(100000 + i));
        transfer.addBindValue(QString(kYearStart.addDays(i % 365).toString(u"yyyy-MM-dd"_s) + u" 09:30:00"_s));
        transfer.addBindValue(i % 4 == 3 ? u"缴款"_s : u"发款"_s);
        exec(transfer);
    }
    db.commit();
}

void readDirectly(Connection &connection, const QStringList &statements, const QVariantList &params)
{
    for (const QString &sql : statements) {
        QSqlQuery query(connection.database());
        query.setForwardOnly(true);
        query.prepare(sql);
        for (const QVariant &value : params)
            query.addBindValue(value);
        exec(query);
        g_sink += granary::bench::drainRows(query);
    }
}

struct Case {
    const char *what;
    QString group;
    QString module;
    QString form;
    QString firstEdit;
    QString lastEdit;
    QString button;
    QString grid;
    QDate first;
    QDate last;
    // The statements the press runs, read directly one after the other.
    QStringList directSql;
    QVariantList directParams;
    // The grid whose first row is then clicked (the reconciliation's
    // details), empty for a press of the button alone.
    QString clickedGrid;
};

void runCase(const QString &engine, Connection &connection, const Case &c, int rounds)
{
    granary::bench::ScreenHost host(connection, qEnvironmentVariable("GRANARY_PROGRAM_BUILD_DIR"));
    QWidget *form = host.open(c.group, c.module, c.form);
    form->findChild<QDateEdit *>(c.firstEdit)->setDate(c.first);
    form->findChild<QDateEdit *>(c.lastEdit)->setDate(c.last);
    // Every variety: the statistics' own choice "<所有品种>".
    if (auto *varieties = form->findChild<QComboBox *>(u"cb_pz"_s))
        varieties->setCurrentIndex(0);
    auto *button = form->findChild<QPushButton *>(c.button);
    auto *grid = form->findChild<granary::ui::StringGrid *>(c.grid);
    auto *clicked = c.clickedGrid.isEmpty() ? nullptr : form->findChild<granary::ui::StringGrid *>(c.clickedGrid);
    if (clicked) {
        button->click();
        clicked->setRow(1);
    }
    // The press up to the grid painted on the screen.
    const auto press = [&] {
        if (clicked)
            Q_EMIT clicked->cellClicked(2, 1);
        else
            button->click();
        grid->repaint();
    };

    std::vector<double> screen;
    std::vector<double> direct;
    // The first press of the screen: the process's size before it and its
    // peak during it.
    const double before = granary::bench::residentMb();
    const double firstPeak = granary::bench::peakOf(press);
    readDirectly(connection, c.directSql, c.directParams);
    press();
    readDirectly(connection, c.directSql, c.directParams);
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            screen.push_back(timeIt(press));
            direct.push_back(timeIt([&] { readDirectly(connection, c.directSql, c.directParams); }));
        } else {
            direct.push_back(timeIt([&] { readDirectly(connection, c.directSql, c.directParams); }));
            screen.push_back(timeIt(press));
        }
    }
    const double peak = granary::bench::peakOf(press);
    const double s = granary::bench::median(screen);
    const double d = granary::bench::median(direct);
    std::printf("%-10s %-28s rows %7d  screen %8.2f ms  direct %8.2f ms  ratio %.2f  "
                "MB: before %4.0f, peak first press %4.0f, again %4.0f\n",
                qPrintable(engine), c.what, grid->rowCount() - (clicked ? 1 : 2), s, d, s / d, before, firstPeak, peak);
    std::fflush(stdout);
}

// For comparison: the same statement held in memory by the layer, then
// FillGrid and the TotalsRow from the grid's cells (the press before it read
// row by row), step by step, with the peak memory of the three.
void runHeldInMemory(const QString &engine, Connection &connection, const Case &c, int sumFirst, int sumLast,
                     int rounds)
{
    std::vector<double> query, fillGrid, totals;
    granary::db::Query q(&connection);
    granary::ui::StringGrid copy;
    copy.setColCount(sumLast + 3);
    const auto steps = [&] {
        query.push_back(timeIt([&] { granary::RunSql(q, c.directSql.first(), c.directParams, true); }));
        fillGrid.push_back(timeIt([&] { granary::FillGrid(q, &copy, false); }));
        totals.push_back(timeIt([&] { granary::AppendTotalsRow(&copy, sumFirst, sumLast); }));
        q.close();
    };
    const double peak = granary::bench::peakOf(steps);
    for (int round = 1; round < rounds; ++round)
        steps();
    std::printf("%-10s %-28s held: query %8.2f ms, grid fill %8.2f ms, totals %7.2f ms, peak %6.0f MB\n",
                qPrintable(engine), c.what, granary::bench::median(query), granary::bench::median(fillGrid),
                granary::bench::median(totals), peak);
    std::fflush(stdout);
}

// Where the direct read's time goes: the server's work alone (a count of
// the rows, nothing transferred), the rows fetched without reading a value
// (the transfer and the driver's own parsing), then the direct read with
// every value's text.
void whereTheReadGoes(const QString &engine, Connection &connection, const Case &c, int rounds)
{
    const QString sql = c.directSql.first();
    const auto timed = [&](const QString &text, bool values) {
        std::vector<double> times;
        for (int round = 0; round <= rounds; ++round) {
            QSqlQuery query(connection.database());
            query.setForwardOnly(true);
            query.prepare(text);
            for (const QVariant &value : c.directParams)
                query.addBindValue(value);
            const double ms = timeIt([&] {
                exec(query);
                if (values)
                    g_sink += granary::bench::drainRows(query);
                else
                    while (query.next())
                        ++g_sink;
            });
            if (round > 0)
                times.push_back(ms);
        }
        return granary::bench::median(times);
    };
    const double server = timed(u"select count(*) from ("_s + sql + u") rows_read"_s, false);
    const double fetched = timed(sql, false);
    const double texts = timed(sql, true);
    std::printf("%-10s %-28s direct read: server alone %8.2f ms, rows fetched %8.2f ms, with texts %8.2f ms\n",
                qPrintable(engine), c.what, server, fetched, texts);
    std::fflush(stdout);
}

// Where the screen's press goes for the year: the summary (the keys and the
// exact sums of the five summed columns, one statement that sends no row),
// then the first page of rows the grid paints.
void keyedRead(const QString &engine, Connection &connection, const Case &c, int rounds)
{
    const std::optional<granary::db::KeyedList> list =
        granary::db::KeyedList::of(c.directSql.first(), connection.engine());
    if (!list)
        throw granary::DbError(u"the list cannot be read by keys"_s);
    const int sumFields[] = {9, 10, 11, 12, 13};
    granary::db::Query query(&connection);
    std::vector<double> summaries, pages;
    std::optional<granary::db::KeyedList::Summary> summary;
    for (int round = 0; round <= rounds; ++round) {
        const double ms = timeIt([&] { summary = list->summarize(query, c.directParams, sumFields); });
        if (!summary)
            throw granary::DbError(u"no summary"_s);
        const qint64 last = summary->keys.at(std::min<size_t>(summary->keys.size(), 1000) - 1);
        const double page =
            timeIt([&] { g_sink += list->readRange(query, c.directParams, summary->keys.front(), last, [] {}); });
        if (round > 0) {
            summaries.push_back(ms);
            pages.push_back(page);
        }
    }
    std::printf("%-10s %-28s by keys: summary of %zu rows %8.2f ms, first page %6.2f ms\n", qPrintable(engine), c.what,
                summary->keys.size(), granary::bench::median(summaries), granary::bench::median(pages));
    std::fflush(stdout);
}

// The year's statement alone in SQLite's own interface, the rows stepped
// through without a value read: as the screen runs it, without its order,
// and in the table's own order (the planner told not to use the day index),
// each with its plan.
void sqliteBareStatement(Connection &connection, const Case &c, int rounds)
{
    sqlite3 *handle = *static_cast<sqlite3 *const *>(connection.database().driver()->handle().constData());
    const QString sql = c.directSql.first();
    QString unordered = sql;
    unordered.chop(qsizetype(std::char_traits<char16_t>::length(u" order by ID")));
    QString tableOrder = sql;
    tableOrder.replace(u"from b_slinfo"_s, u"from b_slinfo not indexed"_s);
    const auto stepAll = [&](const QString &text, bool plan) {
        const QByteArray utf8 = (plan ? u"explain query plan "_s + text : text).toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK)
            throw granary::DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
        for (int i = 0; i < int(c.directParams.size()); ++i) {
            const QByteArray value = c.directParams[i].toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        QStringList steps;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++g_sink;
            if (plan)
                steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)));
        }
        sqlite3_finalize(statement);
        return steps.join(u"; "_s);
    };
    const auto timed = [&](const char *what, const QString &text) {
        std::vector<double> times;
        for (int round = 0; round <= rounds; ++round) {
            const double ms = timeIt([&] { stepAll(text, false); });
            if (round > 0)
                times.push_back(ms);
        }
        std::printf("SQLite     %-28s bare statement, %-22s %8.2f ms  (%s)\n", c.what, what,
                    granary::bench::median(times), qPrintable(stepAll(text, true)));
        std::fflush(stdout);
    };
    timed("as the screen runs it", sql);
    timed("without its order", unordered);
    timed("in the table's order", tableOrder);
}

void run(const QString &engine, Connection &connection, int rounds, bool held)
{
    granary::schema::createTables(connection);
    granary::schema::insertSeeds(connection, {});
    fill(connection);
    const QDate month(2025, 6, 1);
    const QDate monthEnd(2025, 6, 30);
    const QDate yearEnd(2025, 12, 31);
    auto day = [](const QDate &d) { return d.toString(u"yyyy-MM-dd"_s); };
    QVariantList range;
    for (int i = 0; i < kRangeMarks; ++i)
        range << QString(day(kYearStart) + u" 00:00:00"_s) << QString(day(yearEnd) + u" 23:59:59"_s);

    QVariantList person = range.mid(0, 2);
    person << u"出纳0"_s;
    // clang-format off
    const Case cases[] = {
        {"buystats, one month", u"korb"_s, u"buystats"_s, u"fm_buystats"_s, u"dt1"_s, u"dt2"_s, u"bt_tj"_s, u"g"_s,
         month, monthEnd, {kPurchaseList}, {day(month), day(monthEnd)}, {}},
        {"buystats, the year", u"korb"_s, u"buystats"_s, u"fm_buystats"_s, u"dt1"_s, u"dt2"_s, u"bt_tj"_s, u"g"_s,
         kYearStart, yearEnd, {kPurchaseList}, {day(kYearStart), day(yearEnd)}, {}},
        {"buymoneystats, the year", u"qlgl"_s, u"buymoneystats"_s, u"fm_buymoneystats"_s, u"dt_rq1"_s, u"dt_rq2"_s,
         u"bt_cx"_s, u"g0"_s, kYearStart, yearEnd, {kReconciliationSql}, range, {}},
        // A click on the first person: the three detail grids.
        {"buymoneystats, details", u"qlgl"_s, u"buymoneystats"_s, u"fm_buymoneystats"_s, u"dt_rq1"_s, u"dt_rq2"_s,
         u"bt_cx"_s, u"g3"_s, kYearStart, yearEnd,
         {granary::money::kDisbursementsSql, granary::money::kHandInsSql, granary::money::kPaidTicketsSql}, person,
         u"g0"_s},
    };
    // clang-format on
    for (const Case &c : cases)
        runCase(engine, connection, c, rounds);
    keyedRead(engine, connection, cases[1], rounds);
    whereTheReadGoes(engine, connection, cases[1], rounds);
    if (engine == u"SQLite")
        sqliteBareStatement(connection, cases[1], rounds);
    if (held)
        runHeldInMemory(engine, connection, cases[1], 10, 14, rounds);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("GRANARY_PROGRAM_BUILD_DIR"))
        qputenv("GRANARY_PROGRAM_BUILD_DIR", GRANARY_PROGRAM_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString which = args.value(1, u"all"_s);
    const int rounds = std::max(1, args.value(2, u"7"_s).toInt());
    g_tickets = std::max(1000, args.value(3, u"100000"_s).toInt());
    // The held read of a million rows alone takes more than a gigabyte.
    const bool held = qEnvironmentVariableIntValue("GRANARY_BENCH_HELD") != 0 || g_tickets <= 100000;
    granary::bench::ErrorRecorder dialogs;
    try {
        granary::bench::forEachEngine(which,
                                      [&](const QString &engine, Connection &c) { run(engine, c, rounds, held); });
    } catch (const granary::Error &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    if (!dialogs.errors.isEmpty()) {
        std::fprintf(stderr, "the screens showed errors: %s\n", qPrintable(dialogs.errors.join(u"; "_s)));
        return 1;
    }
    std::printf("(checksum %lld)\n", static_cast<long long>(g_sink));
    return 0;
}
