#pragma once

#include "granary/modkit/ScreenBases.h"
#include "granary/modkit/Tickets.h"

#include <array>
#include <utility>

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace granary::ui {
class ListBox;
}

namespace granary::sales {

// Issues a sales ticket: the number, the customer, the truck, the grain and
// the price go into a new ticket "发号"; values typed that the reference
// lists do not hold yet join them.
class Tfm_saleticket final : public CentredScreen {
    Q_OBJECT
public:
    Tfm_saleticket();

    void bt_bcClick();

    QFrame *P;
    QGroupBox *gb_djdj; // "销售单据登记"
    QGroupBox *gb_khxx; // "销售客户信息登记"
    QGroupBox *gb_lsxx; // "销售粮食信息登记"
    QLineEdit *et_sgdh;
    QLineEdit *et_rq;
    QComboBox *cb_salecustomers;
    QComboBox *cb_xscx;
    QComboBox *cb_xscp;
    QComboBox *cb_pz;
    QComboBox *cb_dj;
    QLineEdit *et_dj;
    QGroupBox *gb_fhxx; // "已发单号信息"
    ui::ListBox *lt_fhzt;
    QPushButton *bt_bc;
    QPushButton *bt_gb;

protected:
    void LoadOpeningData(int operatorId) override;

private:
    // The a_zcxx item of each reference list and the box that shows it.
    std::array<std::pair<QString, QComboBox *>, 5> ReferenceCombos() const;
    // The reference lists' rows on pQuery into their combo boxes.
    void FillCombos();
    // Appends each new value to its list in one batch.
    void RememberNewValues();
    // The select of today's tickets.
    static tickets::ThenSelect DayList();
    // Reads today's tickets into lt_fhzt; returns their count.
    int ReadDayList();
    // Shows the tickets that pQuery holds in lt_fhzt; returns their count.
    int ShowDayList();
    bool NumberExists(const QString &number);
    void ProposeNumber(int count);
};

} // namespace granary::sales
