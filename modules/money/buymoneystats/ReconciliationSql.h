#pragma once

#include <QString>

namespace granary::money {

// The reconciliation in one read, without scratch rows: runs of several PCs
// at once each see only their own range. A person is listed who paid sellers
// or received a transfer in the range; an amount without matching rows is 0,
// and what is still missing is what should come back less what was handed
// back. Marks: the range, five times.
inline const QString kReconciliationSql = QString::fromUtf16(uR"(select null as 序号, n.姓名,
       coalesce(d.金额, 0) as 发款金额,
       coalesce(p.金额, 0) as 已付金额,
       coalesce(d.金额, 0) - coalesce(p.金额, 0) as 应缴金额,
       coalesce(h.金额, 0) as 实缴金额,
       coalesce(d.金额, 0) - coalesce(p.金额, 0) - coalesce(h.金额, 0) as 未缴金额
from (select 付款人 as 姓名 from b_fkinfo where 付款日期 between ? and ?
      union
      select 收款人 from d_fkinfo where 日期 between ? and ?) n
left join (select 收款人, sum(金额) as 金额 from d_fkinfo
           where 日期 between ? and ? and 标识 = '发款' group by 收款人) d on d.收款人 = n.姓名
left join (select 收款人, sum(金额) as 金额 from d_fkinfo
           where 日期 between ? and ? and 标识 = '缴款' group by 收款人) h on h.收款人 = n.姓名
left join (select 付款人, sum(付款金额) as 金额 from b_fkinfo
           where 付款日期 between ? and ? group by 付款人) p on p.付款人 = n.姓名
order by n.姓名 is not null, n.姓名)");
inline constexpr int kRangeMarks = 5;

// A person's details. Marks: the range, the person.
inline const QString kDisbursementsSql = QString::fromUtf16(
    u"select 序号,发款人,收款人,金额,日期,ID from d_fkinfo where 日期 between ? and ? and 标识='发款' and 收款人=? "
    u"order by ID");
inline const QString kHandInsSql = QString::fromUtf16(
    u"select 序号,发款人,收款人,金额,日期,ID from d_fkinfo where 日期 between ? and ? and 标识='缴款' and 收款人=? "
    u"order by ID");
inline const QString kPaidTicketsSql = QString::fromUtf16(
    u"select s.序号,s.收购单号,s.姓名,s.品种,s.单价,s.毛重,s.皮重,s.净重,s.应付金额,f.付款金额,f.付款日期,f.付款人,f.ID "
    u"from b_fkinfo f join b_slinfo s on s.ID = f.FKID "
    u"where f.付款日期 between ? and ? and f.付款人=? order by f.ID");

} // namespace granary::money
