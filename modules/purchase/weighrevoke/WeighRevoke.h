#pragma once

#include "granary/modkit/ScreenBases.h"

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::purchase {

// Takes back the last weighing of a ticket not yet paid: a gross weighing
// returns it to "发号", a tare weighing to "称毛重".
class Tfm_weighrevoke final : public ListScreen {
    Q_OBJECT
public:
    Tfm_weighrevoke();

    void rd_mzClick();
    void rd_pzClick();
    void bt_scClick();

    ui::StringGrid *g;
    QFrame *p_a;
    QRadioButton *rd_mz;
    QRadioButton *rd_pz;
    QPushButton *bt_sc;
    QPushButton *bt_gb;
    QLabel *lb_sm;

protected:
    void p_aResize() override;
    void LoadOpeningData(int operatorId) override;
};

} // namespace granary::purchase
