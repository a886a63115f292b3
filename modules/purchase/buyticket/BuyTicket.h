#pragma once

#include "../ticketsections/TicketSections.h"

#include "granary/modkit/ScreenBases.h"

#include <QWidget>

class QFrame;
class QGroupBox;
class QListWidget;
class QPushButton;

namespace granary::purchase {

// Issues a purchase ticket: the seller, the vehicle, the grain and its price
// go into a new ticket "发号" under the proposed number.
class Tfm_buyticket final : public CentredScreen, public TicketFields {
    Q_OBJECT
public:
    Tfm_buyticket();

    void bt_bcClick();

    QFrame *P;
    QGroupBox *gb_fhxx; // "已发单号信息"
    QListWidget *lt_fhzt;
    QPushButton *bt_bc;
    QPushButton *bt_gb;

protected:
    void LoadOpeningData(int operatorId) override;

    // Enter moves on to the next control instead of reaching the focused one.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The day list just read on pQuery into lt_fhzt; returns its row count.
    int ShowDayList();
    void ResetInputs();
};

} // namespace granary::purchase
