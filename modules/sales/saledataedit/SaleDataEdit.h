#pragma once

#include "../common/SalesParts.h"

#include "granary/modkit/ModuleForm.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;

namespace granary::sales {

// Corrects the sales tickets of one day, of one customer or of all, in any
// status: the depot's and the customer's weights and the price; the net
// weight and the total are computed again and the status stays.
class Tfm_saledataedit final : public ModuleForm, public SalesEditFields {
    Q_OBJECT
public:
    Tfm_saledataedit();

    void dt_rqDateChange();
    void gClick();
    void bt_cxClick();
    void bt_xzClick();

    QFrame *bsSkinPanel1;
    QDateEdit *dt_rq;
    QComboBox *cb_khmc;
    QPushButton *bt_cx;
    QLabel *bsSkinLabel1;
    ui::StringGrid *g;
    QFrame *p_a;
    QPushButton *bt_gb;

protected:
    void FormCreate() override;
    void LoadOpeningData(int operatorId) override;

private:
    void AppendCustomersOfTheDay();
};

} // namespace granary::sales
