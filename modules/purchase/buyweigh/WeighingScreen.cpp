/*
 * Weighs today's purchase tickets, with kBuilds deciding whether the gross or the tare weight is
 * taken. A click in the list makes a ticket the picked one, and bt_tjClick submits the weight for
 * it through the base form's SubmitWeighing, which is given the database call, the camera capture
 * and the picture columns. The same select serves the opening, the refresh and the submit, so all
 * of them list by the same status and day. Refreshing also drops the pick and the weight.
 */
#include "WeighingScreen.h"

#include "granary/modkit/DayPictures.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/ui/StringGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

// clang-format off
constexpr GridColumn kGrossColumns[] = {
    {u"", 5},       {u"序号", 40}, {u"收购单号", 100}, {u"姓名", 80}, {u"车辆类别", 80},
    {u"车牌号", 70}, {u"品种", 60}, {u"单价", 60},     {u"等级", 60}, {u"水分", 60},
    {u"杂质", 60},   {u"生霉率", 60}, {u"出米率", 60},  {u"ID", 60}};
constexpr GridColumn kTareColumns[] = {
    {u"", 5},       {u"序号", 40}, {u"收购单号", 100}, {u"姓名", 80}, {u"车牌号", 80},
    {u"品种", 70},   {u"单价", 60}, {u"毛重", 100},    {u"等级", 60}, {u"水分", 60},
    {u"杂质", 60},   {u"生霉率", 60}, {u"出米率", 60},  {u"ID", 60}};

// The first entry lists tickets in status kIssued, the second those in kGross, so the tare screen
// offers tickets whose gross weight is already in. In both, the order of listFields has to follow
// the column array: the first field belongs in column 1, behind the blank column 0.
constexpr WeighingTexts kBuilds[] = {
    {"buyweighgross",
     {u"fm_buyweigh", u"过磅称重", u"收购单号", kGrossColumns, true, 628, 313},
     &status::kIssued, u"序号,收购单号,姓名,车辆类别,车牌号,品种,单价,等级,水分,杂质,生霉率,出米率,ID",
     u"提交毛重", tickets::PurchaseWeighing::Gross, {u"M1", u"M2", u"M3", u"M4"}, u"请选择你要称量毛重的收购单号！"},
    {"buyweightare",
     {u"fm_buyweightare", u"过磅称重皮重", u"收购单号", kTareColumns, false, 620, 322},
     &status::kGross, u"序号,收购单号,姓名,车牌号,品种,单价,毛重,等级,水分,杂质,生霉率,出米率,ID",
     u"提交皮重", tickets::PurchaseWeighing::Tare, {u"P1", u"P2", u"P3", u"P4"}, u"请选择你要称量皮重的收购单号！"},
};
// clang-format on

constexpr int kNumberColumn = 2;
// Both column arrays have 收购单号 in column 2 and ID in column 13, although columns 4 to 7 differ.
// g1Click relies on this for either build, so a column added to one array must not shift them.
constexpr int kIdColumn = 13;
// Module-level, as a camera SDK keeps its handles: the next opening of the
// screen logs in again over them.
std::array<camera::CameraHandle, 4> cameraSlots;

} // namespace

// Each build's form class, under the name its screen is known by.
using Tfm_buyweigh = BuildOf<WeighingScreen, kBuilds, 0>;
using Tfm_buyweightare = BuildOf<WeighingScreen, kBuilds, 1>;
using ThisBuildForm = ThisBuildOf<WeighingScreen, kBuilds>;

WeighingScreen::WeighingScreen(const WeighingTexts &texts) : WeighingForm(texts.frame, cameraSlots), m_texts(texts)
{
    Label3 = Caption(u"Label3"_s, u"收购单号："_s, 10, 184);
    // Read-only, because the submit goes by m_picked: a number typed here would not change which
    // ticket is weighed.
    et_sgdh = Make<QLineEdit>(bsSkinPanel2, u"et_sgdh"_s, {88, 182, 185, 20});
    et_sgdh->setReadOnly(true);
    et_sgdh->setProperty("Hint", QString());
    Label4 = Caption(u"Label4"_s, u"称量重量："_s, 322, 184);
    // The weight box, bt_cz and bt_qx belong to the base form and are only placed here. The four
    // buttons start 128 apart, from 104 to 488, which leaves 28 between them.
    et_clzl->setGeometry(408, 182, 185, 20);

    bt_sx = PanelButton2(u"bt_sx"_s, u"刷新"_s, 104, 234, 100);
    bt_cz->setGeometry(232, 234, 100, 35);
    bt_tj = PanelButton2(u"bt_tj"_s, texts.submitCaption.toString(), 360, 234, 100);
    bt_qx->setGeometry(488, 234, 100, 35);
    setTabOrder(et_sgdh, et_clzl);
    setTabOrder(et_clzl, bt_sx);
    setTabOrder(bt_sx, bt_cz);
    setTabOrder(bt_cz, bt_tj);
    setTabOrder(bt_tj, bt_qx);

    connectGuarded(bt_sx, &QPushButton::clicked, this, &WeighingScreen::bt_sxClick);
    connectGuarded(bt_tj, &QPushButton::clicked, this, &WeighingScreen::bt_tjClick);
    connectGuarded(g1, &ui::StringGrid::cellClicked, this, &WeighingScreen::g1Click);
}

void WeighingScreen::LoadOpeningData(int operatorId)
{
    ReadPermissionText(operatorId);

    RunSql(pQuery, ListSql(), ListValues(), true);
    FillGrid(pQuery, g1, false);

    // Comes after FillGrid because it works on the same pQuery and may replace the ticket list
    // held there.
    EnsureDayPictureTable(pQuery);
}

QString WeighingScreen::ListSql() const
{
    // The status mark comes before the day mark, and ListValues has to return its two values in
    // that order.
    return u"select "_s + m_texts.listFields.toString() + u" from b_slinfo where 状态=? and 日期=? order by ID"_s;
}

QVariantList WeighingScreen::ListValues() const
{
    // Only tickets issued today, from the clock at each reading.
    return {*m_texts.statusListed, IssueDateText()};
}

void WeighingScreen::g1Click()
{
    const int row = g1->row();
    et_sgdh->setText(g1->cell(kNumberColumn, row));
    // The ID identifies the ticket from here on; the number in et_sgdh is there for the operator
    // to read.
    m_picked = tickets::TicketKey::fromText(g1->cell(kIdColumn, row));
    et_sgdh->setProperty("Hint", m_picked.text());
    // Done at the pick, so that it comes before the submit, which stores the pictures.
    EnsurePictureRow(pQuery, m_picked.text());
}

void WeighingScreen::bt_tjClick()
{
    // The ticket moves on only from the status the list showed; a ticket that
    // another PC weighed, revoked or deleted since then is left alone.
    const tickets::TicketKey key = m_picked;
    // Works on a copy of the pick, so the notice below can still name the ticket if the pick is
    // cleared during the submit.
    const std::optional<tickets::Outcome> outcome = SubmitWeighing(
        key, m_texts.noTicketPicked,
        [this](const tickets::TicketKey &ticket, const QString &weight) {
            // The list's values are made when the weight is written, not at the click, so the day
            // is the current one at that moment.
            return tickets::WeighPurchaseTicket(pQuery, ticket, m_texts.weighing, weight, {ListSql(), ListValues()});
        },
        CaptureSnapshot, m_texts.pictureColumns);
    // The notice needs an outcome other than Applied; a submit that returned no outcome at all
    // gets none here.
    if (outcome && *outcome != tickets::Outcome::Applied)
        ShowTicketChangedElsewhere(key.text());
}

void WeighingScreen::bt_sxClick()
{
    // The new rows may no longer include the picked ticket, or may have it in another place, so
    // the pick is dropped once the grid is filled.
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
    // The pick is held in the number box, m_picked, the "Hint" property and the grid's row. They
    // are reset together so that the screen never shows a ticket that a submit would not use.
    et_sgdh->clear();
    m_picked = {};
    et_sgdh->setProperty("Hint", QString());
    g1->setRow(-1);
}

} // namespace granary::purchase

// Names ThisBuildForm and neither of the two classes, so this line serves the gross build and the
// tare build alike.
GRANARY_MODULE_AS(granary::purchase::ThisBuildForm, fm_buyweigh, GRANARY_FORM_VARIABLE)
