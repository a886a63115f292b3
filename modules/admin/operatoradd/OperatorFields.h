#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace granary::admin {

// The permission check-list, the name and the password of one operator, as
// the add screen's panel and the modify dialog both show them at the same
// places. A form that shows them inherits this and gets the controls as its
// own members, under their design names.
struct OperatorFields {
    QLabel *lb_qx = nullptr;
    QListWidget *chbx_qx = nullptr;
    QLabel *lb_xm = nullptr;
    QLineEdit *et_xm = nullptr;
    QLabel *lb_pw = nullptr;
    QLineEdit *et_pw = nullptr;
};

void BuildOperatorFields(OperatorFields &fields, QWidget *parent);

// The lines of the permission key list "a_qxxx.dt" in the program folder.
// A byte-order mark selects UTF-8 or UTF-16, otherwise the bytes are GBK.
// Throws IoError when the file cannot be read.
QStringList ReadPermissionKeys();

// Replaces the check-list's items with the keys, none ticked.
void SetPermissionItems(QListWidget *list, const QStringList &keys);

// The PermissionText of the ticked items, in list order.
QString TickedPermissionText(const QListWidget *list);

// Ticks exactly the items whose key the PermissionText grants.
void TickGranted(QListWidget *list, const QString &permissionText);

void UntickAll(QListWidget *list);

} // namespace granary::admin
