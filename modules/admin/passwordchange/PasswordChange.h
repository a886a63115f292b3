#pragma once

#include "granary/db/Query.h"
#include "granary/ui/Skin.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace granary::admin {

// The logged-in operator changes their own password.
class Tpasswordchangefrm : public QWidget {
    Q_OBJECT
public:
    Tpasswordchangefrm();

    void FormCreate();
    void LoadOpeningData();
    void bt_xgClick();
    void bt_qxClick();
    void FormResize();
    void FormClose();

    db::Query pQuery;
    ui::SkinData sDt;
    QPointer<QWidget> hostSheet;
    int Tag = 0; // the operator whose password is changed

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
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace granary::admin
