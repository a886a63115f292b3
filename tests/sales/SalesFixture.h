#pragma once

#include "ScreenFixture.h"

#include "granary/ui/StringGrid.h"

#include <QDate>
#include <QDateTime>

// What the tests of the sales screens share: tickets put straight into the
// table, and the grid read back as the operator sees it.
namespace granary::test {

struct SalesTicket {
    QString number;
    QString customer;
    QString plate;
    QString status;
    QString saleTime; // "yyyy-mm-dd hh:mm:ss"
    QVariant localGross = {};
    QVariant localTare = {};
    QVariant gross = {};
    QVariant tare = {};
    QVariant net = {};
    QVariant price = {};
    QVariant total = {};
};

// Today, or offset days from it, at a time of day.
inline QString SaleTime(int dayOffset = 0, const QString &time = QStringLiteral("10:00:00"))
{
    return QDate::currentDate().addDays(dayOffset).toString(QStringLiteral("yyyy-MM-dd ")) + time;
}

// Inserts the ticket; returns its key as text.
inline QString InsertSalesTicket(ScreenFixture &f, const SalesTicket &t)
{
    f.execute(QStringLiteral("insert into c_slingo (收购单号,客户名称,车辆牌号,品名,状态,销售日期,本地毛重,本地皮重,"
                             "客户毛重,客户皮重,客户净重,单价,总价) values (?,?,?,'小麦',?,?,?,?,?,?,?,?,?)"),
              {t.number, t.customer, t.plate, t.status, t.saleTime, t.localGross, t.localTare, t.gross, t.tare,
               t.net, t.price, t.total});
    return f.select(QStringLiteral("select ID from c_slingo where 收购单号=?"), {t.number}).value(0).value(0);
}

inline QStringList GridColumn(const ui::StringGrid *grid, int col)
{
    QStringList cells;
    for (int row = 1; row < grid->rowCount(); ++row)
        cells.append(grid->cell(col, row));
    return cells;
}

inline QStringList GridRow(const ui::StringGrid *grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid->colCount(); ++col)
        cells.append(grid->cell(col, row));
    return cells;
}

inline QStringList GridHeaders(const ui::StringGrid *grid)
{
    return GridRow(grid, 0);
}

// A press on a cell of the row, as the operator picks it.
inline void PickRow(ui::StringGrid *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace granary::test
