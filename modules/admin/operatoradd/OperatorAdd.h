#pragma once

#include "OperatorFields.h"

#include "granary/modkit/ScreenBases.h"

#include <QWidget>

class QFrame;
class QPushButton;

namespace granary::admin {

// Adds an operator with a name, a password and the ticked permissions.
class Tfm_operatoradd final : public CentredScreen, public OperatorFields {
    Q_OBJECT
public:
    Tfm_operatoradd();

    void bt_xgClick();
    void bt_qxClick();

    QFrame *p_a;
    QPushButton *bt_xg;
    QPushButton *bt_qx;

protected:
    void FormCreate() override;
};

} // namespace granary::admin
