#include "granary/modkit/DayPictures.h"

#include "granary/camera/CameraPanel.h"
#include "granary/camera/Jpeg.h"
#include "granary/db/Dialect.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"

#include <array>

using namespace Qt::StringLiterals;

namespace granary {

namespace {

const QString kPurchase = u"收购"_s;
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

void EnsureTable(db::Query &query, const QString &day)
{
    const db::Engine engine = EngineOf(query);
    RunSql(query, db::dialect::tableExistsSql(engine), {day}, true);
    if (!query.eof())
        return;
    try {
        RunSql(query, db::dialect::createDayPictureTableSql(engine, day));
    } catch (const DbError &error) {
        // Two PCs opening their first weighing screen of the day at once.
        if (!db::dialect::isTableExistsError(error.text()))
            throw;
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

// The ID of the ticket's first purchase row in the day's table; empty when
// it has none.
QVariant FirstPurchaseRow(db::Query &query, const QString &table, const QString &ticketId)
{
    RunSql(query, u"select ID from "_s + table + u" where SJID=? and CZMS=? order by ID"_s,
           {TicketKey(ticketId), kPurchase}, true);
    return query.eof() ? QVariant() : query.value(0);
}

} // namespace

void EnsureDayPictureTable(db::Query &query)
{
    EnsureTable(query, DayPictureTableName());
}

void EnsurePictureRow(db::Query &query, const QString &ticketId)
{
    const QString day = DayPictureTableName();
    // A screen left open past midnight picks into the new day's table.
    EnsureTable(query, day);
    const QString table = db::dialect::quoteName(day);
    if (FirstPurchaseRow(query, table, ticketId).isValid())
        return;
    // Another PC may add the row between the look and the insert; its row
    // is the ticket's row then.
    RunSql(query, u"insert into "_s + table + u" (CZMS,SJID) values (?,?) on conflict do nothing"_s,
           {kPurchase, TicketKey(ticketId)});
}

void CaptureSnapshot(db::Query &query, camera::CameraPanel *panel, const QString &column,
                     const QString &ticketId)
{
    PictureColumn(column); // refused before anything is taken
    if (!panel)
        throw Error(u"没有摄像头画面可以截取"_s);
    StorePicture(query, camera::encodeJpeg(panel->currentPicture(), kJpegQuality), column, ticketId);
}

void StorePicture(db::Query &query, const QByteArray &jpeg, const QString &column, const QString &ticketId)
{
    const QString pictureColumn = PictureColumn(column);
    // The day of capture, which need not be the day the screen opened.
    const QString day = DayPictureTableName();
    EnsureTable(query, day);
    const QString table = db::dialect::quoteName(day);
    const QVariant row = FirstPurchaseRow(query, table, ticketId);
    if (row.isValid()) {
        RunSql(query, u"update "_s + table + u" set "_s + pictureColumn + u"=? where ID=?"_s, {jpeg, row});
    } else {
        RunSql(query,
               u"insert into "_s + table + u" (CZMS,SJID,"_s + pictureColumn + u") values (?,?,?) on conflict do nothing"_s,
               {kPurchase, TicketKey(ticketId), jpeg});
        // Another PC added the ticket's row meanwhile: the picture goes there.
        if (query.numRowsAffected() == 0)
            RunSql(query, u"update "_s + table + u" set "_s + pictureColumn + u"=? where SJID=? and CZMS=?"_s,
                   {jpeg, TicketKey(ticketId), kPurchase});
    }
    query.close();
}

} // namespace granary
