#pragma once

#include "granary/db/Query.h"
#include "granary/ui/Skin.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace granary::admin {

// The settlement method: the text that tells the payment screen how to round.
class Tfm_settlemodes : public QWidget {
    Q_OBJECT
public:
    Tfm_settlemodes();

    void FormCreate();
    void LoadOpeningData();
    void bt_bcClick();
    void bt_gbClick();
    void FormResize();
    void FormClose();

    db::Query pQuery;
    ui::SkinData sDt;
    QPointer<QWidget> hostSheet;

    QFrame *P;
    QLabel *lb_settlemodes;
    QComboBox *cb_settlemodes;
    QPushButton *bt_bc;
    QPushButton *bt_gb;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace granary::admin
