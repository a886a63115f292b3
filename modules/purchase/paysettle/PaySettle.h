#pragma once

#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/Tickets.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

namespace granary::camera {
class CameraPanel;
}
namespace granary::print {
class Surface;
}
namespace granary::ui {
class StringGrid;
}

namespace granary::purchase {

// The panel that carries the on-screen voucher: it draws the voucher's frame
// shapes under the labels.
class VoucherPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The pay desk: the tickets weighed twice, an on-screen voucher of the picked
// ticket with the payment proposed by the settlement method and worded in
// capital numerals, the pay-desk camera, printing the voucher and paying.
class Tfm_paysettle final : public ModuleForm {
    Q_OBJECT
public:
    Tfm_paysettle();

    void gClick();
    void et_sfkChange();
    void bt_fkClick();
    void bt_sxClick();
    void bt_dyClick();
    void RvSystemAPrint(print::Surface &surface);

    ui::StringGrid *g;
    QFrame *p_a;
    camera::CameraPanel *p_e;
    VoucherPanel *p_f;
    QLabel *l_title;
    QLabel *l_pz1, *l_xm, *l_rq;
    QLabel *l_dh, *l_sfz, *l_vehiclemodels, *l_cph;
    QLabel *l_pm, *l_zz, *l_sf, *l_cml, *l_sml;
    QLabel *l_dja, *l_dj, *l_mz, *l_pz2, *l_jz;
    QLabel *l_yfk, *l_jedx;
    QLabel *l_jbr;
    QLineEdit *et_sfk; // its "Hint" mirrors the picked ticket's ID
    QLineEdit *et_bz;
    QPushButton *bt_sx;
    QPushButton *bt_dy;
    QPushButton *bt_fk;
    QPushButton *bt_gb;

protected:
    void FormCreate() override;
    void FormShow() override;
    void LoadOpeningData(int operatorId) override;
    void FormClose() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PayableList(bool withHeader);
    QList<QLabel *> VoucherLabels() const;
    void ClearVoucher();
    // Whether the words on the voucher are those of its amount; when not,
    // the notice why, so that nothing is paid or printed whose words name
    // another amount.
    bool AmountAgreesWithWords();
    void p_aResize();

    tickets::TicketKey m_picked;
};

} // namespace granary::purchase
