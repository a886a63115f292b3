#include "WeighingScreen.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"
#include "granary/modkit/CameraSlot.h"
#include "granary/modkit/DayPictures.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/NumberFields.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/modkit/WeighbridgeReading.h"
#include "granary/platform/IniFile.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>


using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

constexpr WeighingTexts kBuilds[] = {
    {"buyweighgross", u"fm_buyweigh", u"过磅称重", &status::kIssued,
     u"序号,收购单号,姓名,车辆类别,车牌号,品种,单价,等级,水分,杂质,生霉率,出米率,ID",
     {{{u"", 5}, {u"序号", 40}, {u"收购单号", 100}, {u"姓名", 80}, {u"车辆类别", 80}, {u"车牌号", 70},
       {u"品种", 60}, {u"单价", 60}, {u"等级", 60}, {u"水分", 60}, {u"杂质", 60}, {u"生霉率", 60},
       {u"出米率", 60}, {u"ID", 60}}},
     u"提交毛重", u"毛重", &status::kGross, {u"M1", u"M2", u"M3", u"M4"}, u"请选择你要称量毛重的收购单号！", true, 628, 313},
    {"buyweightare", u"fm_buyweightare", u"过磅称重皮重", &status::kGross,
     u"序号,收购单号,姓名,车牌号,品种,单价,毛重,等级,水分,杂质,生霉率,出米率,ID",
     {{{u"", 5}, {u"序号", 40}, {u"收购单号", 100}, {u"姓名", 80}, {u"车牌号", 80}, {u"品种", 70},
       {u"单价", 60}, {u"毛重", 100}, {u"等级", 60}, {u"水分", 60}, {u"杂质", 60}, {u"生霉率", 60},
       {u"出米率", 60}, {u"ID", 60}}},
     u"提交皮重", u"皮重", &status::kTare, {u"P1", u"P2", u"P3", u"P4"}, u"请选择你要称量皮重的收购单号！", false, 620, 322},
};

constexpr int kThisBuild = BuildIndex(kBuilds, GRANARY_MODULE_NAME);
static_assert(kThisBuild >= 0, "this module name has no row in the weighing screen's table");

constexpr int kNumberColumn = 2;
constexpr int kIdColumn = 13;
const QString kTypingKey = u"手录称重"_s;
// Module-level, as a camera SDK keeps its handles: the next opening of the
// screen logs in again over them.
camera::CameraHandle cameraSlots[4];

camera::CameraPanel *CameraSlotPanel(QWidget *parent, const QString &objectName, const QString &caption,
                                     int pixelSize)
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

QLabel *Caption(QWidget *parent, const QString &objectName, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton *Button(QWidget *parent, const QString &objectName, const QString &caption, int left)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setGeometry(left, 234, 100, 35);
    return button;
}

} // namespace

// Each build's form class, under the name its screen is known by.
template <int Build>
class WeighingScreenOf final : public WeighingScreen {
public:
    WeighingScreenOf() : WeighingScreen(kBuilds[Build]) {}
};

using Tfm_buyweigh = WeighingScreenOf<0>;
using Tfm_buyweightare = WeighingScreenOf<1>;
using ThisBuildForm = WeighingScreenOf<kThisBuild>;

WeighingScreen::WeighingScreen(const WeighingTexts &texts) : m_texts(texts)
{
    setObjectName(texts.formName.toString());
    setWindowTitle(texts.caption.toString());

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
    p2->resize(texts.p2Width, 547);
    bsSkinLabel1 = new QLabel(u"收购单号"_s, p2);
    bsSkinLabel1->setObjectName(u"bsSkinLabel1"_s);
    bsSkinLabel1->setFixedHeight(32);
    bsSkinLabel1->setIndent(8);
    g1 = new ui::StringGrid(p2);
    g1->setObjectName(u"g1"_s);
    g1->setDefaultRowHeight(30);
    g1->setFont(DesignFont(u"Tahoma"_s, 19));
    bsSkinPanel2 = new QFrame(p2);
    bsSkinPanel2->setObjectName(u"bsSkinPanel2"_s);
    bsSkinPanel2->setFixedHeight(texts.bottomHeight);
    auto *column = new QVBoxLayout(p2);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bsSkinLabel1);
    column->addWidget(g1, 1);
    column->addWidget(bsSkinPanel2);

    Label1 = Caption(bsSkinPanel2, u"Label1"_s, u"地磅数据："_s, 10, 26);
    p_dbsj = new QLabel(u"0"_s, bsSkinPanel2);
    p_dbsj->setObjectName(u"p_dbsj"_s);
    p_dbsj->setGeometry(88, 26, 505, 135);
    p_dbsj->setAlignment(Qt::AlignCenter);
    p_dbsj->setFrameShape(QFrame::Panel);
    p_dbsj->setFrameShadow(QFrame::Raised);
    QFont digits = DesignFont(u"Tahoma"_s, 96);
    digits.setBold(true);
    p_dbsj->setFont(digits);
    QPalette red = p_dbsj->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    p_dbsj->setPalette(red);

    Label3 = Caption(bsSkinPanel2, u"Label3"_s, u"收购单号："_s, 10, 184);
    et_sgdh = new QLineEdit(bsSkinPanel2);
    et_sgdh->setObjectName(u"et_sgdh"_s);
    et_sgdh->setGeometry(88, 182, 185, 20);
    et_sgdh->setReadOnly(true);
    et_sgdh->setProperty("Hint", QString());
    Label4 = Caption(bsSkinPanel2, u"Label4"_s, u"称量重量："_s, 322, 184);
    et_clzl = new QLineEdit(bsSkinPanel2);
    et_clzl->setObjectName(u"et_clzl"_s);
    et_clzl->setGeometry(408, 182, 185, 20);

    bt_sx = Button(bsSkinPanel2, u"bt_sx"_s, u"刷新"_s, 104);
    bt_cz = Button(bsSkinPanel2, u"bt_cz"_s, u"称重"_s, 232);
    bt_tj = Button(bsSkinPanel2, u"bt_tj"_s, texts.submitCaption.toString(), 360);
    bt_qx = Button(bsSkinPanel2, u"bt_qx"_s, u"关闭"_s, 488);

    resize(1212, 547);
    DockPanels();

    // The read-out runs from the form's creation on.
    tm_rddb = new QTimer(this);
    tm_rddb->setObjectName(u"tm_rddb"_s);
    tm_rddb->setInterval(300);
    connectGuarded(tm_rddb, &QTimer::timeout, this, &WeighingScreen::tm_rddbTimer);
    tm_rddb->start();

    connectGuarded(bt_sx, &QPushButton::clicked, this, &WeighingScreen::bt_sxClick);
    connectGuarded(bt_cz, &QPushButton::clicked, this, &WeighingScreen::bt_czClick);
    connectGuarded(bt_tj, &QPushButton::clicked, this, &WeighingScreen::bt_tjClick);
    connectGuarded(bt_qx, &QPushButton::clicked, this, &WeighingScreen::bt_qxClick);
    connectGuarded(g1, &ui::StringGrid::cellClicked, this, &WeighingScreen::g1Click);
}

void WeighingScreen::FormCreate()
{
    ModuleForm::FormCreate();
    SetGridColumns(g1, m_texts.columns);
    if (camera::CameraSdkInit() == 0)
        ShowMessageBox(u"摄像头初始化失败！"_s, ui::kFlagsOk);
}

void WeighingScreen::FormShow()
{
    const IniFile settings(SettingsFilePath());
    const std::array<std::pair<QString, camera::CameraPanel *>, 4> slotPanels = {
        {{u"TDA"_s, p_a}, {u"TDB"_s, p_b}, {u"TDC"_s, p_c}, {u"TDD"_s, p_d}}};
    // A slot whose port cannot be read ends the camera start there.
    for (size_t i = 0; i < slotPanels.size(); ++i)
        StartCameraSlot(settings, slotPanels[i].first, cameraSlots[i], slotPanels[i].second);
}

void WeighingScreen::LoadOpeningData(int operatorId)
{
    RunSql(pQuery, u"select 权限 from a_czyh where id=?"_s, {operatorId}, true);
    et_qx->setText(pQuery.eof() ? QString() : pQuery.text(u"权限"_s));
    // Without the permission the weight is the program's alone: a read-only
    // field takes no typing, paste, drop or middle-click selection.
    et_clzl->setReadOnly(!et_clzlKeyPress());

    RunSql(pQuery, ListSql(), ListValues(), true);
    FillGrid(pQuery, g1, false);

    EnsureDayPictureTable(pQuery);
}

QString WeighingScreen::ListSql() const
{
    return u"select "_s + m_texts.listFields.toString() + u" from b_slinfo where 状态=? and 日期=? order by ID"_s;
}

QVariantList WeighingScreen::ListValues() const
{
    // Only tickets issued today, from the clock at each reading.
    return {*m_texts.statusListed, IssueDateText()};
}

void WeighingScreen::tm_rddbTimer()
{
    if (weightEdit)
        p_dbsj->setText(weightEdit->text());
}

void WeighingScreen::bt_czClick()
{
    if (!IsReadingCurrent(weightEdit)) {
        ShowMessageBox(u"地磅没有数据，不能称重，请检查地磅连接！"_s, ui::kFlagsOk);
        return;
    }
    et_clzl->setText(p_dbsj->text());
}

bool WeighingScreen::et_clzlKeyPress()
{
    return HasPermission(et_qx->text(), kTypingKey);
}

void WeighingScreen::g1Click()
{
    const int row = g1->row();
    et_sgdh->setText(g1->cell(kNumberColumn, row));
    et_sgdh->setProperty("Hint", g1->cell(kIdColumn, row));
    EnsurePictureRow(pQuery, g1->cell(kIdColumn, row));
}

void WeighingScreen::bt_tjClick()
{
    const QString key = et_sgdh->property("Hint").toString();
    const QString weight = TrimControl(et_clzl->text());
    if (key.isEmpty()) {
        ShowMessageBox(m_texts.noTicketPicked.toString(), ui::kFlagsOk);
        return;
    }
    if (!CheckNumberFields({{weight, u"称量重量"_s}}))
        return;

    // The ticket moves on only from the status the list showed; a ticket that
    // another PC weighed, revoked or deleted since then is left alone.
    QVariantList values = {NumberParam(weight), *m_texts.statusWritten, db::keyParam(key),
                           *m_texts.statusListed};
    values << ListValues();
    RunSql(pQuery,
           u"update b_slinfo set "_s + m_texts.weightColumn.toString() + u"=?,状态=? where ID=? and 状态=?;"_s
               + ListSql(),
           values, true);
    const bool changedElsewhere = pQuery.numRowsAffected() == 0;
    FillGrid(pQuery, g1, false);
    if (changedElsewhere) {
        ClearPick();
        ShowMessageBox(kTicketChangedElsewhere, ui::kFlagsOk);
        return;
    }

    const std::array<camera::CameraPanel *, 4> panels = {p_a, p_b, p_c, p_d};
    for (size_t i = 0; i < panels.size(); ++i)
        CaptureSnapshot(pQuery, panels[i], m_texts.pictureColumns[i].toString(), key);

    ClearInputs();
}

void WeighingScreen::bt_sxClick()
{
    RunSql(pQuery, ListSql(), ListValues(), true);
    FillGrid(pQuery, g1, false);
    ClearInputs();
}

void WeighingScreen::ClearInputs()
{
    et_clzl->clear();
    ClearPick();
}

// A row shown selected reads as the picked ticket; with the pick gone, none is.
void WeighingScreen::ClearPick()
{
    et_sgdh->clear();
    et_sgdh->setProperty("Hint", QString());
    g1->setRow(-1);
}

void WeighingScreen::bt_qxClick()
{
    close();
}

void WeighingScreen::FormResize()
{
    if (m_texts.halvesWidth)
        p2->resize(width() / 2, p2->height());
}

void WeighingScreen::p1Resize()
{
    PlaceQuadrants(p1, p_a, p_b, p_c, p_d);
}

// p2 is docked to the right edge at its width, p1 fills what is left.
void WeighingScreen::DockPanels()
{
    const int right = std::min(p2->width(), width());
    p2->setGeometry(width() - right, 0, right, height());
    p1->setGeometry(0, 0, width() - right, height());
    p1Resize();
}

void WeighingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
    DockPanels();
}

} // namespace granary::purchase

// The form variable; nothing reads it.
GRANARY_MODULE_EXPORT granary::purchase::ThisBuildForm *fm_buyweigh __asm__(GRANARY_FORM_VARIABLE);
granary::purchase::ThisBuildForm *fm_buyweigh = nullptr;

GRANARY_MODULE_ENTRY(granary::purchase::ThisBuildForm)
