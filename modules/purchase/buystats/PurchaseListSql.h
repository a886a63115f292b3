#pragma once

#include <QString>

namespace granary::purchase {

// Marks: the first and the last day; with a variety, the variety.
inline const QString kListSql = QString::fromUtf16(
    u"select 序号,收购单号,姓名,电话,车辆类别,车牌号,品种,等级,单价,毛重,皮重,净重,应付金额,实付金额,日期,ID "
    u"from b_slinfo where 日期 between ? and ?");
inline const QString kVarietyCondition = QString::fromUtf16(u" and 品种=?");
inline const QString kOrder = QString::fromUtf16(u" order by ID");

} // namespace granary::purchase
