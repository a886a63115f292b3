#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace granary::host {

class Tfm_main;

// Shown when the server was reached but the settings file could not take the
// connection, followed by the reason.
inline const QString kSettingsNotStored =
    QStringLiteral("服务器连接正确，但连接设置未能写入设置文件，请检查程序目录能否写入！");

// The connection-settings dialog: shown at start-up when the stored
// connection is missing or refused. "设置" connects the main window's
// connection with what was typed and stores it; "取消" ends the program.
class Tfrm_xtsz : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_xtsz(Tfm_main &main);

    QLabel *lb_ip = nullptr;
    QLineEdit *et_ip = nullptr;
    // Why the start ended here, when the main window knows.
    QLabel *lb_why = nullptr;
    QLineEdit *et_sa = nullptr;
    QLineEdit *et_pw = nullptr;
    QPushButton *bt_dl = nullptr;
    QPushButton *bt_qx = nullptr;

    void FormCreate();
    void bt_dlClick();
    void bt_qxClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Tfm_main &m_main;
};

} // namespace granary::host
