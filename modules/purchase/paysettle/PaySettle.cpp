#include "PaySettle.h"

#include "Payment.h"
#include "PaymentVoucher.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"
#include "granary/modkit/AmountInWords.h"
#include "granary/modkit/CameraSlot.h"
#include "granary/modkit/DayPictures.h"
#include "granary/modkit/Decimal.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/NumberFields.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/platform/Error.h"
#include "granary/platform/IniFile.h"
#include "granary/print/Printout.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <exception>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

constexpr GridColumn kColumns[] = {
    {u"", 5},        {u"序号", 60},   {u"收购单号", 90}, {u"姓名", 80},   {u"身份证", 120}, {u"电话", 100},
    {u"车辆类别", 70}, {u"车牌号", 70}, {u"品种", 60},    {u"等级", 60},   {u"水分", 60},    {u"杂质", 60},
    {u"生霉率", 70},  {u"出米率", 70}, {u"单价", 60},    {u"毛重", 70},   {u"皮重", 70},    {u"净重", 70},
    {u"应付金额", 80}, {u"日期", 100}, {u"ID", 60},
};
constexpr int kPayableColumn = 18;
constexpr int kIdColumn = 20;

// Net weight and payable amount of every ticket weighed twice, computed by
// the database at every listing (a price changed since the weighing is taken
// up), then the list.
const QString kPayableUpdate =
    u"update b_slinfo set 净重=毛重-皮重,应付金额=round((毛重-皮重)*单价*2,2) where 状态='称皮重' "_s;
const QString kPayableSelect =
    u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,净重,应付金额,日期,ID from  b_slinfo where 状态='称皮重' order by ID"_s;

const QString kSettleByDroppingFraction = u"去尾法"_s;
const QString kAmountCaption = u"实付款"_s;

// Module-level, as a camera SDK keeps its handles.
camera::CameraHandle payDeskCamera;

QFont TahomaFont(int pixelSize, bool emphasised)
{
    QFont font = DesignFont(u"Tahoma"_s, pixelSize);
    font.setBold(emphasised);
    font.setItalic(emphasised);
    return font;
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel *VoucherCaption(QWidget *panel, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, panel);
    label->setFont(TahomaFont(15, false));
    SetTextColour(label, Qt::black);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLabel *VoucherLabel(QWidget *panel, const QString &objectName, QRect place, Qt::Alignment alignment)
{
    auto *label = new QLabel(panel);
    label->setObjectName(objectName);
    label->setFont(TahomaFont(15, false));
    SetTextColour(label, Qt::black);
    label->setGeometry(place);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// The whole number of yuan nearest to an amount, halves away from zero, on
// its decimal digits; a text that is no number raises the conversion error.
Decimal AmountValue(const QString &text)
{
    const std::optional<Decimal> value = Decimal::fromText(text);
    if (!value)
        throw Error(ConversionErrorText(text));
    return *value;
}

} // namespace

// Frame shapes of the on-screen voucher: left, top, width, height.
void VoucherPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(8, 8, 721 - 1, 289 - 1);
    constexpr int bands[][4] = {
        {27, 70, 681, 35}, {27, 138, 681, 35}, {27, 205, 681, 58}, {291, 172, 104, 34}, {394, 172, 314, 34},
    };
    for (const auto &b : bands) {
        painter.setBrush(Qt::white);
        painter.drawRect(b[0], b[1], b[2] - 1, b[3] - 1);
    }
    painter.setBrush(Qt::NoBrush);
    constexpr int cells[][4] = {
        {73, 70, 103, 35},  {229, 70, 166, 35}, {471, 70, 78, 35},   {624, 70, 84, 35},
        {27, 104, 47, 159}, {175, 104, 55, 102}, {229, 104, 63, 69}, {336, 104, 59, 69},
        {471, 104, 78, 69}, {624, 104, 84, 69},
    };
    for (const auto &c : cells)
        painter.drawRect(c[0], c[1], c[2] - 1, c[3] - 1);
}

Tfm_paysettle::Tfm_paysettle()
{
    setObjectName(u"fm_paysettle"_s);
    setWindowTitle(u"付款结账"_s);
    resize(1190, 530);

    g = new ui::StringGrid(this);
    g->setObjectName(u"g"_s);
    g->setDefaultRowHeight(30);
    g->setFont(DesignFont(u"Tahoma"_s, 19));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setProperty("Hint", QString());

    p_a = BottomPanel(this, u"p_a"_s, 371);
    StackGridOverPanel(this, g, p_a);

    p_e = new camera::CameraPanel(u"摄像头通道5"_s, p_a);
    p_e->setObjectName(u"p_e"_s);
    p_e->setFont(TahomaFont(21, true));
    SetTextColour(p_e, Qt::red);

    p_f = new VoucherPanel(p_a);
    p_f->setObjectName(u"p_f"_s);
    p_f->setFrameShape(QFrame::Panel);
    p_f->setFrameShadow(QFrame::Raised);
    p_f->setFont(TahomaFont(21, true));
    SetTextColour(p_f, Qt::red);
    p_f->resize(746, 363);
    OnResize(p_a, [this] { p_aResize(); });

    l_title = new QLabel(u"粮食收购付款凭证"_s, p_f);
    l_title->setObjectName(u"l_title"_s);
    l_title->setFont(TahomaFont(19, true));
    l_title->move(285, 16);
    l_title->adjustSize();

    const std::pair<QString, QPoint> captions[] = {
        {u"凭证编号："_s, {27, 51}}, {u"姓名："_s, {285, 51}},    {u"日期："_s, {536, 51}},
        {u"电话"_s, {37, 77}},      {u"身份证"_s, {179, 77}},     {u"车辆型号"_s, {402, 77}},
        {u"车牌号"_s, {560, 77}},   {u"品名"_s, {37, 114}},       {u"杂质"_s, {188, 114}},
        {u"水分"_s, {297, 114}},    {u"出率(%)"_s, {405, 114}},   {u"生霉率(%)"_s, {550, 114}},
        {u"单价"_s, {187, 138}},    {u"毛重"_s, {298, 138}},      {u"皮重"_s, {413, 138}},
        {u"净重"_s, {572, 139}},    {u"等级"_s, {37, 149}},       {u"(元/斤)"_s, {181, 155}},
        {u"(公斤)"_s, {292, 155}},  {u"(公斤)"_s, {407, 154}},    {u"(公斤)"_s, {568, 155}},
        {u"应付款"_s, {28, 181}},   {u"实付款"_s, {179, 181}},    {u"金额大写"_s, {313, 181}},
        {u"备注"_s, {37, 226}},     {u"经办人："_s, {37, 269}},
    };
    for (const auto &[text, at] : captions)
        VoucherCaption(p_f, text, at.x(), at.y());

    l_pz1 = VoucherLabel(p_f, u"l_pz1"_s, {99, 50, 174, 20}, Qt::AlignLeft);
    l_xm = VoucherLabel(p_f, u"l_xm"_s, {323, 50, 174, 20}, Qt::AlignLeft);
    l_rq = VoucherLabel(p_f, u"l_rq"_s, {577, 50, 131, 20}, Qt::AlignLeft);
    l_dh = VoucherLabel(p_f, u"l_dh"_s, {75, 72, 100, 31}, Qt::AlignHCenter);
    l_sfz = VoucherLabel(p_f, u"l_sfz"_s, {231, 72, 162, 31}, Qt::AlignHCenter);
    l_vehiclemodels = VoucherLabel(p_f, u"l_vehiclemodels"_s, {473, 72, 75, 31}, Qt::AlignHCenter);
    l_cph = VoucherLabel(p_f, u"l_cph"_s, {626, 72, 80, 31}, Qt::AlignHCenter);
    l_pm = VoucherLabel(p_f, u"l_pm"_s, {75, 106, 100, 31}, Qt::AlignHCenter);
    l_zz = VoucherLabel(p_f, u"l_zz"_s, {231, 106, 59, 31}, Qt::AlignHCenter);
    l_sf = VoucherLabel(p_f, u"l_sf"_s, {338, 106, 55, 31}, Qt::AlignHCenter);
    l_cml = VoucherLabel(p_f, u"l_cml"_s, {473, 106, 75, 31}, Qt::AlignHCenter);
    l_sml = VoucherLabel(p_f, u"l_sml"_s, {626, 106, 80, 31}, Qt::AlignHCenter);
    l_dja = VoucherLabel(p_f, u"l_dja"_s, {75, 140, 100, 31}, Qt::AlignHCenter);
    l_dj = VoucherLabel(p_f, u"l_dj"_s, {231, 140, 59, 31}, Qt::AlignHCenter);
    l_mz = VoucherLabel(p_f, u"l_mz"_s, {338, 140, 55, 31}, Qt::AlignHCenter);
    l_pz2 = VoucherLabel(p_f, u"l_pz2"_s, {472, 140, 75, 31}, Qt::AlignHCenter);
    l_jz = VoucherLabel(p_f, u"l_jz"_s, {626, 140, 80, 31}, Qt::AlignHCenter);
    l_yfk = VoucherLabel(p_f, u"l_yfk"_s, {75, 174, 100, 31}, Qt::AlignHCenter);
    l_jedx = VoucherLabel(p_f, u"l_jedx"_s, {395, 174, 311, 31}, Qt::AlignHCenter);
    l_jbr = VoucherLabel(p_f, u"l_jbr"_s, {94, 265, 100, 28}, Qt::AlignLeft);

    et_sfk = new QLineEdit(p_f);
    et_sfk->setObjectName(u"et_sfk"_s);
    et_sfk->setGeometry(230, 173, 61, 32);
    et_sfk->setFont(TahomaFont(14, true));
    SetTextColour(et_sfk, Qt::red);
    et_sfk->setProperty("Hint", QString());
    et_sfk->installEventFilter(this);

    et_bz = new QLineEdit(p_f);
    et_bz->setObjectName(u"et_bz"_s);
    et_bz->setGeometry(75, 207, 631, 54);
    et_bz->setFrame(false);
    // The panel's font, set on the edit itself so that the skin keeps it.
    et_bz->setFont(TahomaFont(21, true));
    SetTextColour(et_bz, Qt::red);

    bt_sx = PanelButton(p_f, u"bt_sx"_s, u"刷新"_s, 74);
    bt_dy = PanelButton(p_f, u"bt_dy"_s, u"打印"_s, 74);
    bt_fk = PanelButton(p_f, u"bt_fk"_s, u"付款"_s, 74);
    bt_gb = PanelButton(p_f, u"bt_gb"_s, u"关闭"_s, 73);
    bt_sx->move(404, 303);
    bt_dy->move(484, 303);
    bt_fk->move(564, 303);
    bt_gb->move(644, 303);

    connectGuarded(g, &ui::StringGrid::cellClicked, this, &Tfm_paysettle::gClick);
    connectGuarded(et_sfk, &QLineEdit::textChanged, this, &Tfm_paysettle::et_sfkChange);
    connectGuarded(bt_fk, &QPushButton::clicked, this, &Tfm_paysettle::bt_fkClick);
    connectGuarded(bt_sx, &QPushButton::clicked, this, &Tfm_paysettle::bt_sxClick);
    connectGuarded(bt_dy, &QPushButton::clicked, this, &Tfm_paysettle::bt_dyClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_paysettle::bt_gbClick);
}

void Tfm_paysettle::FormCreate()
{
    ModuleForm::FormCreate();
    SetGridColumns(g, kColumns);
    ClearVoucher();
    if (camera::CameraSdkInit() == 0)
        ShowMessageBox(u"摄像头初始化失败！"_s, ui::kFlagsOk);
}

void Tfm_paysettle::FormShow()
{
    StartCameraSlot(IniFile(SettingsFilePath()), u"TDE"_s, payDeskCamera, p_e);
}

void Tfm_paysettle::LoadOpeningData(int operatorId)
{
    PayableList(false);

    RunSql(pQuery, u"select 内容 from a_zcxx where 项目 = '结算方式' "_s, {}, true);
    g->setProperty("Hint", pQuery.eof() ? QString() : pQuery.text(u"内容"_s));

    RunSql(pQuery, u"select 姓名 from a_czyh where id=?"_s, {operatorId}, true);
    l_jbr->setText(pQuery.eof() ? QString() : pQuery.text(u"姓名"_s));
}

void Tfm_paysettle::PayableList(bool withHeader)
{
    RunSql(pQuery, kPayableUpdate + u";"_s + kPayableSelect, {}, true);
    FillGrid(pQuery, g, withHeader);
}

QList<QLabel *> Tfm_paysettle::VoucherLabels() const
{
    return {l_pz1, l_xm, l_sfz, l_dh, l_vehiclemodels, l_cph, l_pm, l_dja, l_sf, l_zz,
            l_sml, l_cml, l_dj,  l_mz, l_pz2,           l_jz,  l_yfk, l_rq, l_jedx};
}

void Tfm_paysettle::ClearVoucher()
{
    for (QLabel *label : VoucherLabels())
        label->clear();
    et_sfk->clear();
    et_sfk->setProperty("Hint", QString());
    et_bz->clear();
}

void Tfm_paysettle::gClick()
{
    const int row = g->row();
    // Columns 2 to 19 fill the voucher labels in the order of the grid.
    const QList<QLabel *> labels = VoucherLabels();
    for (int col = 2; col <= 19; ++col)
        labels[col - 2]->setText(g->cell(col, row));

    const Decimal payable = AmountValue(g->cell(kPayableColumn, row));
    const bool dropFraction = g->property("Hint").toString() == kSettleByDroppingFraction;
    const Decimal proposal = dropFraction ? payable.floor() : payable.roundHalfAwayFromZero();
    if (IsInRange(NumberKind::Amount, proposal)) {
        et_sfk->setText(proposal.toText());
    } else {
        // A stored value far out of range: the amount is shown without words
        // (no capital numerals reach it) and paying it is refused, instead of
        // a conversion error at the pick.
        const QSignalBlocker noWords(et_sfk);
        et_sfk->setText(proposal.toText());
        l_jedx->clear();
    }
    et_sfk->setProperty("Hint", g->cell(kIdColumn, row));
}

void Tfm_paysettle::et_sfkChange()
{
    const QString typed = et_sfk->text().trimmed();
    if (typed.isEmpty())
        return;
    l_jedx->setText(AmountInWords(AmountValue(typed).roundHalfAwayFromZero().toText()));
}

void Tfm_paysettle::bt_fkClick()
{
    const QString key = et_sfk->property("Hint").toString();
    const QString amount = et_sfk->text();
    const QString payer = l_jbr->text();
    const QString remark = et_bz->text();
    const QString payDate = IssueDateText();

    if (key.isEmpty()) {
        ShowMessageBox(u"请选择你需要付款的记录！"_s, ui::kFlagsOk);
        return;
    }
    // A negative amount stays allowed: a tare above the gross gives one.
    if (!CheckNumberFields({{amount, kAmountCaption, NumberKind::Amount}}))
        return;
    if (ShowMessageBox(u"实付金额为"_s + amount + u"元，确定现在付款结账？"_s, ui::kFlagsYesNo) != ui::kIdYes)
        return;

    const bool paid = StorePayment(pQuery, {key, amount, payer, payDate, remark}, kPayableSelect);
    FillGrid(pQuery, g, true);
    if (!paid) {
        ClearVoucher();
        ShowMessageBox(kTicketChangedElsewhere, ui::kFlagsOk);
        return;
    }

    // The payment is stored: the voucher is cleared whatever becomes of the
    // picture, and a picture that fails is still reported.
    std::exception_ptr pictureFailed;
    try {
        CaptureSnapshot(pQuery, p_e, u"fk"_s, key);
    } catch (...) {
        pictureFailed = std::current_exception();
    }
    ClearVoucher();
    if (pictureFailed)
        std::rethrow_exception(pictureFailed);
}

void Tfm_paysettle::bt_sxClick()
{
    PayableList(false);
}

void Tfm_paysettle::bt_dyClick()
{
    print::Job job;
    job.title = u"付款凭证"_s;
    job.parent = this;
    print::Execute(job, [this](print::Surface &surface) { RvSystemAPrint(surface); });
}

void Tfm_paysettle::RvSystemAPrint(print::Surface &surface)
{
    const VoucherOffset offset = ReadVoucherOffset();
    VoucherTexts texts;
    texts.l_pz1 = l_pz1->text();
    texts.l_xm = l_xm->text();
    texts.l_rq = l_rq->text();
    texts.l_jbr = l_jbr->text();
    texts.l_dh = l_dh->text();
    texts.l_pm = l_pm->text();
    texts.l_dja = l_dja->text();
    texts.l_yfk = l_yfk->text();
    texts.et_bz = et_bz->text();
    texts.l_sfz = l_sfz->text();
    texts.l_zz = l_zz->text();
    texts.l_dj = l_dj->text();
    texts.et_sfk = et_sfk->text();
    texts.l_sf = l_sf->text();
    texts.l_mz = l_mz->text();
    texts.l_jedx = l_jedx->text();
    texts.l_vehiclemodels = l_vehiclemodels->text();
    texts.l_cml = l_cml->text();
    texts.l_pz2 = l_pz2->text();
    texts.l_cph = l_cph->text();
    texts.l_sml = l_sml->text();
    texts.l_jz = l_jz->text();
    DrawPaymentVoucher(surface, texts, offset);
}

void Tfm_paysettle::bt_gbClick()
{
    close();
}

void Tfm_paysettle::FormClose()
{
    // The pay-desk camera is released with the form, not left streaming
    // until the next opening.
    CameraLogout(payDeskCamera);
    ModuleForm::FormClose();
}

// p_f keeps its width at the right, p_e fills the rest.
void Tfm_paysettle::p_aResize()
{
    const int right = std::min(p_f->width(), p_a->width());
    p_f->setGeometry(p_a->width() - right, 4, right, p_a->height() - 8);
    p_e->setGeometry(4, 4, p_a->width() - right - 8, p_a->height() - 8);
}

bool Tfm_paysettle::eventFilter(QObject *watched, QEvent *event)
{
    // Digits only, as typed; the program may set a minus sign.
    if (watched == et_sfk && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
            return true;
    }
    return ModuleForm::eventFilter(watched, event);
}

} // namespace granary::purchase

// The form variable; nothing reads it.
GRANARY_MODULE_EXPORT granary::purchase::Tfm_paysettle *fm_paysettle;
granary::purchase::Tfm_paysettle *fm_paysettle = nullptr;

GRANARY_MODULE_ENTRY(granary::purchase::Tfm_paysettle)
