#include "granary/modkit/DayPictures.h"
#include "granary/modkit/Log.h"

#include "granary/camera/CameraPanel.h"
#include "granary/camera/Jpeg.h"
#include "granary/db/Dialect.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/platform/Error.h"
#include "granary/platform/Log.h"

#include <QMutex>
#include <QSet>

#include <array>

using namespace Qt::StringLiterals;

namespace granary {

namespace {

const QString &kPurchase = pictureKind::kPurchase;
constexpr int kJpegQuality = 60;

// The column name goes into the statement's text, so only the table's own
// picture columns are accepted.
QString PictureColumn(const QString &column)
{
    static const std::array<QString, 9> columns = {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"p1"_s,
                                                   u"p2"_s, u"p3"_s, u"p4"_s, u"fk"_s};
    const QString name = column.toLower();
    for (const QString &known : columns) {
        if (name == known)
            return known;
    }
    throw Error(u"图片表没有名为 \""_s + column + u"\" 的图片列"_s);
}

db::Engine EngineOf(const db::Query &query)
{
    if (!query.connection())
        throw DbError(u"查询没有打开的数据库连接"_s);
    return query.connection()->engine();
}

// The day tables this process has found or made, by database. The system
// never drops a day table, so the catalogue is asked once a day per
// database, not at every submit and picture; a table that went all the same
// (dropped by hand) is found missing by the statement that uses it.
class SeenDayTables {
public:
    bool contains(const db::Connection &connection, const QString &day) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_seen.contains(key(connection, day));
    }
    void insert(const db::Connection &connection, const QString &day)
    {
        const QMutexLocker lock(&m_mutex);
        m_seen.insert(key(connection, day));
    }
    void remove(const db::Connection &connection, const QString &day)
    {
        const QMutexLocker lock(&m_mutex);
        m_seen.remove(key(connection, day));
    }

private:
    static QString key(const db::Connection &connection, const QString &day)
    {
        const db::ConnectionSettings &settings = connection.settings();
        return db::providerName(settings.engine) + u'\n' + settings.server + u'\n' + settings.database + u'\n' + day;
    }

    mutable QMutex m_mutex;
    QSet<QString> m_seen;
};

SeenDayTables &seenDayTables()
{
    static SeenDayTables seen;
    return seen;
}

// Asks the catalogue and creates the table when it is missing.
void CheckTable(db::Query &query, const QString &day)
{
    const db::Engine engine = EngineOf(query);
    RunSql(query, db::dialect::dayPictureTableExistsSql(engine), {day}, true);
    if (query.eof()) {
        try {
            RunSql(query, db::dialect::createDayPictureTableSql(engine, day));
        } catch (const DbError &error) {
            // Two PCs opening their first weighing screen of the day at once.
            if (!db::dialect::isTableExistsError(error.text()))
                throw;
            qCInfo(lcKit).noquote() << "日图片表" << day << "已由另一台电脑同时建立";
        }
    }
    seenDayTables().insert(*query.connection(), day);
}

// Runs work on the day's table, which exists when work starts.
template <typename Work>
void OnDayTable(db::Query &query, const QString &day, Work work)
{
    EngineOf(query);
    if (!seenDayTables().contains(*query.connection(), day)) {
        CheckTable(query, day);
        work();
        return;
    }
    try {
        work();
    } catch (const DbError &) {
        // Remembered, but perhaps gone since: when the catalogue says so,
        // the table is made again and the work repeated; any other failure
        // stands.
        seenDayTables().remove(*query.connection(), day);
        RunSql(query, db::dialect::dayPictureTableExistsSql(EngineOf(query)), {day}, true);
        if (!query.eof()) {
            seenDayTables().insert(*query.connection(), day);
            throw;
        }
        qCWarning(lcKit).noquote() << "日图片表" << day << "已不存在，重新建立：" << CaughtErrorText();
        CheckTable(query, day);
        work();
    }
}

// The ticket key as the SJID it is compared with: the empty key of a submit
// without a picked ticket is 0, the integer an empty text converts to, so
// such captures share one row of the day that no ticket owns.
QVariant TicketKey(const QString &ticketId)
{
    if (ticketId.trimmed().isEmpty())
        return 0;
    return db::keyParam(ticketId);
}

// The ID of the ticket's first row of that kind in the day's table; empty
// when it has none.
QVariant FirstRow(db::Query &query, const QString &table, const QString &ticketId, const QString &kind)
{
    RunSql(query, u"select ID from "_s + table + u" where SJID=? and CZMS=? order by ID"_s, {TicketKey(ticketId), kind},
           true);
    return query.eof() ? QVariant() : query.value(0);
}

QByteArray PanelJpeg(camera::CameraPanel *panel, const QString &column)
{
    PictureColumn(column); // refused before anything is taken
    if (!panel)
        throw Error(u"没有摄像头画面可以截取"_s);
    return camera::encodeJpeg(panel->currentPicture(), kJpegQuality);
}

// The picture into the column of the ticket's row of that kind in the table
// of the day of the call (which need not be the day the screen opened); the
// row is appended when the ticket has none there.
void StoreInRow(db::Query &query, const QByteArray &jpeg, const QString &column, const QString &ticketId,
                const QString &kind)
{
    const QString pictureColumn = PictureColumn(column);
    const QString day = DayPictureTableName();
    const QString table = db::dialect::quoteName(day);
    OnDayTable(query, day, [&] {
        const QVariant row = FirstRow(query, table, ticketId, kind);
        if (row.isValid()) {
            RunSql(query, u"update "_s + table + u" set "_s + pictureColumn + u"=? where ID=?"_s, {jpeg, row});
            return;
        }
        RunSql(query,
               u"insert into "_s + table + u" (CZMS,SJID,"_s + pictureColumn
                   + u") values (?,?,?) on conflict do nothing"_s,
               {kind, TicketKey(ticketId), jpeg});
        // Another PC added the ticket's row meanwhile: the picture goes there.
        if (query.numRowsAffected() == 0)
            RunSql(query, u"update "_s + table + u" set "_s + pictureColumn + u"=? where SJID=? and CZMS=?"_s,
                   {jpeg, TicketKey(ticketId), kind});
    });
    query.close();
}

} // namespace

void EnsureDayPictureTable(db::Query &query)
{
    OnDayTable(query, DayPictureTableName(), [] {});
}

void EnsurePictureRow(db::Query &query, const QString &ticketId)
{
    // A screen left open past midnight picks into the new day's table.
    const QString day = DayPictureTableName();
    const QString table = db::dialect::quoteName(day);
    OnDayTable(query, day, [&] {
        if (FirstRow(query, table, ticketId, kPurchase).isValid())
            return;
        // Another PC may add the row between the look and the insert; its
        // row is the ticket's row then.
        RunSql(query, u"insert into "_s + table + u" (CZMS,SJID) values (?,?) on conflict do nothing"_s,
               {kPurchase, TicketKey(ticketId)});
    });
}

void CaptureSnapshot(db::Query &query, camera::CameraPanel *panel, const QString &column, const QString &ticketId)
{
    StorePicture(query, PanelJpeg(panel, column), column, ticketId);
}

void StorePicture(db::Query &query, const QByteArray &jpeg, const QString &column, const QString &ticketId)
{
    StoreInRow(query, jpeg, column, ticketId, kPurchase);
}

void CaptureSalesSnapshot(db::Query &query, camera::CameraPanel *panel, const QString &column, const QString &ticketId)
{
    StoreInRow(query, PanelJpeg(panel, column), column, ticketId, pictureKind::kSales);
}

} // namespace granary
