#include "SaleWeighing.h"

#include "../common/SalesParts.h"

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

namespace granary::sales {

namespace {

// clang-format off
constexpr GridColumn kColumns[] = {
    {u"", 5},          {u"序号", 70},     {u"收购单号", 100}, {u"客户名称", 100}, {u"车辆牌号", 100},
    {u"品名", 100},    {u"本地毛重", 100}, {u"本地皮重", 100}, {u"ID", 60},
};

constexpr SaleWeighingTexts kBuilds[] = {
    {"saleweighgross",
     {u"fm_saleweighgross", u"过磅称重", u"销售称重单号", kColumns, true, 628, 313},
     u"提交毛重", &status::kTare, tickets::SalesWeighing::Gross, u"请选择你要称量毛重的收购单号！",
     {u"m1", u"m2", u"m3", u"m4"}},
    {"saleweightare",
     {u"fm_saleweightare", u"过磅称重", u"销售称重单号", kColumns, true, 628, 313},
     u"提交皮重", &status::kGross, tickets::SalesWeighing::Tare, u"请选择你要称量皮重的收购单号！",
     {u"p1", u"p2", u"p3", u"p4"}},
};
// clang-format on

// Customer, plate and variety stand where the sales grid has them.
constexpr int kIdColumn = 8;

const QString kListSql =
    u"select 序号,收购单号,客户名称,车辆牌号,品名,本地毛重,本地皮重,ID from c_slingo "
    u"where (销售日期 between ? and ? and 状态=?) or (销售日期 between ? and ? and 状态=?) order by ID"_s;

// Module-level, as a camera SDK keeps its handles: the next opening of the
// screen logs in again over them.
std::array<camera::CameraHandle, 4> cameraSlots;

QLineEdit *TicketField(QWidget *panel, const QString &objectName, int left, int top)
{
    auto *edit = Make<QLineEdit>(panel, objectName, {left, top, 105, 23});
    edit->setFont(DesignFont(u"Arial"_s, 15));
    QPalette black = edit->palette();
    black.setColor(QPalette::Text, Qt::black);
    edit->setPalette(black);
    return edit;
}

} // namespace

// Each build's form class, under the name its screen is known by.
using Tfm_saleweighgross = BuildOf<SaleWeighingScreen, kBuilds, 0>;
using Tfm_saleweightare = BuildOf<SaleWeighingScreen, kBuilds, 1>;
using ThisBuildForm = ThisBuildOf<SaleWeighingScreen, kBuilds>;

SaleWeighingScreen::SaleWeighingScreen(const SaleWeighingTexts &texts)
    : WeighingForm(texts.frame, cameraSlots), m_texts(texts)
{
    lb_xm = Caption(u"lb_xm"_s, u"销售客户："_s, 10, 181);
    et_xm = TicketField(bsSkinPanel2, u"et_xm"_s, 88, 176);
    et_xm->setProperty("Hint", QString());
    lb_cp = Caption(u"lb_cp"_s, u"车辆牌号："_s, 210, 181);
    et_cp = TicketField(bsSkinPanel2, u"et_cp"_s, 288, 176);
    lb_pm = Caption(u"lb_pm"_s, u"销售品名："_s, 410, 181);
    et_pm = TicketField(bsSkinPanel2, u"et_pm"_s, 488, 176);
    for (QLineEdit *edit : {et_xm, et_cp, et_pm})
        edit->setReadOnly(true);

    lb_clzl = Caption(u"lb_clzl"_s, u"称量重量："_s, 10, 241);
    et_clzl->setGeometry(88, 238, 105, 23);
    et_clzl->setFont(et_xm->font());
    et_clzl->setPalette(et_xm->palette());
    bsSkinButton1 = PanelButton2(u"bsSkinButton1"_s, u"刷新"_s, 211, 231, 80);
    bt_cz->setGeometry(306, 231, 80, 35);
    bt_tj = PanelButton2(u"bt_tj"_s, texts.submitCaption.toString(), 398, 231, 100);
    bt_qx->setGeometry(512, 231, 80, 35);
    const std::array<QWidget *, 8> tabOrder = {et_xm, et_cp, et_pm, et_clzl, bsSkinButton1, bt_cz, bt_tj, bt_qx};
    for (size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connectGuarded(bsSkinButton1, &QPushButton::clicked, this, &SaleWeighingScreen::bsSkinButton1Click);
    connectGuarded(bt_tj, &QPushButton::clicked, this, &SaleWeighingScreen::bt_tjClick);
    connectGuarded(g1, &ui::StringGrid::cellClicked, this, &SaleWeighingScreen::g1Click);
}

void SaleWeighingScreen::LoadOpeningData(int operatorId)
{
    ReadPermissionText(operatorId);
    ReadList();
    EnsureDayPictureTable(pQuery);
}

tickets::ThenSelect SaleWeighingScreen::WaitingList() const
{
    // Tickets sold today, from the clock at each reading.
    const QVariantList today = DayRange(IssueDateText());
    return {kListSql, QVariantList() << today << status::kIssued << today << *m_texts.secondListed};
}

void SaleWeighingScreen::ReadList()
{
    tickets::ReadList(pQuery, WaitingList());
    FillGrid(pQuery, g1, false);
}

void SaleWeighingScreen::g1Click()
{
    const int row = g1->row();
    et_xm->setText(g1->cell(kCustomerColumn, row));
    m_picked = tickets::TicketKey::fromText(g1->cell(kIdColumn, row));
    et_xm->setProperty("Hint", m_picked.text());
    et_cp->setText(g1->cell(kPlateColumn, row));
    et_pm->setText(g1->cell(kVarietyColumn, row));
}

void SaleWeighingScreen::bt_tjClick()
{
    // The status is decided by the database in the one statement that
    // writes the weight: an issued ticket gets this build's first-weighing
    // status, one that the other weighing has had is settled. A ticket
    // already weighed here, settled, tallied or gone is left as it is, so
    // two PCs weighing at once or a stale list cannot mix up the weighings.
    const tickets::TicketKey key = m_picked;
    const std::optional<tickets::Outcome> outcome = SubmitWeighing(
        key, m_texts.noTicketPicked,
        [this](const tickets::TicketKey &ticket, const QString &weight) {
            return tickets::WeighSalesTicket(pQuery, ticket, m_texts.weighing, weight, WaitingList());
        },
        CaptureSalesSnapshot, m_texts.pictureColumns);
    if (outcome && *outcome != tickets::Outcome::Applied)
        ShowTicketChangedElsewhere(key.text());
}

void SaleWeighingScreen::bsSkinButton1Click()
{
    // The weight already copied or typed stays for the submit.
    ReadList();
    ClearPick();
}

// A row shown selected reads as the picked ticket; with the pick gone, none is.
void SaleWeighingScreen::ClearPick()
{
    for (QLineEdit *edit : {et_xm, et_cp, et_pm})
        edit->clear();
    m_picked = {};
    et_xm->setProperty("Hint", QString());
    g1->setRow(-1);
}

} // namespace granary::sales

GRANARY_MODULE_AS(granary::sales::ThisBuildForm, fm_saleweigh, GRANARY_FORM_VARIABLE)
