#pragma once

#include "../common/SalesParts.h"

#include "granary/modkit/ModuleForm.h"

class QFrame;
class QLabel;
class QPushButton;

namespace granary::sales {

// Completes the settled sales tickets with the weights the customer reports
// and the price; the database computes the net weight and the total, and
// the ticket is tallied.
class Tfm_saledataentry final : public ModuleForm, public SalesEditFields {
    Q_OBJECT
public:
    Tfm_saledataentry();

    void gClick();
    void bt_xzClick();
    void bt_sxClick();

    QLabel *bsSkinLabel1;
    ui::StringGrid *g;
    QFrame *p_a;
    QPushButton *bt_sx;
    QPushButton *bt_gb;

protected:
    void FormCreate() override;
    void LoadOpeningData(int operatorId) override;
};

} // namespace granary::sales
