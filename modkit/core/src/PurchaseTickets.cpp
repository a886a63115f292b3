/*
 * Moves a purchase ticket in b_slinfo through issue, gross weighing and tare weighing, and steps
 * it back one stage at a time. Updates and deletes name the status a ticket must still have, so a
 * change made from a stale list matches no row instead of overwriting another PC's work. Changes
 * to a single existing ticket then get their outcome from Judge, except the edit, which reads it
 * from its own select.
 */
#include "granary/modkit/PurchaseTickets.h"

#include "TicketBatch.h"

#include "granary/modkit/NumberRanges.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"

using namespace Qt::StringLiterals;

namespace granary::tickets {

namespace {

const QString kIssueSql =
    u"insert into b_slinfo "
    u"(收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,状态) "
    u"values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,'发号')"_s;
// Marks: the issue data, the key, the status it must still have, the key
// again: the select tells a ticket gone from one moved on.
const QString kEditSql = u"update b_slinfo set 收购单号=?,姓名=?,电话=?,身份证=?,车辆类别=?,车牌号=?,品种=?,等级=?,"
                         u"水分=?,杂质=?,生霉率=?,出米率=?,单价=? where ID=? and 状态=?;"
                         u"select ID from b_slinfo where ID=?"_s;
const QString kDeleteSql = u"delete from b_slinfo where ID=? and 状态=?"_s;

// One mark: the ticket's ID. A ticket that has left the weighing's status
// since the list was read (weighed on, paid, revoked on another PC) is not
// touched.
const QString kRevokeGrossSql = u"update b_slinfo set 状态='发号',毛重=0 where ID=? and 状态='称毛重'"_s;
const QString kRevokeTareSql = u"update b_slinfo set 状态='称毛重',皮重=0 where ID=? and 状态='称皮重'"_s;

// The net weight is worked out again for the amount because the right-hand sides of an update read
// the row as it was before. Gross 5000, tare 2000 and price 1.25 give net 3000 and 7500 payable.
const QString kPayablesSql =
    u"update b_slinfo set 净重=毛重-皮重,应付金额=round((毛重-皮重)*单价*2,2) where 状态='称皮重' "_s;

// Tare starts from the status gross leaves, so the weighings can be neither swapped nor repeated.
struct WeighingStep {
    QString weightColumn;
    const QString *from;
    const QString *to;
};

WeighingStep StepOf(PurchaseWeighing weighing)
{
    if (weighing == PurchaseWeighing::Gross)
        return {u"毛重"_s, &status::kIssued, &status::kGross};
    return {u"皮重"_s, &status::kGross, &status::kTare};
}

// The order must match the thirteen data marks that open both kIssueSql and kEditSql; callers
// append the rest.
QVariantList DataValues(const PurchaseTicketData &t)
{
    return {t.number, t.seller,   t.phone,    t.idCard,    t.vehicleKind,  t.plate,    t.variety,
            t.grade,  t.moisture, t.impurity, t.mouldRate, t.millingYield, t.unitPrice};
}

} // namespace

Outcome IssuePurchaseTicket(db::Query &query, const PurchaseTicketData &ticket, const QString &issueDate,
                            const ThenSelect &then)
{
    detail::RunChange(query, kIssueSql, DataValues(ticket) << issueDate, then);
    return query.numRowsAffected() > 0 ? Outcome::Applied : Outcome::ChangedElsewhere;
}

Outcome EditIssuedTicket(db::Query &query, TicketKey ticket, const PurchaseTicketData &data)
{
    if (ticket.isNull())
        return Outcome::NoTicket;
    RunSql(query, kEditSql, DataValues(data) << ticket.param() << status::kIssued << ticket.param(), true);
    if (query.numRowsAffected() > 0)
        return Outcome::Applied;
    return query.eof() ? Outcome::Gone : Outcome::ChangedElsewhere;
}

Outcome DeleteIssuedTicket(db::Query &query, TicketKey ticket, const ThenSelect &then)
{
    detail::RunChange(query, kDeleteSql, {ticket.param(), status::kIssued}, then);
    return detail::Judge(query, ticket);
}

Outcome WeighPurchaseTicket(db::Query &query, TicketKey ticket, PurchaseWeighing weighing, const QString &weight,
                            const ThenSelect &then)
{
    const WeighingStep step = StepOf(weighing);
    // A mark can stand only for a value, so the column name is joined into the text; it comes from
    // StepOf's fixed names.
    detail::RunChange(query, u"update b_slinfo set "_s + step.weightColumn + u"=?,状态=? where ID=? and 状态=?"_s,
                      {NumberParam(weight), *step.to, ticket.param(), *step.from}, then);
    return detail::Judge(query, ticket);
}

// Tare has to be revoked before gross, because each statement accepts only the status its own
// weighing left.
Outcome RevokeWeighing(db::Query &query, TicketKey ticket, PurchaseWeighing weighing, const ThenSelect &then)
{
    detail::RunChange(query, weighing == PurchaseWeighing::Gross ? kRevokeGrossSql : kRevokeTareSql, {ticket.param()},
                      then);
    return detail::Judge(query, ticket);
}

void RecomputePayables(db::Query &query, const ThenSelect &then)
{
    detail::RunChange(query, kPayablesSql, {}, then);
}

} // namespace granary::tickets
