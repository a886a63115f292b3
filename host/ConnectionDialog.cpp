#include "ConnectionDialog.h"

#include "DialogFrame.h"
#include "Log.h"
#include "MainWindow.h"
#include "StoredConnection.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Log.h"
#include "granary/ui/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace granary::host {

namespace {

db::Engine storedEngineOrDefault()
{
    try {
        return storedEngine(SettingsFilePath());
    } catch (...) {
        qCWarning(lcHost).noquote() << "设置文件中的数据库类型未能读出，按服务器数据库处理：" << CaughtErrorText();
        return db::Engine::PostgreSQL;
    }
}

} // namespace

Tfrm_xtsz::Tfrm_xtsz(Tfm_main &main) : QDialog(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("frm_xtsz"));
    setWindowTitle(QStringLiteral("服务器连接设置"));
    dialogframe::makeBorderless(this, QStringLiteral("服务器连接设置"));

    // A sentence on what is missing needs two lines below the caption band:
    // the rows then move down a little, within the same frame.
    const bool explains = !main.StartupProblem.isEmpty();
    const int rows[] = {explains ? 106 : 96, explains ? 140 : 132, explains ? 174 : 168};
    const int buttonsTop = explains ? 216 : 212;

    lb_ip = dialogframe::addFieldLabel(this, QStringLiteral("IP地址："), rows[0]);
    et_ip = new QLineEdit(this);
    dialogframe::placeField(et_ip, QStringLiteral("et_ip"), rows[0]);
    QLabel *lb_sa = dialogframe::addFieldLabel(this, QStringLiteral("数据库用户："), rows[1]);
    et_sa = new QLineEdit(this);
    dialogframe::placeField(et_sa, QStringLiteral("et_sa"), rows[1]);
    QLabel *lb_pw = dialogframe::addFieldLabel(this, QStringLiteral("数据库密码："), rows[2]);
    et_pw = new QLineEdit(this);
    et_pw->setEchoMode(QLineEdit::Password);
    dialogframe::placeField(et_pw, QStringLiteral("et_pw"), rows[2]);

    // The embedded database is a file in a folder: no server, user or password.
    if (storedEngineOrDefault() == db::Engine::SQLite) {
        lb_ip->setText(QStringLiteral("数据库文件夹："));
        for (QWidget *unused : std::initializer_list<QWidget *>{lb_sa, et_sa, lb_pw, et_pw})
            unused->hide();
    }

    lb_why = new QLabel(main.StartupProblem, this);
    lb_why->setObjectName(QStringLiteral("lb_why"));
    lb_why->setTextFormat(Qt::PlainText);
    lb_why->setWordWrap(true);
    // Between the caption band and the first field, in a smaller type.
    QFont small = lb_why->font();
    small.setPixelSize(10);
    lb_why->setFont(small);
    lb_why->setGeometry(16, 76, dialogframe::kWidth - 32, 28);
    lb_why->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lb_why->setVisible(explains);

    bt_dl = dialogframe::addButton(this, QStringLiteral("bt_dl"), QStringLiteral("设置"), 210, buttonsTop);
    bt_dl->setDefault(true);
    bt_qx = dialogframe::addButton(this, QStringLiteral("bt_qx"), QStringLiteral("取消"), 318, buttonsTop);
    connectGuarded(bt_dl, &QPushButton::clicked, this, &Tfrm_xtsz::bt_dlClick);
    connectGuarded(bt_qx, &QPushButton::clicked, this, &Tfrm_xtsz::bt_qxClick);

    main.bsdt.applyTo(this);
    ui::guarded([this] { FormCreate(); });
}

void Tfrm_xtsz::FormCreate()
{
    // The stored values are not shown: the operator types all three afresh.
    et_ip->clear();
    et_sa->clear();
    et_pw->clear();
}

void Tfrm_xtsz::bt_dlClick()
{
    db::ConnectionSettings settings;
    QString iniPath;
    try {
        settings.server = TrimControl(et_ip->text());
        settings.user = TrimControl(et_sa->text());
        settings.password = TrimControl(et_pw->text());
        settings.database = m_main.DatabaseName;
        // Refused before anything: a value the file cannot keep would be
        // stored changed, and every later start would fail without a word.
        if (const QString refused = unstorableConnectionField(settings.server, settings.user); !refused.isEmpty()) {
            ShowMessageBox(refused, ui::kFlagsOk);
            return;
        }
        // The engine is the setup program's choice and is kept as it stands.
        iniPath = SettingsFilePath();
        settings.engine = storedEngine(iniPath);

        m_main.ado.close();
        m_main.ado.open(settings);
        upgradeSchemaWhenBehind(m_main.ado);
    } catch (...) {
        qCWarning(lcHost).noquote() << "未能连接服务器：" << CaughtErrorText({settings.password});
        ShowMessageBox(QStringLiteral("未能正确连接服务器，请重新设置登录信息！"), ui::kFlagsOk);
        return;
    }
    // Stored before the success notice, so that a file that cannot be
    // written is never reported as a working set-up.
    try {
        storeConnection(iniPath, settings.server, settings.user, settings.password);
    } catch (...) {
        const QString reason = CaughtErrorText({settings.password});
        qCWarning(lcHost).noquote() << "连接设置未能写入设置文件：" << reason;
        ShowMessageBox(kSettingsNotStored + u'\n' + reason, ui::kFlagsOk);
        return;
    }
    ShowMessageBox(QStringLiteral("正确设置服务器链接信息，可以正常登录系统！"), ui::kFlagsOk);
    m_main.Hint = startup::Connected;
    accept();
}

void Tfrm_xtsz::bt_qxClick()
{
    reject();
}

void Tfrm_xtsz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    dialogframe::centreOnScreen(this);
}

} // namespace granary::host
