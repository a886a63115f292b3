#pragma once

#include <QString>

namespace granary::money {

// Marks: the ticket, the newest payment record the list showed for it, the
// ticket again for its records and for the test that it now stands revoked.
// The ticket changes only while it is still the payment that was listed;
// its records go only when it did (a ticket written off, or revoked and
// paid again, elsewhere keeps everything).
inline const QString kRevokeSql = QStringLiteral(
    "update b_slinfo set 状态='称皮重',实付金额=0 where ID=? and 状态='付款' "
    "and (select coalesce(max(ID),0) from b_fkinfo where FKID=b_slinfo.ID)=?;"
    "delete from b_fkinfo where FKID=? and ID<=? "
    "and exists (select 1 from b_slinfo where ID=? and 状态='称皮重')");

} // namespace granary::money
