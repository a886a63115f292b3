#pragma once

#include "granary/modkit/ModuleForm.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace granary::admin {

// The logged-in operator changes their own password.
class Tpasswordchangefrm final : public ModuleForm {
    Q_OBJECT
public:
    Tpasswordchangefrm();

    void bt_xgClick();
    void bt_qxClick();
    void FormResize();

    QFrame *P;
    QLabel *lb_user;
    QLineEdit *et_user;
    QLabel *lb_oldpswd;
    QLineEdit *et_oldpswd;
    QFrame *bv_line;
    QLabel *lb_newpswd;
    QLineEdit *et_newpswd;
    QPushButton *bt_xg;
    QPushButton *bt_qx;

protected:
    void LoadOpeningData(int operatorId) override;

    void resizeEvent(QResizeEvent *event) override;
};

} // namespace granary::admin
