#pragma once

#include "../operatoradd/OperatorFields.h"

#include "granary/db/Query.h"
#include "granary/ui/Skin.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QPushButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::admin {

// Changes one operator's name, permissions and, when one is typed, password.
class Tfm_operatoredit_xg : public QDialog, public OperatorFields {
    Q_OBJECT
public:
    // Runs its statements on the list form's query.
    Tfm_operatoredit_xg(QWidget *owner, db::Query &query);

    void FormCreate();
    void bt_xgClick();
    void bt_qxClick();

    QString Hint; // the ID of the operator being changed; never shown

    QPushButton *bt_xg;
    QPushButton *bt_qx;

private:
    db::Query &pQuery;
};

// The operators, to change or delete.
class Tfm_operatoredit : public QWidget {
    Q_OBJECT
public:
    Tfm_operatoredit();

    void FormCreate();
    void LoadOpeningData();
    void bt_sxClick();
    void bt_xgClick();
    void bt_scClick();
    void bt_gbClick();
    void p_aResize();
    void FormClose();

    db::Query pQuery;
    ui::SkinData sDt;
    QPointer<QWidget> hostSheet;
    int Tag = 0;

    ui::StringGrid *g_ryxx;
    QFrame *p_a;
    QPushButton *bt_sx;
    QPushButton *bt_xg;
    QPushButton *bt_sc;
    QPushButton *bt_gb;

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace granary::admin
