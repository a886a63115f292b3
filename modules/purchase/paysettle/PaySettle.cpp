#include "PaySettle.h"

#include "PaymentVoucher.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"
#include "granary/modkit/AmountInWords.h"
#include "granary/modkit/CameraSlot.h"
#include "granary/modkit/DayPictures.h"
#include "granary/modkit/Decimal.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/Log.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/NumberFields.h"
#include "granary/modkit/Payments.h"
#include "granary/modkit/PurchaseTickets.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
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

// clang-format off
constexpr GridColumn kColumns[] = {
    {u"", 5},        {u"序号", 60},   {u"收购单号", 90}, {u"姓名", 80},   {u"身份证", 120}, {u"电话", 100},
    {u"车辆类别", 70}, {u"车牌号", 70}, {u"品种", 60},    {u"等级", 60},   {u"水分", 60},    {u"杂质", 60},
    {u"生霉率", 70},  {u"出米率", 70}, {u"单价", 60},    {u"毛重", 70},   {u"皮重", 70},    {u"净重", 70},
    {u"应付金额", 80}, {u"日期", 100}, {u"ID", 60},
};
// clang-format on
constexpr int kPayableColumn = 18;
constexpr int kIdColumn = 20;

// The tickets weighed twice, read after their payable amounts are computed
// again at every listing.
const QString kPayableSelect =
    u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,净重,应付金额,日期,ID from  b_slinfo where 状态='称皮重' order by ID"_s;

const QString kSettleByDroppingFraction = u"去尾法"_s;
const QString kAmountCaption = u"实付款"_s;
const QString kAmountHasNoWords =
    u"实付款无法写成金额大写：金额须为整数元，最多%1元，请重新输入！"_s.arg(kLargestAmountInWords);
const QString kWordsOfAnotherAmount = u"金额大写与实付款不一致，请重新输入实付款！"_s;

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

// The on-screen voucher, in pixels inside p_f. Every text is placed by the
// size of its font, so that none touches a line whatever face stands in
// for the design's.
constexpr int kFrameLeft = 6, kFrameTop = 6, kFrameRight = 730, kFrameBottom = 324;
constexpr int kTitleTop = 12;
constexpr int kHeaderTop = 44;
constexpr int kOperatorTop = 294;
constexpr int kButtonsTop = 331;
// The tops of the table's rows; the last is the bottom of the remark row.
constexpr int kRowTops[] = {72, 106, 140, 192, 228, 288};

// One cell of the table, between the tops of rows row and row + 1 and the
// column lines left and right: a caption (a weight or price with its unit
// on a second line), or the control of that name.
struct VoucherCell {
    int row;
    int left;
    int right;
    bool white;
    QStringView caption;
    QStringView unit = {};
    QStringView control = {};
};

constexpr bool kWhite = true, kPlain = false;
// clang-format off
constexpr VoucherCell kVoucherCells[] = {
    {0, 14, 70, kWhite, u"电话"},           {0, 70, 176, kWhite, {}, {}, u"l_dh"},
    {0, 176, 232, kWhite, u"身份证"},       {0, 232, 404, kWhite, {}, {}, u"l_sfz"},
    {0, 404, 482, kWhite, u"车辆型号"},     {0, 482, 558, kWhite, {}, {}, u"l_vehiclemodels"},
    {0, 558, 638, kWhite, u"车牌号"},       {0, 638, 723, kWhite, {}, {}, u"l_cph"},

    {1, 14, 70, kPlain, u"品名"},           {1, 70, 176, kPlain, {}, {}, u"l_pm"},
    {1, 176, 232, kPlain, u"杂质"},         {1, 232, 294, kPlain, {}, {}, u"l_zz"},
    {1, 294, 346, kPlain, u"水分"},         {1, 346, 404, kPlain, {}, {}, u"l_sf"},
    {1, 404, 482, kPlain, u"出率(%)"},      {1, 482, 558, kPlain, {}, {}, u"l_cml"},
    {1, 558, 638, kPlain, u"生霉率(%)"},    {1, 638, 723, kPlain, {}, {}, u"l_sml"},

    {2, 14, 70, kWhite, u"等级"},           {2, 70, 176, kWhite, {}, {}, u"l_dja"},
    {2, 176, 232, kWhite, u"单价", u"(元/斤)"}, {2, 232, 294, kWhite, {}, {}, u"l_dj"},
    {2, 294, 346, kWhite, u"毛重", u"(公斤)"},  {2, 346, 404, kWhite, {}, {}, u"l_mz"},
    {2, 404, 482, kWhite, u"皮重", u"(公斤)"},  {2, 482, 558, kWhite, {}, {}, u"l_pz2"},
    {2, 558, 638, kWhite, u"净重", u"(公斤)"},  {2, 638, 723, kWhite, {}, {}, u"l_jz"},

    {3, 14, 70, kPlain, u"应付款"},         {3, 70, 176, kPlain, {}, {}, u"l_yfk"},
    {3, 176, 232, kPlain, u"实付款"},       {3, 232, 330, kPlain, {}, {}, u"et_sfk"},
    {3, 330, 404, kWhite, u"金额大写"},     {3, 404, 723, kWhite, {}, {}, u"l_jedx"},

    {4, 14, 70, kWhite, u"备注"},           {4, 70, 723, kWhite, {}, {}, u"et_bz"},
};
// clang-format on

// The cell's lines: its edges are the pixels the lines are drawn on.
QRect CellLines(const VoucherCell &cell)
{
    return QRect(QPoint(cell.left, kRowTops[cell.row]), QPoint(cell.right, kRowTops[cell.row + 1]));
}

QLabel *VoucherCaption(QWidget *panel, const QString &text)
{
    auto *label = new QLabel(text, panel);
    label->setFont(TahomaFont(15, false));
    SetTextColour(label, Qt::black);
    label->adjustSize();
    return label;
}

// A caption cell's text, centred in it, the unit below the caption.
void PlaceCaptions(QWidget *panel, const VoucherCell &cell)
{
    QList<QLabel *> lines = {VoucherCaption(panel, cell.caption.toString())};
    if (!cell.unit.isEmpty())
        lines.append(VoucherCaption(panel, cell.unit.toString()));
    int height = 0;
    for (const QLabel *line : lines)
        height += line->height();
    const QRect cellRect = CellLines(cell);
    int top = cellRect.top() + (cellRect.height() - height) / 2;
    for (QLabel *line : lines) {
        line->move(cellRect.left() + (cellRect.width() - line->width()) / 2, top);
        top += line->height();
    }
}

// A caption above or below the table and the label that the program fills
// right behind it, reaching to right.
void PlaceField(QWidget *panel, const QString &caption, QLabel *value, int left, int top, int right)
{
    QLabel *label = VoucherCaption(panel, caption);
    label->move(left, top);
    const int valueLeft = label->geometry().right() + 3;
    value->setGeometry(valueLeft, top, right - valueLeft, label->height());
}

QLabel *VoucherLabel(QWidget *panel, const QString &objectName, Qt::Alignment alignment)
{
    auto *label = new QLabel(panel);
    label->setObjectName(objectName);
    label->setFont(TahomaFont(15, false));
    SetTextColour(label, Qt::black);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// The exact value of an amount text; a text that is no number raises the
// conversion error.
Decimal AmountValue(const QString &text)
{
    const std::optional<Decimal> value = Decimal::fromText(text);
    if (!value)
        throw Error(ConversionErrorText(text));
    return *value;
}

// The capital numerals of an amount text: a whole number of yuan up to the
// largest the words reach. An amount with fen has no words of its own (the
// words would name the rounded amount, not the one paid); it, a text that is
// no number and an amount beyond the words raise the conversion error.
QString WordsOfAmount(const QString &text)
{
    const Decimal value = AmountValue(text);
    if (value != value.floor())
        throw Error(ConversionErrorText(text));
    return AmountInWords(value.toText());
}

} // namespace

// The voucher's frame and the lines of its table, the white cells filled.
void VoucherPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    for (const VoucherCell &cell : kVoucherCells) {
        if (cell.white)
            painter.fillRect(CellLines(cell).adjusted(1, 1, -1, -1), Qt::white);
    }
    painter.setPen(Qt::black);
    painter.drawRect(kFrameLeft, kFrameTop, kFrameRight - kFrameLeft, kFrameBottom - kFrameTop);
    for (const VoucherCell &cell : kVoucherCells) {
        const QRect lines = CellLines(cell);
        painter.drawRect(lines.left(), lines.top(), lines.width() - 1, lines.height() - 1);
    }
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
    l_title->adjustSize();
    l_title->move((kFrameLeft + kFrameRight - l_title->width()) / 2, kTitleTop);

    l_pz1 = VoucherLabel(p_f, u"l_pz1"_s, Qt::AlignLeft);
    l_xm = VoucherLabel(p_f, u"l_xm"_s, Qt::AlignLeft);
    l_rq = VoucherLabel(p_f, u"l_rq"_s, Qt::AlignLeft);
    l_dh = VoucherLabel(p_f, u"l_dh"_s, Qt::AlignHCenter);
    l_sfz = VoucherLabel(p_f, u"l_sfz"_s, Qt::AlignHCenter);
    l_vehiclemodels = VoucherLabel(p_f, u"l_vehiclemodels"_s, Qt::AlignHCenter);
    l_cph = VoucherLabel(p_f, u"l_cph"_s, Qt::AlignHCenter);
    l_pm = VoucherLabel(p_f, u"l_pm"_s, Qt::AlignHCenter);
    l_zz = VoucherLabel(p_f, u"l_zz"_s, Qt::AlignHCenter);
    l_sf = VoucherLabel(p_f, u"l_sf"_s, Qt::AlignHCenter);
    l_cml = VoucherLabel(p_f, u"l_cml"_s, Qt::AlignHCenter);
    l_sml = VoucherLabel(p_f, u"l_sml"_s, Qt::AlignHCenter);
    l_dja = VoucherLabel(p_f, u"l_dja"_s, Qt::AlignHCenter);
    l_dj = VoucherLabel(p_f, u"l_dj"_s, Qt::AlignHCenter);
    l_mz = VoucherLabel(p_f, u"l_mz"_s, Qt::AlignHCenter);
    l_pz2 = VoucherLabel(p_f, u"l_pz2"_s, Qt::AlignHCenter);
    l_jz = VoucherLabel(p_f, u"l_jz"_s, Qt::AlignHCenter);
    l_yfk = VoucherLabel(p_f, u"l_yfk"_s, Qt::AlignHCenter);
    l_jedx = VoucherLabel(p_f, u"l_jedx"_s, Qt::AlignHCenter);
    l_jbr = VoucherLabel(p_f, u"l_jbr"_s, Qt::AlignLeft);

    et_sfk = new QLineEdit(p_f);
    et_sfk->setObjectName(u"et_sfk"_s);
    et_sfk->setFont(TahomaFont(14, true));
    SetTextColour(et_sfk, Qt::red);
    et_sfk->setProperty("Hint", QString());
    et_sfk->installEventFilter(this);

    et_bz = new QLineEdit(p_f);
    et_bz->setObjectName(u"et_bz"_s);
    et_bz->setFrame(false);
    // The panel's font, set on the edit itself so that the skin keeps it.
    et_bz->setFont(TahomaFont(21, true));
    SetTextColour(et_bz, Qt::red);

    PlaceField(p_f, u"凭证编号："_s, l_pz1, 14, kHeaderTop, 284);
    PlaceField(p_f, u"姓名："_s, l_xm, 294, kHeaderTop, 548);
    PlaceField(p_f, u"日期："_s, l_rq, 558, kHeaderTop, 723);
    // The controls fill their cells inside the lines; the amount's cell
    // holds the widest amount that has words, "-21474836".
    for (const VoucherCell &cell : kVoucherCells) {
        if (cell.control.isEmpty())
            PlaceCaptions(p_f, cell);
        else
            p_f->findChild<QWidget *>(cell.control.toString())->setGeometry(CellLines(cell).adjusted(3, 3, -3, -3));
    }
    PlaceField(p_f, u"经办人："_s, l_jbr, 14, kOperatorTop, 300);

    bt_sx = PanelButton(p_f, u"bt_sx"_s, u"刷新"_s, 74);
    bt_dy = PanelButton(p_f, u"bt_dy"_s, u"打印"_s, 74);
    bt_fk = PanelButton(p_f, u"bt_fk"_s, u"付款"_s, 74);
    bt_gb = PanelButton(p_f, u"bt_gb"_s, u"关闭"_s, 73);
    bt_sx->move(404, kButtonsTop);
    bt_dy->move(484, kButtonsTop);
    bt_fk->move(564, kButtonsTop);
    bt_gb->move(644, kButtonsTop);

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
    const CameraSlot payDesk[] = {{u"TDE"_s, &payDeskCamera, p_e}};
    StartCameraSlots(IniFile(SettingsFilePath()), payDesk);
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
    tickets::RecomputePayables(pQuery, kPayableSelect);
    FillGrid(pQuery, g, withHeader);
}

QList<QLabel *> Tfm_paysettle::VoucherLabels() const
{
    return {l_pz1, l_xm,  l_sfz, l_dh, l_vehiclemodels, l_cph, l_pm,  l_dja, l_sf,  l_zz,
            l_sml, l_cml, l_dj,  l_mz, l_pz2,           l_jz,  l_yfk, l_rq,  l_jedx};
}

void Tfm_paysettle::ClearVoucher()
{
    for (QLabel *label : VoucherLabels())
        label->clear();
    et_sfk->clear();
    m_picked = {};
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
    m_picked = tickets::TicketKey::fromText(g->cell(kIdColumn, row));
    et_sfk->setProperty("Hint", m_picked.text());
}

void Tfm_paysettle::et_sfkChange()
{
    const QString typed = et_sfk->text().trimmed();
    if (typed.isEmpty())
        return;
    // Words of the amount before never stay beside one that has none.
    l_jedx->clear();
    l_jedx->setText(WordsOfAmount(typed));
}

bool Tfm_paysettle::AmountAgreesWithWords()
{
    const QString typed = et_sfk->text().trimmed();
    QString words;
    if (!typed.isEmpty()) {
        try {
            words = WordsOfAmount(typed);
        } catch (const Error &) {
            ShowMessageBox(kAmountHasNoWords, ui::kFlagsOk);
            return false;
        }
    }
    // An emptied amount keeps the words of the one before it.
    if (words != l_jedx->text()) {
        ShowMessageBox(kWordsOfAnotherAmount, ui::kFlagsOk);
        return false;
    }
    return true;
}

void Tfm_paysettle::bt_fkClick()
{
    const tickets::TicketKey key = m_picked;
    const QString amount = et_sfk->text();
    const QString payer = l_jbr->text();
    const QString remark = et_bz->text();
    const QString payDate = IssueDateText();

    if (key.isNull()) {
        ShowMessageBox(u"请选择你需要付款的记录！"_s, ui::kFlagsOk);
        return;
    }
    // A negative amount stays allowed: a tare above the gross gives one.
    if (!CheckNumberFields({{amount, kAmountCaption, NumberKind::Amount}}))
        return;
    if (!AmountAgreesWithWords())
        return;
    if (ShowMessageBox(u"实付金额为"_s + amount + u"元，确定现在付款结账？"_s, ui::kFlagsYesNo) != ui::kIdYes)
        return;

    const bool paid = tickets::StorePayment(pQuery, {key, amount, payer, payDate, remark}, kPayableSelect)
                      == tickets::Outcome::Applied;
    FillGrid(pQuery, g, true);
    if (!paid) {
        ClearVoucher();
        ShowTicketChangedElsewhere(key.text());
        return;
    }
    qCInfo(lcModule).noquote() << "票据" << key.text() << "已付款结账";

    // The payment is stored: the voucher is cleared whatever becomes of the
    // picture, and a picture that fails is still reported.
    std::exception_ptr pictureFailed;
    try {
        CaptureSnapshot(pQuery, p_e, u"fk"_s, key.text());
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
    if (!AmountAgreesWithWords())
        return;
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

GRANARY_MODULE(granary::purchase::Tfm_paysettle, fm_paysettle)
