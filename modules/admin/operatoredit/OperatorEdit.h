#pragma once

#include "../operatoradd/OperatorFields.h"

#include "granary/modkit/ScreenBases.h"
#include "granary/modkit/Tickets.h"

#include <QString>
#include <QWidget>

class QPushButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::admin {

// Changes one operator's name, permissions and, when one is typed, password.
class Tfm_operatoredit_xg : public ChangeDialog, public OperatorFields {
    Q_OBJECT
public:
    // Runs its statements on the list form's query.
    Tfm_operatoredit_xg(QWidget *owner, db::Query &query);

    void FormCreate();
    void bt_xgClick();
    void bt_qxClick();

    tickets::RowKey operatorKey; // the operator being changed

    QPushButton *bt_xg;
    QPushButton *bt_qx;
};

// The operators, to change or delete.
class Tfm_operatoredit final : public EditListScreen {
    Q_OBJECT
public:
    Tfm_operatoredit();

    void bt_xgClick() override;
    void bt_scClick() override;

    ui::StringGrid *g_ryxx;
};

} // namespace granary::admin
