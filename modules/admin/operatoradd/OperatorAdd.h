#pragma once

#include "OperatorFields.h"

#include "granary/db/Query.h"
#include "granary/ui/Skin.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QPushButton;

namespace granary::admin {

// Adds an operator with a name, a password and the ticked permissions.
class Tfm_operatoradd : public QWidget, public OperatorFields {
    Q_OBJECT
public:
    Tfm_operatoradd();

    void FormCreate();
    void bt_xgClick();
    void bt_qxClick();
    void FormResize();
    void FormClose();

    db::Query pQuery;
    ui::SkinData sDt;
    QPointer<QWidget> hostSheet;

    QFrame *p_a;
    QPushButton *bt_xg;
    QPushButton *bt_qx;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace granary::admin
