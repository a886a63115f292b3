#pragma once

#include "granary/modkit/ModuleForm.h"
#include "granary/ui/ListBox.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidgetItem;
class QPushButton;

namespace granary::camera {
class CameraPanel;
}

namespace granary::purchase {

// The network cameras: add or change one by its address, pick one from the
// list to see its live picture, try the inputs with a test login, delete one.
class Tfm_sxtcs final : public ModuleForm {
    Q_OBJECT
public:
    Tfm_sxtcs();

    void bt_csClick();
    void bt_bcClick();
    void l_sxtListBoxClick();
    void bt_scClick();
    void bt_gb1Click();
    void bt_gb2Click();

    camera::CameraPanel *p_sxt;
    QFrame *Panel2;
    QGroupBox *gb_xz; // "新增摄像头"
    QLineEdit *et_ip;
    QLineEdit *et_us;
    QLineEdit *et_pw;
    QLineEdit *et_dk;
    QComboBox *cb_td;
    QPushButton *bt_cs;
    QPushButton *bt_bc;
    QPushButton *bt_gb1;
    QGroupBox *gb_bj; // "编辑摄像头"
    ui::ListBox *l_sxt;
    QPushButton *bt_sc;
    QPushButton *bt_gb2;

protected:
    void FormCreate() override;
    void LoadOpeningData(int operatorId) override;

private:
    void BuildInputs();
    void BuildList();
    // Logs the held test login out, then logs in to the camera and shows it
    // in p_sxt. A port that is not an integer stops before the login.
    void TestLogin(const QString &address, const QString &portText, const QString &user, const QString &password);
    // The rows of "IP地址,通道" just read on pQuery, as list items.
    void ShowCameraList();
    // The selected camera's item; nullptr when none is selected.
    QListWidgetItem *SelectedCamera() const;
};

} // namespace granary::purchase
