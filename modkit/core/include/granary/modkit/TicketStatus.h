#pragma once

#include <QString>

// The texts a ticket's 状态 column holds on its way through the depot, and
// the kinds of picture row (CZMS). Screens and tests use these names so a
// status is spelt once.
namespace granary::status {

// Purchase: issued, gross weighed, tare weighed, paid, written off.
inline const QString kIssued = QStringLiteral("发号");
inline const QString kGross = QStringLiteral("称毛重");
inline const QString kTare = QStringLiteral("称皮重");
inline const QString kPaid = QStringLiteral("付款");
inline const QString kWrittenOff = QStringLiteral("已销账");

// Sales: after both weighings the ticket is settled, after the data entry
// it is tallied (it starts as kIssued and is weighed gross and tare in
// either order).
inline const QString kSettled = QStringLiteral("结算");
inline const QString kTallied = QStringLiteral("统计");

} // namespace granary::status

namespace granary::pictureKind {

inline const QString kPurchase = QStringLiteral("收购");
inline const QString kSales = QStringLiteral("销售");

} // namespace granary::pictureKind
