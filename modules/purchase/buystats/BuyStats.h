#pragma once

#include "granary/modkit/ScreenBases.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QPushButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::purchase {

// The purchase tickets issued between two days, of one grain variety or of
// all, in every status, with the totals of their weights and amounts; printed
// as the purchase list.
class Tfm_buystats final : public ListScreen {
    Q_OBJECT
public:
    Tfm_buystats();

    void bt_tjClick();
    void bt_dyClick();

    ui::StringGrid *g;
    QFrame *p_a;
    QDateEdit *dt1;
    QDateEdit *dt2;
    QComboBox *cb_pz;
    QPushButton *bt_tj;
    QPushButton *bt_dy;
    QPushButton *bt_gb;

protected:
    void p_aResize() override;
    void LoadOpeningData(int operatorId) override;
};

} // namespace granary::purchase
