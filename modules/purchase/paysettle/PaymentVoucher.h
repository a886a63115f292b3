#pragma once

#include <QString>

namespace granary::print {
class Surface;
}

namespace granary::purchase {

// What the printed payment voucher shows: the texts of the on-screen voucher
// at the moment of printing, by the names of its controls.
struct VoucherTexts {
    QString l_pz1, l_xm, l_rq, l_jbr;
    QString l_dh, l_pm, l_dja, l_yfk, et_bz;
    QString l_sfz, l_zz, l_dj, et_sfk;
    QString l_sf, l_mz, l_jedx;
    QString l_vehiclemodels, l_cml, l_pz2;
    QString l_cph, l_sml, l_jz;
};

// Where the whole form sits on the paper, in millimetres to the right and
// downwards: "IX" and "IY" of section "PJPY" of the settings file, each 0
// when missing or not a number; read at every print.
struct VoucherOffset {
    int x = 0;
    int y = 0;
};
VoucherOffset ReadVoucherOffset();

// Both copies, "客户联" on the first page and "存根联" on the second, each a
// ruled form of 190 × 60 millimetres with its title above and the operator
// below, shifted by offset.
void DrawPaymentVoucher(print::Surface &surface, const VoucherTexts &texts, VoucherOffset offset);

} // namespace granary::purchase
