#pragma once

#include "granary/modkit/ModuleForm.h"

class QDateEdit;
class QFrame;
class QPushButton;
class QTabWidget;

namespace granary::ui {
class StringGrid;
}

namespace granary::money {

// For a range of days: per person the purchase money disbursed to them,
// what they paid sellers with it, what should come back and what was handed
// back; a clicked person's disbursements, hand-ins and paid tickets, each
// exportable as a comma-separated file.
class Tfm_buymoneystats final : public ModuleForm {
    Q_OBJECT
public:
    Tfm_buymoneystats();

    void bt_cxClick();
    void g0Click();
    void bt_dc1Click();
    void bt_dc2Click();
    void bt_dc3Click();

    QFrame *bsSkinPanel1;
    QDateEdit *dt_rq1;
    QDateEdit *dt_rq2;
    QPushButton *bt_cx;
    QPushButton *bt_dc1;
    QPushButton *bt_dc2;
    QPushButton *bt_dc3;
    QPushButton *bt_gb;
    QFrame *Panel1;
    ui::StringGrid *g0;
    QTabWidget *pg_mx;
    ui::StringGrid *g1;
    ui::StringGrid *g2;
    ui::StringGrid *g3;

protected:
    void FormCreate() override;

private:
    // The range as the date edits show it now: the first day from 00:00:00,
    // the last day to 23:59:59.
    QVariantList dayBounds() const;
    void exportGrid(const ui::StringGrid *grid, const QString &presetName);
};

} // namespace granary::money
