#include "CameraSetup.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

const QString kListSql = u"select IP地址,通道 from a_sxt order by id"_s;
const QString kInsertSql = u"insert into a_sxt (IP地址,用户名,密码,端口,通道) values (?,?,?,?,?)"_s;
const QString kUpdateSql = u"update a_sxt set 用户名=?,密码=?,端口=?,通道=? where IP地址=?"_s;

// The item keeps the camera's address beside its text, so that a click or a
// delete finds the row whatever the slot text is.
constexpr int kAddressRole = Qt::UserRole;

// Module-level, as a camera SDK keeps its handles: a test login made in one
// opening of the screen is logged out by the first test, click or delete of
// the next opening. Its live view ends with the form's panel in any case.
camera::CameraHandle testLogin;

// Logging out also empties the handle, so a later test, click or delete
// finds no login held.
void LogOutTestLogin()
{
    if (testLogin)
        camera::CameraLogout(testLogin);
}

QPushButton *SmallButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setFixedSize(60, 25);
    return button;
}

} // namespace

Tfm_sxtcs::Tfm_sxtcs()
{
    setObjectName(u"fm_sxtcs"_s);
    setWindowTitle(u"摄像头设置"_s);
    resize(778, 522);

    p_sxt = new camera::CameraPanel(u"摄像头显示"_s, this);
    p_sxt->setObjectName(u"p_sxt"_s);
    p_sxt->setFont(DesignFont(u"Tahoma"_s, 21));

    Panel2 = new QFrame(this);
    Panel2->setObjectName(u"Panel2"_s);
    Panel2->setFixedWidth(280);

    BuildInputs();
    BuildList();

    auto *side = new QVBoxLayout(Panel2);
    side->setContentsMargins(6, 0, 6, 6);
    side->setSpacing(6);
    side->addWidget(gb_xz);
    side->addWidget(gb_bj, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(p_sxt, 1);
    layout->addWidget(Panel2);

    connectGuarded(bt_cs, &QPushButton::clicked, this, &Tfm_sxtcs::bt_csClick);
    connectGuarded(bt_bc, &QPushButton::clicked, this, &Tfm_sxtcs::bt_bcClick);
    connectGuarded(bt_gb1, &QPushButton::clicked, this, &Tfm_sxtcs::bt_gb1Click);
    connectGuarded(l_sxt, &ui::ListBox::clicked, this, &Tfm_sxtcs::l_sxtListBoxClick);
    connectGuarded(bt_sc, &QPushButton::clicked, this, &Tfm_sxtcs::bt_scClick);
    connectGuarded(bt_gb2, &QPushButton::clicked, this, &Tfm_sxtcs::bt_gb2Click);
}

void Tfm_sxtcs::BuildInputs()
{
    gb_xz = new QGroupBox(u"新增摄像头"_s, Panel2);
    gb_xz->setObjectName(u"gb_xz"_s);
    gb_xz->setFixedHeight(285);

    struct Row {
        QLineEdit **edit;
        const char16_t *name;
        const char16_t *label;
    };
    const Row rows[] = {
        {&et_ip, u"et_ip", u"摄像头IP："},
        {&et_us, u"et_us", u"用户名："},
        {&et_pw, u"et_pw", u"密码："},
        {&et_dk, u"et_dk", u"端口："},
    };
    int y = 34;
    for (const Row &row : rows) {
        auto *label = new QLabel(QString::fromUtf16(row.label), gb_xz);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(4, y, 84, 26);
        auto *edit = Make<QLineEdit>(gb_xz, QString::fromUtf16(row.name), {92, y, 160, 26});
        *row.edit = edit;
        y += 40;
    }
    // The password is only ever shown as mask characters; a masked edit also
    // refuses to copy or drag its text out.
    et_pw->setEchoMode(QLineEdit::Password);

    auto *slotLabel = new QLabel(u"通道："_s, gb_xz);
    slotLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    slotLabel->setGeometry(4, y, 84, 26);
    cb_td = Make<QComboBox>(gb_xz, u"cb_td"_s, {92, y, 160, 26});
    cb_td->setEditable(true);
    // A typed slot is stored as it stands; it never becomes an item.
    cb_td->setInsertPolicy(QComboBox::NoInsert);
    cb_td->addItems({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    cb_td->setCurrentIndex(-1);

    bt_cs = SmallButton(gb_xz, u"bt_cs"_s, u"测试"_s);
    bt_bc = SmallButton(gb_xz, u"bt_bc"_s, u"保存"_s);
    bt_gb1 = SmallButton(gb_xz, u"bt_gb1"_s, u"关闭"_s);
    const int buttonsTop = y + 48;
    bt_cs->move(40, buttonsTop);
    bt_bc->move(110, buttonsTop);
    bt_gb1->move(180, buttonsTop);
}

void Tfm_sxtcs::BuildList()
{
    gb_bj = new QGroupBox(u"编辑摄像头"_s, Panel2);
    gb_bj->setObjectName(u"gb_bj"_s);

    l_sxt = new ui::ListBox(gb_bj);
    l_sxt->setObjectName(u"l_sxt"_s);

    bt_sc = SmallButton(gb_bj, u"bt_sc"_s, u"删除"_s);
    bt_gb2 = SmallButton(gb_bj, u"bt_gb2"_s, u"关闭"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bt_sc);
    buttons->addWidget(bt_gb2);

    auto *layout = new QVBoxLayout(gb_bj);
    layout->setContentsMargins(6, 14, 6, 6);
    layout->addWidget(l_sxt, 1);
    layout->addLayout(buttons);
}

void Tfm_sxtcs::FormCreate()
{
    ModuleForm::FormCreate();
    // Camera setup goes on without live video when the SDK cannot start.
    camera::CameraSdkInit();
}

void Tfm_sxtcs::LoadOpeningData(int)
{
    RunSql(pQuery, kListSql, {}, true);
    ShowCameraList();
}

void Tfm_sxtcs::TestLogin(const QString &address, const QString &portText, const QString &user, const QString &password)
{
    LogOutTestLogin();
    const int port = TextToInteger(portText);
    testLogin = camera::CameraLogin(address, port, user, password);
    camera::CameraStartLiveView(testLogin, p_sxt);
}

void Tfm_sxtcs::bt_csClick()
{
    // The slot plays no part in a test.
    TestLogin(et_ip->text(), et_dk->text(), et_us->text(), et_pw->text());
}

void Tfm_sxtcs::bt_bcClick()
{
    const QString address = et_ip->text();
    const QString user = et_us->text();
    const QString password = ProtectIniValue(et_pw->text());
    const QString port = et_dk->text();
    const QString slot = cb_td->currentText();

    l_sxt->clear();
    RunSql(pQuery, u"select * from a_sxt where IP地址=?"_s, {address}, true);
    if (pQuery.eof())
        RunSql(pQuery, kInsertSql + u';' + kListSql, {address, user, password, port, slot}, true);
    else
        RunSql(pQuery, kUpdateSql + u';' + kListSql, {user, password, port, slot, address}, true);
    ShowCameraList();

    for (QLineEdit *edit : {et_ip, et_us, et_pw, et_dk})
        edit->clear();
    cb_td->setCurrentIndex(-1);
    cb_td->clearEditText();
}

void Tfm_sxtcs::l_sxtListBoxClick()
{
    const QListWidgetItem *item = SelectedCamera();
    if (!item)
        return;
    const QString address = item->data(kAddressRole).toString();

    RunSql(pQuery, u"select IP地址,用户名,密码,端口,通道 from a_sxt where IP地址=? order by id"_s, {address}, true);
    // A camera that another PC deleted meanwhile reads as empty fields.
    const QString user = pQuery.text(u"用户名"_s);
    const QString password = UnprotectIniValue(pQuery.text(u"密码"_s)).value;
    const QString port = pQuery.text(u"端口"_s);
    const QString slot = pQuery.text(u"通道"_s);

    et_ip->setText(address);
    et_ip->setCursorPosition(0); // a long stream address shows from its start
    et_us->setText(user);
    et_pw->setText(password);
    et_dk->setText(port);
    cb_td->setEditText(slot);

    TestLogin(address, port, user, password);
}

void Tfm_sxtcs::bt_scClick()
{
    const QListWidgetItem *item = SelectedCamera();
    if (!item)
        return;
    const QString address = item->data(kAddressRole).toString();

    l_sxt->clear();
    RunSql(pQuery, u"delete from a_sxt where IP地址=?;"_s + kListSql, {address}, true);
    ShowCameraList();
    LogOutTestLogin();
}

void Tfm_sxtcs::ShowCameraList()
{
    for (; !pQuery.eof(); pQuery.next()) {
        const QString address = pQuery.text(u"IP地址"_s);
        auto *item = new QListWidgetItem(address + u'[' + pQuery.text(u"通道"_s) + u']', l_sxt);
        item->setData(kAddressRole, address);
    }
}

QListWidgetItem *Tfm_sxtcs::SelectedCamera() const
{
    const QList<QListWidgetItem *> selected = l_sxt->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void Tfm_sxtcs::bt_gb1Click()
{
    close();
}

void Tfm_sxtcs::bt_gb2Click()
{
    close();
}

} // namespace granary::purchase

GRANARY_MODULE(granary::purchase::Tfm_sxtcs, fm_sxtcs)
