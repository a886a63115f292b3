#pragma once

#include "GridRows.h"
#include "OtherPcs.h"
#include "ScreenFixture.h"

#include "granary/platform/Error.h"

#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QListWidget>

#include <atomic>
#include <chrono>
#include <thread>

// What the tests of the sales screens share: tickets put straight into the
// table.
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

// The items of a combo box or list box, top to bottom.
inline QStringList ItemTexts(const QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result.append(combo->itemText(i));
    return result;
}

inline QStringList ItemTexts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

// Inserts the ticket; returns its key as text.
inline QString InsertSalesTicket(ScreenFixture &f, const SalesTicket &t)
{
    f.execute(QStringLiteral("insert into c_slingo (收购单号,客户名称,车辆牌号,品名,状态,销售日期,本地毛重,本地皮重,"
                             "客户毛重,客户皮重,客户净重,单价,总价) values (?,?,?,'小麦',?,?,?,?,?,?,?,?,?)"),
              {t.number, t.customer, t.plate, t.status, t.saleTime, t.localGross, t.localTare, t.gross, t.tare, t.net,
               t.price, t.total});
    return f.select(QStringLiteral("select ID from c_slingo where 收购单号=?"), {t.number}).value(0).value(0);
}

// Another PC's statement in the moment before its commit: run on a
// connection of its own in a thread, written in an open transaction and
// committed after holdFor. The test acts while it is held.
class OtherPcStatement {
public:
    OtherPcStatement(const db::ConnectionSettings &settings, const QString &sql, const QVariantList &values,
                     std::chrono::milliseconds holdFor = std::chrono::milliseconds(800))
    {
        m_thread = std::thread([this, settings, sql, values, holdFor] {
            try {
                OpenTransaction transaction(settings);
                const int rows = transaction.run(sql, values);
                if (rows != 1) {
                    fail(QStringLiteral("%1 rows written").arg(rows));
                    return;
                }
                m_stage = 1;
                std::this_thread::sleep_for(holdFor);
                transaction.commit();
            } catch (const Error &error) {
                if (m_stage == 0) {
                    fail(error.text());
                    return;
                }
                m_failure = error.text();
            }
            m_stage = 2;
        });
    }
    ~OtherPcStatement()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Written and not yet committed (bounded wait).
    bool written()
    {
        return QTest::qWaitFor([this] { return m_stage != 0; }, 5000) && m_stage == 1;
    }
    // Waits for the commit; the other PC's failure, empty when none.
    QString finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_failure;
    }

private:
    void fail(const QString &text)
    {
        m_failure = text;
        m_stage = -1;
    }

    std::thread m_thread;
    std::atomic<int> m_stage = 0; // 1: written, not committed; 2: committed; -1: failed
    QString m_failure;
};

} // namespace granary::test
