// The day picture tables of the kit: creation (also when another PC creates
// the table in the same moment), the purchase picture row and the snapshot
// capture, against a database of the engine under test.

#include "DatabaseTest.h"

#include "granary/camera/CameraPanel.h"
#include "granary/camera/Jpeg.h"
#include "granary/db/Dialect.h"
#include "granary/db/Query.h"
#include "granary/modkit/DayPictures.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/platform/Error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace granary;
using granary::test::rows;
using Rows = QList<QStringList>;

namespace {

const QString kPictureColumns = u"m1,m2,m3,m4,p1,p2,p3,p4,fk"_s;

} // namespace

class DayPicturesTest : public test::QueryTestBase {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void tableNameIsTheDate();
    void tableIsCreatedOnce();
    void tableCreatedByAnotherPcMeanwhileCountsAsCreated();
    void pictureRowIsAddedOnce();
    void twoPcsPickingOneTicketMakeOneRow_data();
    void twoPcsPickingOneTicketMakeOneRow();
    void captureFillsTheTicketsRow_data();
    void captureFillsTheTicketsRow();
    void captureRecreatesAMissingTable();
    void captureRefusesAColumnThatIsNoPictureColumn_data();
    void captureRefusesAColumnThatIsNoPictureColumn();

private:
    bool tableExists()
    {
        return !rows(m_db->connection(), db::dialect::tableExistsSql(m_db->engine()), {m_day}).isEmpty();
    }
    QString table() const { return db::dialect::quoteName(m_day); }
    Rows select(const QString &sql, const QVariantList &params = {}) { return rows(m_db->connection(), sql, params); }
    void execute(const QString &sql, const QVariantList &params = {}) { RunSql(*m_query, sql, params); }
    // The purchase rows of the ticket: SJID and which picture columns are filled.
    Rows purchaseRows(int ticket)
    {
        QStringList filled;
        for (const QString &column : kPictureColumns.split(u','))
            filled << u"case when "_s + column + u" is null then '-' else '"_s + column + u"' end"_s;
        return select(u"select SJID,"_s + filled.join(u',') + u" from "_s + table()
                          + u" where CZMS='收购' and SJID=? order by ID"_s,
                      {ticket});
    }
    QByteArray picture(int ticket, const QString &column)
    {
        db::Query query(&m_db->connection());
        RunSql(query, u"select "_s + column + u" from "_s + table() + u" where CZMS='收购' and SJID=?"_s, {ticket},
               true);
        return query.eof() ? QByteArray() : query.bytes(column);
    }

    QString m_day;
};

void DayPicturesTest::init()
{
    setUpFixture();
    m_day = DayPictureTableName();
}

void DayPicturesTest::tableNameIsTheDate()
{
    QCOMPARE(DayPictureTableName(QDate(2026, 1, 5)), u"20260105"_s);
    QCOMPARE(DayPictureTableName(), QDate::currentDate().toString(u"yyyyMMdd"_s));
}

void DayPicturesTest::tableIsCreatedOnce()
{
    QVERIFY(!tableExists());
    EnsureDayPictureTable(*m_query);
    QVERIFY(tableExists());
    // The layout, in its column order, as every screen creates it.
    db::Query layout(&m_db->connection());
    RunSql(layout, u"select * from "_s + table(), {}, true);
    QStringList columns;
    for (int field = 0; field < layout.fieldCount(); ++field)
        columns << layout.fieldName(field).toLower();
    QCOMPARE(columns, QString(u"czms,sjid,"_s + kPictureColumns + u",id"_s).split(u','));
    execute(u"insert into "_s + table() + u" (CZMS,SJID) values ('收购',7)"_s);

    // Every later opening that day, on any PC, leaves it as it is.
    EnsureDayPictureTable(*m_query);
    QCOMPARE(select(u"select CZMS,SJID,"_s + kPictureColumns + u",ID from "_s + table()),
             (Rows{{pictureKind::kPurchase, u"7"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, u"1"_s}}));
}

// Another PC has created today's table but not yet committed it when this
// screen looks for it: the look finds nothing, the creation waits for the
// other PC and then meets its table.
void DayPicturesTest::tableCreatedByAnotherPcMeanwhileCountsAsCreated()
{
    const db::ConnectionSettings settings = m_db->settings();
    const db::Engine engine = m_db->engine();
    const QString day = m_day;
    std::atomic<int> stage = 0; // 1: created, not committed; 2: committed; -1: failed
    QString failure;
    std::thread otherPc([&] {
        {
            db::Connection connection;
            try {
                connection.open(settings);
            } catch (const Error &error) {
                failure = error.text();
                stage = -1;
                return;
            }
            QSqlQuery q(connection.database());
            if (!q.exec(engine == db::Engine::SQLite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s)
                || !q.exec(db::dialect::createDayPictureTableSql(engine, day))) {
                failure = q.lastError().text();
                stage = -1;
                return;
            }
            stage = 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            if (!q.exec(u"COMMIT"_s))
                failure = q.lastError().text();
            stage = 2;
        }
    });
    QVERIFY(QTest::qWaitFor([&] { return stage != 0; }, 5000));
    QCOMPARE(stage.load(), 1);

    QString error;
    try {
        EnsureDayPictureTable(*m_query);
    } catch (const Error &e) {
        error = e.text();
    }
    otherPc.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(tableExists());
}

void DayPicturesTest::pictureRowIsAddedOnce()
{
    EnsureDayPictureTable(*m_query);
    // A sales ticket with the same ID keeps its own row.
    execute(u"insert into "_s + table() + u" (CZMS,SJID) values ('销售',12)"_s);

    EnsurePictureRow(*m_query, u"12"_s);
    EnsurePictureRow(*m_query, u"12"_s);
    EnsurePictureRow(*m_query, u"13"_s);
    QCOMPARE(
        select(u"select CZMS,SJID from "_s + table() + u" order by ID"_s),
        (Rows{{pictureKind::kSales, u"12"_s}, {pictureKind::kPurchase, u"12"_s}, {pictureKind::kPurchase, u"13"_s}}));
}

void DayPicturesTest::twoPcsPickingOneTicketMakeOneRow_data()
{
    QTest::addColumn<bool>("capture"); // else: picking the ticket
    QTest::newRow("picking") << false;
    QTest::newRow("capturing") << true;
}

// Two PCs pick (or capture for) the same ticket at the same instant, in
// bounded rounds: the day's table holds one row for it, with the pictures
// of both.
void DayPicturesTest::twoPcsPickingOneTicketMakeOneRow()
{
    QFETCH(bool, capture);
    EnsureDayPictureTable(*m_query);
    db::Connection otherPc;
    otherPc.open(m_db->settings());
    db::Query otherQuery(&otherPc);
    const QByteArray jpeg("\xFF\xD8 picture \xFF\xD9");
    constexpr int kRounds = 20;
    for (int ticket = 1; ticket <= kRounds; ++ticket) {
        const QString key = QString::number(ticket);
        std::latch start(2);
        QString failure;
        std::thread pc2([&] {
            start.arrive_and_wait();
            try {
                if (capture)
                    StorePicture(otherQuery, jpeg, u"m2"_s, key);
                else
                    EnsurePictureRow(otherQuery, key);
            } catch (const Error &error) {
                failure = error.text();
            }
        });
        start.arrive_and_wait();
        if (capture)
            StorePicture(*m_query, jpeg, u"m1"_s, key);
        else
            EnsurePictureRow(*m_query, key);
        pc2.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString filled = capture ? u"m1"_s : u"-"_s;
        const QString filledByOther = capture ? u"m2"_s : u"-"_s;
        QCOMPARE(purchaseRows(ticket),
                 (Rows{{key, filled, filledByOther, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}}));
    }
    otherQuery.close();
    otherPc.close();
}

void DayPicturesTest::captureFillsTheTicketsRow_data()
{
    QTest::addColumn<bool>("picked"); // the pick made the row before the capture
    QTest::newRow("row made by the pick") << true;
    QTest::newRow("no row yet") << false;
}

void DayPicturesTest::captureFillsTheTicketsRow()
{
    QFETCH(bool, picked);
    QWidget window;
    auto *panel = new camera::CameraPanel(u"摄像头通道1"_s, &window);
    panel->setGeometry(0, 0, 352, 288);

    EnsureDayPictureTable(*m_query);
    execute(u"insert into "_s + table() + u" (CZMS,SJID,m1) values ('销售',5,?)"_s, {QByteArray("sales")});
    if (picked)
        EnsurePictureRow(*m_query, u"5"_s);

    CaptureSnapshot(*m_query, panel, u"M1"_s, u"5"_s);
    CaptureSnapshot(*m_query, panel, u"m2"_s, u"5"_s);
    QCOMPARE(purchaseRows(5),
             (Rows{{u"5"_s, u"m1"_s, u"m2"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}}));
    const QImage first = camera::decodeJpeg(picture(5, u"m1"_s));
    QCOMPARE(first.size(), QSize(352, 288));

    // A later capture into the same column replaces the picture.
    panel->resize(200, 100);
    CaptureSnapshot(*m_query, panel, u"M1"_s, u"5"_s);
    QCOMPARE(camera::decodeJpeg(picture(5, u"m1"_s)).size(), QSize(200, 100));
    QCOMPARE(purchaseRows(5).size(), 1);

    QCOMPARE(select(u"select SJID from "_s + table() + u" where CZMS='销售'"_s), Rows{{u"5"_s}});
    db::Query sales(&m_db->connection());
    RunSql(sales, u"select m1,m2 from "_s + table() + u" where CZMS='销售'"_s, {}, true);
    QCOMPARE(sales.bytes(u"m1"_s), QByteArray("sales"));
    QVERIFY(sales.isNull(u"m2"_s));
}

void DayPicturesTest::captureRecreatesAMissingTable()
{
    QWidget window;
    auto *panel = new camera::CameraPanel(u"摄像头通道3"_s, &window);
    panel->setGeometry(0, 0, 160, 120);
    // The screen opened before midnight, or the table was dropped since.
    QVERIFY(!tableExists());

    CaptureSnapshot(*m_query, panel, u"P3"_s, u"9"_s);
    QVERIFY(tableExists());
    QCOMPARE(purchaseRows(9),
             (Rows{{u"9"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"p3"_s, u"-"_s, u"-"_s}}));
    QCOMPARE(camera::decodeJpeg(picture(9, u"p3"_s)).size(), QSize(160, 120));

    // The pick of a screen left open past midnight goes into the new table too.
    execute(u"drop table "_s + table());
    EnsurePictureRow(*m_query, u"9"_s);
    QCOMPARE(purchaseRows(9).size(), 1);
}

void DayPicturesTest::captureRefusesAColumnThatIsNoPictureColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("no such camera") << u"M5"_s;
    QTest::newRow("another column") << u"SJID"_s;
    QTest::newRow("statement text") << u"m1=null,m2"_s;
    QTest::newRow("empty") << QString();
}

void DayPicturesTest::captureRefusesAColumnThatIsNoPictureColumn()
{
    QFETCH(QString, column);
    QWidget window;
    auto *panel = new camera::CameraPanel(u"摄像头通道1"_s, &window);
    panel->setGeometry(0, 0, 64, 48);
    EnsureDayPictureTable(*m_query);

    QVERIFY_THROWS_EXCEPTION(Error, CaptureSnapshot(*m_query, panel, column, u"3"_s));
    QCOMPARE(select(u"select count(*) from "_s + table()), Rows{{u"0"_s}});
}

QTEST_MAIN(DayPicturesTest)
#include "DayPicturesTest.moc"
