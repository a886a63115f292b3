/*
 * Declares the password screen: opening fills in the name, the change button checks the old
 * password before storing a new one, and cancel only closes.
 */
#pragma once

#include "granary/modkit/ScreenBases.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace granary::admin {

// The logged-in operator changes their own password.
class Tpasswordchangefrm final : public CentredScreen {
    Q_OBJECT
public:
    Tpasswordchangefrm();

    void bt_xgClick();
    void bt_qxClick();

    QFrame *P;
    QLabel *lb_user;
    QLineEdit *et_user;
    QLabel *lb_oldpswd;
    QLineEdit *et_oldpswd;
    // Separates the old password above from the new one below.
    QFrame *bv_line;
    QLabel *lb_newpswd;
    QLineEdit *et_newpswd;
    QPushButton *bt_xg;
    QPushButton *bt_qx;

protected:
    void LoadOpeningData(int operatorId) override;
};

} // namespace granary::admin
