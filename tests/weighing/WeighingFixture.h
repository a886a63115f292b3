#pragma once

#include "ScreenFixture.h"

#include "granary/camera/CameraPanel.h"
#include "granary/camera/Jpeg.h"
#include "granary/db/Dialect.h"
#include "granary/modkit/DayPictures.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/platform/IniFile.h"
#include "granary/ui/StringGrid.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include <array>

// What the tests of the purchase weighing screens share: the two builds, a
// screen fixture with the camera sections and tickets, and the readers of
// the tickets and the day's pictures.
namespace granary::test {

using namespace Qt::StringLiterals;

struct WeighingBuild {
    QString module;
    QString form;
    QString statusListed;
    QString statusWritten;
    QString weightColumn;
    QStringList pictureColumns;
};

inline WeighingBuild grossBuild()
{
    return {u"buyweighgross"_s, u"fm_buyweigh"_s, status::kIssued,
            status::kGross,     u"毛重"_s,        {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s}};
}

inline WeighingBuild tareBuild()
{
    return {u"buyweightare"_s, u"fm_buyweightare"_s,
            status::kGross,    status::kTare,
            u"皮重"_s,         {u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s}};
}

inline const QStringList kSlotPanels = {u"p_a"_s, u"p_b"_s, u"p_c"_s, u"p_d"_s};
inline const QStringList kSlotSections = {u"TDA"_s, u"TDB"_s, u"TDC"_s, u"TDD"_s};

inline QString today(int offsetDays = 0)
{
    return QDate::currentDate().addDays(offsetDays).toString(u"yyyy-MM-dd"_s);
}

struct WeighingFixture : ScreenFixture {
    // The weighing screens' list of tickets.
    static inline const QString kGrid = u"g1"_s;

    WeighingFixture()
    {
        // Camera sections without an address: the logins succeed and no
        // camera is contacted, so the panels show their captions.
        for (const QString &section : kSlotSections)
            writeCamera(section, QString(), QString(), QString(), u"554"_s);
    }

    void writeCamera(const QString &section, const QString &address, const QString &user, const QString &password,
                     const QString &port)
    {
        IniFile ini(programFolder.settingsFilePath());
        ini.writeString(section, u"IP"_s, address);
        ini.writeString(section, u"US"_s, user);
        ini.writeString(section, u"PW"_s, password.isEmpty() ? QString() : ProtectIniValue(password));
        ini.writeString(section, u"DK"_s, port);
    }

    // A purchase ticket as the issue screen leaves it, moved on to status; its ID.
    QString insertTicket(const QString &number, const QString &status, const QString &day,
                         const QString &gross = u"0"_s)
    {
        execute(
            u"insert into b_slinfo (收购单号,姓名,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,状态,毛重,皮重) "
            u"values (?,'张三','三轮车','苏A12345','小麦','一等','13.5','1','0.5','70',1.25,?,?,?,0)"_s,
            {number, day, status, gross});
        return select(u"select max(ID) from b_slinfo"_s).constFirst().constFirst();
    }

    // 状态, 毛重, 皮重 of a ticket.
    QStringList ticket(const QString &id)
    {
        const QList<QStringList> found = select(u"select 状态,毛重,皮重 from b_slinfo where ID=?"_s, {id.toInt()});
        return found.isEmpty() ? QStringList() : found.constFirst();
    }

    QString dayTable() const { return db::dialect::quoteName(DayPictureTableName()); }
    bool dayTableExists()
    {
        return !select(db::dialect::tableExistsSql(database.engine()), {DayPictureTableName()}).isEmpty();
    }

    // The picture columns filled in the ticket's purchase rows of today, one
    // list per row ("-" for an empty column).
    QList<QStringList> pictureRows(const QString &id, const QString &kind = pictureKind::kPurchase)
    {
        QStringList filled;
        for (const QString &column :
             QStringList{u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s, u"fk"_s})
            filled << u"case when "_s + column + u" is null then '-' else '"_s + column + u"' end"_s;
        return select(u"select "_s + filled.join(u',') + u" from "_s + dayTable()
                          + u" where CZMS=? and SJID=? order by ID"_s,
                      {kind, id.toInt()});
    }

    QImage picture(const QString &id, const QString &column)
    {
        db::Query query(&connection());
        RunSql(query, u"select "_s + column + u" from "_s + dayTable() + u" where CZMS='收购' and SJID=?"_s,
               {id.toInt()}, true);
        return query.eof() ? QImage() : camera::decodeJpeg(query.bytes(column));
    }
};

// clang-format off
inline ui::StringGrid *grid(QWidget *form) { return component<ui::StringGrid>(form, WeighingFixture::kGrid); }
inline QLineEdit *lineEdit(QWidget *form, const QString &name) { return component<QLineEdit>(form, name); }
inline QString readOut(QWidget *form) { return component<QLabel>(form, u"p_dbsj"_s)->text(); }
inline QString pickedKey(QWidget *form) { return lineEdit(form, u"et_sgdh"_s)->property("Hint").toString(); }

// Column c of every data row of the grid.
inline QStringList gridColumn(QWidget *form, int col) { return gridColumn(grid(form), col); }
// clang-format on

// Clicks the grid row whose key column holds the key, as the operator does.
inline bool pickRow(ui::StringGrid *g, int keyColumn, const QString &key)
{
    for (int row = 1; row < g->rowCount(); ++row) {
        if (g->cell(keyColumn, row) == key) {
            g->scrollTo(g->model()->index(row - 1, 2));
            const QRect cell = g->visualRect(g->model()->index(row - 1, 2));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            return true;
        }
    }
    return false;
}

// Clicks the row of the purchase ticket in a purchase weighing screen.
inline bool pickTicket(QWidget *form, const QString &id)
{
    return pickRow(grid(form), 13, id);
}

inline camera::CameraPanel *slotPanel(QWidget *form, int slot)
{
    return component<camera::CameraPanel>(form, kSlotPanels[slot]);
}

} // namespace granary::test
