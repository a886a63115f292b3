#include "granary/modkit/Payments.h"

#include "TicketBatch.h"

#include "granary/modkit/NumberRanges.h"
#include "granary/modkit/Subsoft.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace granary::tickets {

namespace {

// The record is written only when this very update paid the ticket: the
// update takes the ticket only from "称皮重" (on PostgreSQL a second PC's
// update waits for the first one's row and then finds it paid), and the
// insert finds it paid with no record yet.
const QString kPaymentSql =
    u"update b_slinfo set 状态='付款',实付金额=? where ID=? and 状态='称皮重';"
    u"insert into b_fkinfo(付款金额,付款人,付款日期,销账,备注,FKID) select ?,?,?,'未销账',?,ID from b_slinfo"
    u" where ID=? and 状态='付款' and not exists (select 1 from b_fkinfo where FKID=?)"_s;

// Marks: the ticket, the newest payment record the list showed for it, the
// ticket again for its records and for the test that it now stands revoked.
const QString kRevokeSql = QStringLiteral("update b_slinfo set 状态='称皮重',实付金额=0 where ID=? and 状态='付款' "
                                          "and (select coalesce(max(ID),0) from b_fkinfo where FKID=b_slinfo.ID)=?;"
                                          "delete from b_fkinfo where FKID=? and ID<=? "
                                          "and exists (select 1 from b_slinfo where ID=? and 状态='称皮重')");

// Marks: payer and the day's bounds, twice. The tickets first, so that the
// write-off takes the ticket rows in the order the revocation and the pay
// desk take them; only a ticket still "付款" is written off (on PostgreSQL an
// update waiting for another PC's ticket row tests the row again as that PC
// left it, so a ticket revoked in that moment is skipped). Each ticket
// written off comes back with the amount of its records being written off.
const QString kWriteOffTicketsSql = u"update b_slinfo set 状态='已销账' where ID in (select FKID from b_fkinfo "
                                    u"where 付款人=? and 付款日期 between ? and ? and 销账='未销账') and 状态='付款' "
                                    u"returning (select sum(付款金额) from b_fkinfo where FKID=b_slinfo.ID "
                                    u"and 付款人=? and 付款日期 between ? and ? and 销账='未销账') 付款金额"_s;
// Marks: payer and the day's bounds. Only the records of the tickets just
// written off (a ticket written off before has no open record left): this
// transaction holds those tickets, so their records are as the first
// statement found them, and a payment that another PC has made since (its
// ticket still "付款") keeps its open record.
const QString kWriteOffRecordsSql =
    u"update b_fkinfo set 销账='已销账' where 付款人=? and 付款日期 between ? and ? and 销账='未销账' "
    u"and exists (select 1 from b_slinfo where b_slinfo.ID=b_fkinfo.FKID and b_slinfo.状态='已销账')"_s;

} // namespace

Outcome StorePayment(db::Query &query, const Payment &payment, const ThenSelect &then)
{
    const QVariant amount = NumberParam(payment.amount);
    const QVariant ticket = payment.ticket.param();
    detail::RunChange(query, kPaymentSql,
                      {amount, ticket, amount, payment.payer, payment.date, payment.remark, ticket, ticket}, then);
    return detail::Judge(query, payment.ticket);
}

Outcome RevokePayment(db::Query &query, TicketKey ticket, PaymentKey newestListed, const ThenSelect &then)
{
    const QVariant t = ticket.param();
    const QVariant r = newestListed.param();
    detail::RunChange(query, kRevokeSql, {t, r, t, r, t}, then);
    return detail::Judge(query, ticket);
}

WriteOff WriteOffPayerDay(db::Query &query, const QString &payer, const QDate &day)
{
    const QVariantList marks = QVariantList{payer} + DayBounds(day);
    RunSql(query, kWriteOffTicketsSql + u';' + kWriteOffRecordsSql, marks + marks + marks, true);
    QStringList writtenOff;
    for (query.first(); !query.eof(); query.next())
        writtenOff.append(query.text(0));
    return {int(writtenOff.size()), SumTexts(writtenOff)};
}

} // namespace granary::tickets
