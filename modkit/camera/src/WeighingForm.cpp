/*
 * Builds the weighing screen from a WeighingFrame: camera pictures on the left, the ticket list
 * with the weighbridge read-out and buttons on the right. A timer keeps the read-out in step with
 * weightEdit, bt_czClick copies the reading into et_clzl, and SubmitWeighing checks that text and
 * passes it to the weighing operation it is given. On success the four camera panels are captured
 * for the ticket. Weighing, list and pictures share pQuery, so their order matters. The operator's
 * permission text, kept in the hidden et_qx, decides whether et_clzl can be typed into.
 */
#include "granary/modkit/WeighingForm.h"

#include "granary/camera/CameraPanel.h"
#include "granary/modkit/CameraSlot.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/NumberFields.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/WeighbridgeReading.h"
#include "granary/platform/IniFile.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace granary {

namespace {

// HasPermission looks for this text between two "★" marks, so it must match the stored permission
// key character for character.
const QString kTypingKey = u"手录称重"_s;
// What the read-out shows while the weighbridge sends no frames: no digits
// that could pass for the weight on the bridge.
const QString kNoLiveReading = u"------"_s;

camera::CameraPanel *CameraSlotPanel(QWidget *parent, const QString &objectName, const QString &caption, int pixelSize)
{
    auto *panel = new camera::CameraPanel(caption, parent);
    panel->setObjectName(objectName);
    QFont font = DesignFont(u"Tahoma"_s, pixelSize);
    font.setBold(true);
    font.setItalic(true);
    panel->setFont(font);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::WindowText, Qt::red);
    panel->setPalette(colours);
    return panel;
}

} // namespace

WeighingForm::WeighingForm(const WeighingFrame &frame, std::array<camera::CameraHandle, 4> &cameraLogins)
    : m_frame(frame), m_slots(cameraLogins)
{
    setObjectName(frame.formName.toString());
    setWindowTitle(frame.caption.toString());

    p1 = new QFrame(this);
    p1->setObjectName(u"p1"_s);
    p_a = CameraSlotPanel(p1, u"p_a"_s, u"摄像头通道1"_s, 21);
    p_b = CameraSlotPanel(p1, u"p_b"_s, u"摄像头通道2"_s, 21);
    p_c = CameraSlotPanel(p1, u"p_c"_s, u"摄像头通道3"_s, 21);
    p_d = CameraSlotPanel(p1, u"p_d"_s, u"摄像头通道4"_s, 19);
    et_qx = new QLineEdit(p1);
    et_qx->setObjectName(u"et_qx"_s);
    et_qx->hide();

    p2 = new QFrame(this);
    p2->setObjectName(u"p2"_s);
    p2->setFrameShape(QFrame::StyledPanel);
    p2->resize(frame.p2Width, 547);
    bsSkinLabel1 = new QLabel(frame.listTitle.toString(), p2);
    bsSkinLabel1->setObjectName(u"bsSkinLabel1"_s);
    bsSkinLabel1->setFixedHeight(32);
    bsSkinLabel1->setIndent(8);
    g1 = new ui::StringGrid(p2);
    g1->setObjectName(u"g1"_s);
    g1->setDefaultRowHeight(30);
    g1->setFont(DesignFont(u"Tahoma"_s, 19));
    bsSkinPanel2 = new QFrame(p2);
    bsSkinPanel2->setObjectName(u"bsSkinPanel2"_s);
    bsSkinPanel2->setFixedHeight(frame.bottomHeight);
    // The grid has the only stretch factor and takes the height the two fixed rows leave: at 547
    // high with a bottomHeight of 200, about 547 - 32 - 200 = 315.
    auto *column = new QVBoxLayout(p2);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bsSkinLabel1);
    column->addWidget(g1, 1);
    column->addWidget(bsSkinPanel2);

    Label1 = Caption(u"Label1"_s, u"地磅数据："_s, 10, 26);
    p_dbsj = new QLabel(bsSkinPanel2);
    p_dbsj->setObjectName(u"p_dbsj"_s);
    p_dbsj->setGeometry(88, 26, 505, 135);
    p_dbsj->setAlignment(Qt::AlignCenter);
    p_dbsj->setFrameShape(QFrame::Panel);
    p_dbsj->setFrameShadow(QFrame::Raised);
    QFont digits = DesignFont(u"Tahoma"_s, 96);
    digits.setBold(true);
    p_dbsj->setFont(digits);
    // Red while live; greyed (disabled) while the reading is stale.
    QPalette red = p_dbsj->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    red.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    p_dbsj->setPalette(red);
    tm_rddbTimer(); // no edit attached yet: the not-live form

    et_clzl = new QLineEdit(bsSkinPanel2);
    et_clzl->setObjectName(u"et_clzl"_s);
    bt_cz = new QPushButton(u"称重"_s, bsSkinPanel2);
    bt_cz->setObjectName(u"bt_cz"_s);
    bt_qx = new QPushButton(u"关闭"_s, bsSkinPanel2);
    bt_qx->setObjectName(u"bt_qx"_s);

    resize(1212, 547);
    // Qt holds back the resize event of a widget that is not yet shown, so the panels are docked
    // here by hand.
    DockPanels();

    // The read-out runs from the form's creation on.
    tm_rddb = new QTimer(this);
    tm_rddb->setObjectName(u"tm_rddb"_s);
    tm_rddb->setInterval(300);
    connectGuarded(tm_rddb, &QTimer::timeout, this, &WeighingForm::tm_rddbTimer);
    tm_rddb->start();

    connectGuarded(bt_cz, &QPushButton::clicked, this, &WeighingForm::bt_czClick);
    connectGuarded(bt_qx, &QPushButton::clicked, this, &WeighingForm::bt_qxClick);
}

// Places the label by absolute position inside bsSkinPanel2, which must therefore exist before the
// first call.
QLabel *WeighingForm::Caption(const QString &objectName, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, bsSkinPanel2);
    label->setObjectName(objectName);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton *WeighingForm::PanelButton2(const QString &objectName, const QString &caption, int left, int top, int width)
{
    auto *button = new QPushButton(caption, bsSkinPanel2);
    button->setObjectName(objectName);
    button->setGeometry(left, top, width, 35);
    return button;
}

void WeighingForm::FormCreate()
{
    ModuleForm::FormCreate();
    SetGridColumns(g1, m_frame.columns);
    // A result of 0 means failure; the operator is told and the form stays open, so weighing can
    // go on without pictures.
    if (camera::CameraSdkInit() == 0)
        ShowMessageBox(u"摄像头初始化失败！"_s, ui::kFlagsOk);
}

void WeighingForm::FormShow()
{
    // Each settings name is tied to the login and panel of the same position, in the order
    // CameraPanels returns them.
    const std::array<CameraSlot, 4> cameras = {
        CameraSlot{u"TDA"_s, &m_slots[0], p_a}, CameraSlot{u"TDB"_s, &m_slots[1], p_b},
        CameraSlot{u"TDC"_s, &m_slots[2], p_c}, CameraSlot{u"TDD"_s, &m_slots[3], p_d}};
    StartCameraSlots(IniFile(SettingsFilePath()), cameras);
}

void WeighingForm::ReadPermissionText(int operatorId)
{
    RunSql(pQuery, u"select 权限 from a_czyh where id=?"_s, {operatorId}, true);
    // et_qx must be filled before et_clzlKeyPress reads it below. An unknown operator gives an
    // empty text, hence no permission and a read-only weight field.
    et_qx->setText(pQuery.eof() ? QString() : pQuery.text(u"权限"_s));
    // Without the permission the weight is the program's alone: a read-only
    // field takes no typing, paste, drop or middle-click selection.
    et_clzl->setReadOnly(!et_clzlKeyPress());
}

std::array<camera::CameraPanel *, 4> WeighingForm::CameraPanels() const
{
    return {p_a, p_b, p_c, p_d};
}

// Returns nullopt when nothing was sent, because no ticket was picked or the weight failed its
// check; otherwise the outcome of weigh. The weigh callback must leave the list's rows in pQuery,
// since the grid is filled from them straight afterwards.
std::optional<tickets::Outcome> WeighingForm::SubmitWeighing(
    tickets::TicketKey picked, QStringView noTicketPicked,
    const std::function<tickets::Outcome(const tickets::TicketKey &, const QString &weight)> &weigh,
    PictureCapture capture, const std::array<QStringView, 4> &pictureColumns)
{
    const QString weight = TrimControl(et_clzl->text());
    if (picked.isNull()) {
        ShowMessageBox(noTicketPicked.toString(), ui::kFlagsOk);
        return std::nullopt;
    }
    if (!CheckNumberFields({{weight, u"称量重量"_s, NumberKind::Weight}}))
        return std::nullopt;

    const tickets::Outcome outcome = weigh(picked, weight);
    // Has to come before the captures, which are handed the same query. It also runs when the
    // ticket was changed elsewhere, so the operator sees the current list.
    FillGrid(pQuery, g1, false);
    // No pictures are taken for a weighing that was not stored, and the weight stays in et_clzl
    // for another pick.
    if (outcome != tickets::Outcome::Applied) {
        ClearPick();
        return outcome;
    }

    const std::array<camera::CameraPanel *, 4> panels = CameraPanels();
    for (size_t i = 0; i < panels.size(); ++i)
        capture(pQuery, panels[i], pictureColumns[i].toString(), picked.text());

    et_clzl->clear();
    ClearPick();
    return outcome;
}

// Also called directly by the constructor and bt_czClick. The text of weightEdit is read only when
// the reading is current, which covers the time before an edit is attached.
void WeighingForm::tm_rddbTimer()
{
    const bool live = IsReadingCurrent(weightEdit);
    p_dbsj->setText(live ? weightEdit->text() : kNoLiveReading);
    p_dbsj->setEnabled(live);
}

void WeighingForm::bt_czClick()
{
    if (!IsReadingCurrent(weightEdit)) {
        ShowMessageBox(u"地磅没有数据，不能称重，请检查地磅连接！"_s, ui::kFlagsOk);
        return;
    }
    // The read-out may still show the dashes of a reading that has just come
    // back: the weight copied is the one shown from now on.
    tm_rddbTimer();
    // A read-only QLineEdit still accepts setText, so this works for operators who may not type a
    // weight.
    et_clzl->setText(p_dbsj->text());
}

bool WeighingForm::et_clzlKeyPress()
{
    return HasPermission(et_qx->text(), kTypingKey);
}

void WeighingForm::bt_qxClick()
{
    close();
}

void WeighingForm::FormResize()
{
    // With halvesWidth a form 1213 wide gives p2 606, the division rounding down, and DockPanels
    // leaves p1 the other 607.
    if (m_frame.halvesWidth)
        p2->resize(width() / 2, p2->height());
}

void WeighingForm::p1Resize()
{
    PlaceQuadrants(p1, p_a, p_b, p_c, p_d);
}

// p2 is docked to the right edge at its width, p1 fills what is left.
void WeighingForm::DockPanels()
{
    // Capped at the form's width so that p1 never gets a negative width.
    const int right = std::min(p2->width(), width());
    p2->setGeometry(width() - right, 0, right, height());
    p1->setGeometry(0, 0, width() - right, height());
    p1Resize();
}

void WeighingForm::resizeEvent(QResizeEvent *event)
{
    ModuleForm::resizeEvent(event);
    // FormResize may change p2's width, which DockPanels then reads to place both panels, so it
    // has to run first.
    FormResize();
    DockPanels();
}

} // namespace granary
