#pragma once

#include "ScreenFixture.h"

#include "granary/modkit/TicketStatus.h"
#include "granary/ui/StringGrid.h"

#include <QDate>

// Purchase tickets weighed and paid the way the ticket, weighing and pay-desk
// screens leave them, for the revocation and write-off tests.
namespace granary::test {

inline QString dayText(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

inline QStringList gridRow(const ui::StringGrid *grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid->colCount(); ++col)
        cells.append(grid->cell(col, row));
    return cells;
}

// One column of every data row, top to bottom.
inline QStringList gridColumn(const ui::StringGrid *grid, int col)
{
    QStringList cells;
    for (int row = 1; row < grid->rowCount(); ++row)
        cells.append(grid->cell(col, row));
    return cells;
}

// A press on the cell, as the operator picks a row.
inline void pickRow(ui::StringGrid *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

struct PaidTickets {
    ScreenFixture &f;

    // A ticket weighed gross and tare (5200 and 1800 kg at 1.18 yuan per jin),
    // issued on the day; returns its ID.
    QString weighed(const QString &number, const QString &seller, const QString &issueDay)
    {
        f.execute(QStringLiteral("insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,"
                                 "生霉率,出米率,单价,日期,状态,毛重,皮重,净重,应付金额,实付金额) "
                                 "values (?,?,'13900001111','320102198001010011','货车','苏A12345','小麦','二等',"
                                 "'14','1.5','0.2','68',1.18,?,?,5200,1800,3400,8024,0)"),
                  {number, seller, issueDay, status::kTare});
        return f.select(QStringLiteral("select max(ID) from b_slinfo")).first().first();
    }

    // What the pay desk writes when it pays the ticket: the status and the
    // paid amount, and a payment record that is not written off. Returns the
    // record's ID.
    QString pay(db::Connection &connection, const QString &ticket, const QString &amount, const QString &payer,
                const QString &payDay, const QString &remark = QString())
    {
        db::Query query(&connection);
        RunSql(query,
               QStringLiteral("update b_slinfo set 状态='付款',实付金额=? where ID=?;"
                              "insert into b_fkinfo (付款金额,付款人,付款日期,销账,备注,FKID) "
                              "values (?,?,?,'未销账',?,?)"),
               {amount, ticket.toInt(), amount, payer, payDay, remark, ticket.toInt()});
        return rows(connection, QStringLiteral("select max(ID) from b_fkinfo")).first().first();
    }
    QString pay(const QString &ticket, const QString &amount, const QString &payer, const QString &payDay,
                const QString &remark = QString())
    {
        return pay(f.connection(), ticket, amount, payer, payDay, remark);
    }

    QString paid(const QString &number, const QString &seller, const QString &issueDay, const QString &amount,
                 const QString &payer, const QString &payDay)
    {
        const QString id = weighed(number, seller, issueDay);
        pay(id, amount, payer, payDay);
        return id;
    }

    QStringList ticket(const QString &id)
    {
        return f.select(QStringLiteral("select 状态,净重,应付金额,实付金额 from b_slinfo where ID=?"), {id.toInt()})
            .value(0);
    }

    // Every payment record of the ticket, oldest first.
    QList<QStringList> records(const QString &ticket)
    {
        return f.select(QStringLiteral("select ID,付款金额,付款人,付款日期,销账,备注 from b_fkinfo where FKID=? "
                                       "order by ID"),
                        {ticket.toInt()});
    }

    // The IDs of the pay desk's list, read as it reads it.
    QStringList payDeskList()
    {
        QStringList ids;
        const auto listed = f.select(QStringLiteral(
            "select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,"
            "净重,应付金额,日期,ID from  b_slinfo where 状态='称皮重' order by ID"));
        for (const QStringList &row : listed)
            ids.append(row.last());
        return ids;
    }
};

} // namespace granary::test
