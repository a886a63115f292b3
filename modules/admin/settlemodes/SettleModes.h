#pragma once

#include "granary/modkit/ScreenBases.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace granary::admin {

// The settlement method: the text that tells the payment screen how to round.
class Tfm_settlemodes final : public CentredScreen {
    Q_OBJECT
public:
    Tfm_settlemodes();

    void bt_bcClick();

    QFrame *P;
    QLabel *lb_settlemodes;
    QComboBox *cb_settlemodes;
    QPushButton *bt_bc;
    QPushButton *bt_gb;

protected:
    void LoadOpeningData(int operatorId) override;
};

} // namespace granary::admin
