#pragma once

#include "granary/db/Query.h"
#include "granary/ui/Skin.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::purchase {

// Takes back the last weighing of a ticket not yet paid: a gross weighing
// returns it to "发号", a tare weighing to "称毛重".
class Tfm_weighrevoke : public QWidget {
    Q_OBJECT
public:
    Tfm_weighrevoke();

    void FormCreate();
    void LoadOpeningData();
    void rd_mzClick();
    void rd_pzClick();
    void bt_scClick();
    void bt_gbClick();
    void p_aResize();
    void FormClose();

    db::Query pQuery;
    ui::SkinData sDt;
    QPointer<QWidget> hostSheet;
    int Tag = 0;

    ui::StringGrid *g;
    QFrame *p_a;
    QRadioButton *rd_mz;
    QRadioButton *rd_pz;
    QPushButton *bt_sc;
    QPushButton *bt_gb;
    QLabel *lb_sm;

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace granary::purchase
