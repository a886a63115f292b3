#pragma once

#include "../ticketsections/TicketSections.h"

#include "granary/modkit/ScreenBases.h"

#include <QString>
#include <QWidget>

class QPushButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::purchase {

// Changes the issue data of one ticket "发号"; 日期 and 状态 stay.
class Tfm_ticketedit_xg : public ChangeDialog, public TicketFields {
    Q_OBJECT
public:
    // Runs its statements on the list form's query.
    Tfm_ticketedit_xg(QWidget *owner, db::Query &query);

    void bt_bcClick();
    void bt_gbClick();

    QString Hint; // the ID of the ticket being changed; never shown

    QPushButton *bt_bc;
    QPushButton *bt_gb;
};

// The issued tickets of every day, to change or delete before weighing.
class Tfm_ticketedit final : public EditListScreen {
    Q_OBJECT
public:
    Tfm_ticketedit();

    void bt_xgClick() override;
    void bt_scClick() override;

    ui::StringGrid *g;
};

} // namespace granary::purchase
