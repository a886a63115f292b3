#pragma once

#include "granary/modkit/ModuleForm.h"

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::sales::statistics {

// Lists the tallied sales tickets of a range of days with the sums of the
// customers' net weights and of the totals. The screen was made from the
// modification screen and still carries its class, form name and caption.
class Tfm_saledataedit final : public ModuleForm {
    Q_OBJECT
public:
    Tfm_saledataedit();

    void bt_cxClick();

    QFrame *bsSkinPanel1;
    QLabel *lb_rq;
    QDateEdit *dt_rq1;
    QDateEdit *dt_rq2;
    QPushButton *bt_cx;
    QPushButton *bt_gb;
    ui::StringGrid *g;

protected:
    void FormCreate() override;
    void LoadOpeningData(int operatorId) override;
};

} // namespace granary::sales::statistics
