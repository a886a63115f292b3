#pragma once

#include "granary/db/Query.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace granary::host {

class Tfm_main;

// The login dialog: lists the operators, checks name and password, and hands
// the operator's ID, PermissionText and name to the main window.
class Tfrm_dl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_dl(Tfm_main &main);

    QComboBox *et_yhm = nullptr;
    QLineEdit *et_pw = nullptr;
    QPushButton *bt_dl = nullptr;
    QPushButton *bt_qx = nullptr;
    db::Query pQuery;

    void FormCreate();
    void bt_dlClick();
    void bt_qxClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tfm_main &m_main;
};

} // namespace granary::host
