#pragma once

#include "granary/db/Query.h"
#include "granary/modkit/PurchaseTickets.h"

#include <QString>
#include <QVariantList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace granary::purchase {

// The issue data of a purchase ticket as the issue screen and the modify
// dialog show it: three framed sections with the same labels and controls.
// A form that shows them inherits this and gets the controls as its own
// members, under their design names.
struct TicketFields {
    QGroupBox *gb_djdj = nullptr; // "收购单据登记"
    QGroupBox *gb_khxx = nullptr; // "客户信息登记"
    QGroupBox *gb_lsxx = nullptr; // "粮食信息登记"

    QLineEdit *et_sgdh = nullptr;
    QLineEdit *et_rq = nullptr;
    QLineEdit *et_xm = nullptr;
    QLineEdit *et_dh = nullptr;
    QLineEdit *et_sfz = nullptr;
    QComboBox *cb_vehiclemodels = nullptr;
    QLineEdit *et_cph = nullptr;
    QComboBox *cb_pz = nullptr;
    QComboBox *cb_dj = nullptr;
    QLineEdit *et_sf = nullptr;
    QLineEdit *et_zz = nullptr;
    QLineEdit *et_sml = nullptr;
    QLineEdit *et_cml = nullptr;
    QLineEdit *et_dj = nullptr;
};

// The name of et_dj in the notice of a price that is not a number.
inline const QString kPriceCaption = QStringLiteral("单价");

struct SectionsLayout {
    int left = 0;
    int top = 0;
    int width = 0;
    QString priceCaption; // "单价(元/斤)：" on the issue screen, "单价：" in the dialog
};

// Creates the three sections on parent with every control named by its
// design name. et_sgdh and et_rq are read-only; et_dh takes digits only,
// et_sfz digits and a final "X", et_sgdh digits and "-"; the combo boxes are editable, complete typed
// text from their items and keep them sorted. Returns the bottom edge.
int BuildTicketSections(TicketFields &fields, QWidget *parent, const SectionsLayout &layout);

// Puts the controls in the tab order of the issue screen, from et_sgdh to
// et_dj; the caller continues the chain with its buttons.
void SetTicketTabOrder(const TicketFields &fields);

// Fills the three combo boxes with the reference lists "粮食品种",
// "粮食等级" and "车辆型号" read from a_zcxx on the query. Their texts are
// left as they were.
void FillTicketCombos(const TicketFields &fields, db::Query &query);

// The edited issue data, each value trimmed; the identity number's "x" as
// "X".
tickets::PurchaseTicketData TicketValues(const TicketFields &fields);

// Checks the four quality percentages (each may be empty) and the unit price
// against the ranges of their kinds; shows the notice for the first field
// that fails and returns false.
bool CheckTicketNumbers(const TicketFields &fields);

} // namespace granary::purchase
