#pragma once

#include "ModuleItems.h"
#include "ModuleLibraries.h"
#include "ScalePort.h"

#include "granary/db/Connection.h"
#include "granary/db/Query.h"
#include "granary/ui/Skin.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace granary::host {

// What a run of the host may be given besides the program folder. The program
// always works on "TAVK_KORB"; tests give each run a database of its own.
struct HostOptions {
    QString databaseName = QStringLiteral("TAVK_KORB");
};

// StartupState: the text the main window's hint holds.
namespace startup {
inline const QString Disconnected = QStringLiteral("DISCONNETED");
inline const QString Connected = QStringLiteral("CONNETED");
inline const QString AppRun = QStringLiteral("APPRUN");
inline const QString AppClose = QStringLiteral("APPCLOSE");
} // namespace startup

// The main window: menu, toolbar, the page control whose tabs hold the opened
// modules, the status bar, the one database connection of the run and the
// weighbridge reader. It is created hidden at start-up; FormCreate connects.
class Tfm_main : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString Hint MEMBER Hint)
    Q_PROPERTY(int Tag MEMBER Tag)

public:
    explicit Tfm_main(HostOptions options = {});
    ~Tfm_main() override;

    // StartupState; empty until FormCreate has run.
    QString Hint;
    // Why the start could not connect, when the operator can act on it (no
    // settings file, no key file); empty otherwise.
    QString StartupProblem;
    // The logged-in operator's a_czyh.ID.
    int Tag = 0;
    QString DatabaseName;

    QMenuBar *bsmainBar = nullptr;
    QWidget *bsSkinPanel1 = nullptr;
    QToolButton *bt_xz = nullptr;
    QToolButton *bt_xg = nullptr;
    QToolButton *bt_bc = nullptr;
    QToolButton *bt_cz = nullptr;
    QToolButton *bt_sx = nullptr;
    QToolButton *bt_cxfh = nullptr;
    QToolButton *bt_cxmz = nullptr;
    QToolButton *bt_cxpz = nullptr;
    QToolButton *bsSkinSpeedButton1 = nullptr;
    QToolButton *bsSkinSpeedButton2 = nullptr;
    QToolButton *bt_cls = nullptr;
    QTabWidget *pg = nullptr;
    QWidget *sht_log = nullptr;
    QLabel *img_back = nullptr;
    QLabel *img_log = nullptr;
    QLineEdit *et_my_db = nullptr;
    QLineEdit *et_qx = nullptr;
    QLabel *p_zt_a = nullptr;
    QLabel *p_zt_c = nullptr;
    QLabel *p_zt_e = nullptr;
    QLabel *p_zt_b = nullptr;
    QLabel *p_zt_d = nullptr;
    QTimer *tm_db = nullptr;

    QAction *N9 = nullptr;
    QAction *N10 = nullptr, *N24 = nullptr, *N19 = nullptr, *N36 = nullptr, *N26 = nullptr, *N21 = nullptr,
            *N34 = nullptr, *N35 = nullptr, *N23 = nullptr, *N32 = nullptr;
    QAction *N46 = nullptr, *N27 = nullptr, *N28 = nullptr, *N41 = nullptr, *N42 = nullptr, *N38 = nullptr;
    QAction *N4 = nullptr, *N37 = nullptr, *N44 = nullptr;
    QAction *N11 = nullptr, *N12 = nullptr, *N14 = nullptr;
    QAction *N15 = nullptr, *N16 = nullptr, *N17 = nullptr, *N39 = nullptr, *N40 = nullptr, *N31 = nullptr,
            *N45 = nullptr;
    QAction *N50 = nullptr, *N52 = nullptr;

    ui::SkinData bsdt;
    db::Connection ado;
    db::Query pQuery{&ado};
    // Full path of a module library → its loaded library.
    ModuleLibraries ModuleHandles;
    ScalePort scalePort;

    // Creation: skin, settings file, connection, organisation name, weighbridge.
    void FormCreate();
    // Opens the weighbridge port and starts the poll, or closes both.
    void ToggleScalePort();
    void tm_dbTimer();

    bool ActivateModuleTab(const QString &caption);
    void OpenModule(const QString &path, const QString &caption);
    // Closing: the animation, the module forms still open, the libraries.
    void FormClose();
    void sht_logResize();

    void N9Click();
    void N10Click();
    void N24Click();
    void N19Click();
    void N36Click();
    void N26Click();
    void N21Click();
    void N34Click();
    void N35Click();
    void N23Click();
    void N32Click();
    void N46Click();
    void N27Click();
    void N28Click();
    void N41Click();
    void N42Click();
    void N38Click();
    void N4Click();
    void N37Click();
    void N44Click();
    void N11Click();
    void N12Click();
    void N14Click();
    void N15Click();
    void N16Click();
    void N17Click();
    void N39Click();
    void N40Click();
    void N31Click();
    void N45Click();
    void N50Click();
    void N52Click();

    void bt_xzClick();
    void bt_xgClick();
    void bt_bcClick();
    void bt_czClick();
    void bt_sxClick();
    void bt_cxfhClick();
    void bt_cxmzClick();
    void bt_cxpzClick();
    void bsSkinSpeedButton1Click();
    void bsSkinSpeedButton2Click();
    void bt_clsClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildToolbar(QWidget *parent);
    void buildWelcomeSheet();
    void buildStatusBar();
    // The menu handler of a module item: permission test, the camera export
    // of the purchase weighing screens, then the module's tab.
    void runModuleItem(QStringView menuItem);
    void playClosingAnimation();
    void closeModuleForms();
    void releaseModules();

    HostOptions m_options;
    bool m_closing = false;
    bool m_modulesReleased = false;
    // Since the port opened or the indicator's last frame.
    QElapsedTimer m_sinceFrame;
};

} // namespace granary::host
