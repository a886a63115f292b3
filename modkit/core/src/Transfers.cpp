/*
 * Inserts and deletes d_fkinfo rows through RunChange, so the caller's select can run in the same
 * batch, and reports whether a row changed.
 */
#include "granary/modkit/Transfers.h"

#include "TicketBatch.h"

#include "granary/modkit/NumberRanges.h"

using namespace Qt::StringLiterals;

namespace granary::tickets {

namespace {

const QString kAddSql = u"insert into d_fkinfo (发款人,收款人,金额,日期,标识) values (?,?,?,?,?)"_s;
const QString kDeleteSql = u"delete from d_fkinfo where ID=? and 标识=?"_s;

} // namespace

Outcome AddTransfer(db::Query &query, const Transfer &t, const ThenSelect &then)
{
    detail::RunChange(query, kAddSql, {t.giver, t.receiver, NumberParam(t.amount), t.time, t.kind}, then);
    // An insert has no key to give Judge, so the row count is tested directly.
    return query.numRowsAffected() > 0 ? Outcome::Applied : Outcome::ChangedElsewhere;
}

Outcome DeleteTransfer(db::Query &query, TransferKey transfer, const QString &kind, const ThenSelect &then)
{
    // A row whose kind differs stays in place and is reported as ChangedElsewhere.
    detail::RunChange(query, kDeleteSql, {transfer.param(), kind}, then);
    return detail::Judge(query, transfer);
}

} // namespace granary::tickets
