#include "granary/modkit/SalesTickets.h"

#include "TicketBatch.h"

#include "granary/modkit/NumberRanges.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"

using namespace Qt::StringLiterals;

namespace granary::tickets {

namespace {

const QString kIssueSql = u"insert into c_slingo (收购单号,客户名称,车辆类别,车辆牌号,品名,等级,单价,销售日期,状态) "
                          u"values (?,?,?,?,?,?,?,?,?)"_s;

// Marks: customer gross, customer tare, price, key, key. Only a ticket still
// settled is tallied; the second statement computes from what the first
// stored.
const QString kEntrySql =
    u"update c_slingo set 状态='统计',客户毛重=?,客户皮重=?,单价=? where ID=? and 状态='结算';"
    u"update c_slingo set 客户净重=客户毛重-客户皮重,总价=(客户毛重-客户皮重)*2*单价 where ID=? and 状态='统计'"_s;

// Marks: local gross, local tare, customer gross, customer tare, price, key,
// key. The status is left as it is.
const QString kEditSql = u"update c_slingo set 本地毛重=?,本地皮重=?,客户毛重=?,客户皮重=?,单价=? where ID=?;"
                         u"update c_slingo set 客户净重=客户毛重-客户皮重,总价=(客户毛重-客户皮重)*单价*2 where ID=?"_s;

struct WeighingStep {
    QString weightColumn;
    const QString *own;   // the status after this weighing alone
    const QString *other; // the status after the other weighing alone
};

WeighingStep StepOf(SalesWeighing weighing)
{
    if (weighing == SalesWeighing::Gross)
        return {u"本地毛重"_s, &status::kGross, &status::kTare};
    return {u"本地皮重"_s, &status::kTare, &status::kGross};
}

} // namespace

Outcome IssueSalesTicket(db::Query &query, const SalesTicketData &t, const ThenSelect &then)
{
    detail::RunChange(query, kIssueSql,
                      {t.number, t.customer, t.vehicleKind, t.plate, t.product, t.grade, NumberParam(t.unitPrice),
                       t.saleTime, status::kIssued},
                      then);
    return query.numRowsAffected() > 0 ? Outcome::Applied : Outcome::ChangedElsewhere;
}

Outcome WeighSalesTicket(db::Query &query, TicketKey ticket, SalesWeighing weighing, const QString &weight,
                         const ThenSelect &then)
{
    const WeighingStep step = StepOf(weighing);
    detail::RunChange(query,
                      u"update c_slingo set "_s + step.weightColumn
                          + u"=?,状态=case when 状态=? then ? else ? end where ID=? and (状态=? or 状态=?)"_s,
                      {NumberParam(weight), status::kIssued, *step.own, status::kSettled, ticket.param(),
                       status::kIssued, *step.other},
                      then);
    return detail::Judge(query, ticket);
}

Outcome EnterSalesData(db::Query &query, TicketKey ticket, const CustomerFigures &figures, const ThenSelect &then)
{
    detail::RunChange(query, kEntrySql,
                      {NumberParam(figures.gross), NumberParam(figures.tare), NumberParam(figures.unitPrice),
                       ticket.param(), ticket.param()},
                      then);
    // Both statements change the row while it was still settled.
    return detail::Judge(query, ticket, 2);
}

Outcome EditSalesData(db::Query &query, TicketKey ticket, const SalesFigures &figures)
{
    detail::RunChange(query, kEditSql,
                      {NumberParam(figures.localGross), NumberParam(figures.localTare), NumberParam(figures.gross),
                       NumberParam(figures.tare), NumberParam(figures.unitPrice), ticket.param(), ticket.param()},
                      {});
    return detail::Judge(query, ticket);
}

} // namespace granary::tickets
