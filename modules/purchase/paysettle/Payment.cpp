#include "Payment.h"

#include "granary/modkit/NumberFields.h"
#include "granary/modkit/Subsoft.h"

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

// The record is written only when this very update paid the ticket: the
// update takes the ticket only from "称皮重" (on PostgreSQL a second PC's
// update waits for the first one's row and then finds it paid), and the
// insert finds it paid with no record yet.
const QString kPayment =
    u"update b_slinfo set 状态='付款',实付金额=? where ID=? and 状态='称皮重';"
    u"insert into b_fkinfo(付款金额,付款人,付款日期,销账,备注,FKID) select ?,?,?,'未销账',?,ID from b_slinfo"
    u" where ID=? and 状态='付款' and not exists (select 1 from b_fkinfo where FKID=?)"_s;

} // namespace

bool StorePayment(db::Query &query, const Payment &payment, const QString &thenSelect)
{
    const QVariant amount = NumberParam(payment.amount);
    const QVariant ticket = db::keyParam(payment.ticketId);
    RunSql(query, thenSelect.isEmpty() ? kPayment : kPayment + u";"_s + thenSelect,
           {amount, ticket, amount, payment.payer, payment.date, payment.remark, ticket, ticket},
           !thenSelect.isEmpty());
    return query.numRowsAffected() > 0;
}

} // namespace granary::purchase
