#pragma once

#include "granary/modkit/ModuleForm.h"

class QFrame;
class QPushButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::money {

// Closes the books on payments: the open payment records of a payer and a
// payment day are written off together with the tickets they paid.
class Tfm_paywriteoff final : public ModuleForm {
    Q_OBJECT
public:
    Tfm_paywriteoff();

    void bt_sxClick();
    void bt_xzClick();
    void bt_gbClick();
    void p_aResize();

    ui::StringGrid *g;
    QFrame *p_a;
    QPushButton *bt_sx;
    QPushButton *bt_xz;
    QPushButton *bt_gb;

protected:
    void FormCreate() override;
    void LoadOpeningData(int operatorId) override;

private:
    // Reads the open payment lines on pQuery, after the statements before
    // (with their values), and shows them.
    void ListOpenPayments(const QString &statementsBefore, const QVariantList &params, bool withHeader);
};

} // namespace granary::money
