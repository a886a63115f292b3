#pragma once

#include "GridRows.h"
#include "ScreenFixture.h"

#include "granary/modkit/TicketStatus.h"

#include <QDate>
#include <QPushButton>

// Purchase tickets weighed and paid the way the ticket, weighing and pay-desk
// screens leave them, for the revocation and write-off tests.
namespace granary::test {

inline QString dayText(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

struct PaidTicketsFixture : ScreenFixture {
    ScreenFixture &f = *this;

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

    // Both tables the revocation and the write-off change, every row.
    QList<QList<QStringList>> tables()
    {
        return {f.select(QStringLiteral("select * from b_slinfo order by ID")),
                f.select(QStringLiteral("select * from b_fkinfo order by ID"))};
    }

    // The panel p_a and its three buttons: refresh, the action and close,
    // 300, 220 and 140 pixels from the panel's right edge.
    static void checkPanel(QWidget *form, const QString &action, const QString &actionCaption)
    {
        auto *p_a = component<QWidget>(form, QStringLiteral("p_a"));
        QVERIFY(p_a);
        QCOMPARE(p_a->height(), 78);
        const QList<std::pair<QString, QString>> buttons{{QStringLiteral("bt_sx"), QStringLiteral("刷新")},
                                                         {action, actionCaption},
                                                         {QStringLiteral("bt_gb"), QStringLiteral("关闭")}};
        for (int i = 0; i < buttons.size(); ++i) {
            auto *button = component<QPushButton>(form, buttons.at(i).first);
            QVERIFY(button);
            QCOMPARE(button->text(), buttons.at(i).second);
            QCOMPARE(button->pos(), QPoint(p_a->width() - 300 + 80 * i, 32));
            QCOMPARE(button->size(), QSize(i == 2 ? 73 : 74, 25));
        }
    }

    // An empty list shows its header and one blank row; the action asks
    // and, on Yes, changes no row and lists again.
    void actOnEmptyList(QWidget *form, const QStringList &headers, const QString &button, const QString &question)
    {
        auto *g = component<ui::StringGrid>(form, QStringLiteral("g"));
        QVERIFY(g);
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(gridRow(g, 0), headers);
        QCOMPARE(gridRow(g, 1), QList<QString>(headers.size()));
        const QList<QList<QStringList>> before = tables();
        answerAndClick(form, button, ui::kIdYes);
        QCOMPARE(dialogs.texts(), QStringList{question});
        QVERIFY(dialogs.errors().isEmpty());
        QCOMPARE(tables(), before);
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(gridRow(g, 0), headers);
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
