/*
 * Lists the purchase tickets that stand in one weighing status and takes that weighing back for
 * the selected row. Two RevokeMode records drive the screen, and each ties together a list query,
 * the weighing to revoke and the explanation under the buttons. The radio buttons run the query of
 * their mode, and bt_scClick looks at the same buttons again to choose the mode, so the checked
 * button and the listed status have to agree. The screen therefore starts in gross mode in three
 * places: the checked button, the label and the opening list.
 */
#include "WeighRevoke.h"

#include "granary/modkit/Log.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/PurchaseTickets.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

// What each mode lists, which weighing it takes back and how the screen
// explains it.
struct RevokeMode {
    // Run when the mode is chosen and also handed to RevokeWeighing, so the list shown after a
    // revocation is that of the same mode.
    QString listSql;
    tickets::PurchaseWeighing weighing;
    QString explanation;
};

// The select order has to match kColumns. Column 0 there is a blank margin, so the 18 fields
// belong to columns 1 to 18, and ID, the last, is the one kIdColumn reads.
const RevokeMode kGrossMode{
    u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,日期,ID from  b_slinfo where 状态='称毛重' order by ID"_s,
    tickets::PurchaseWeighing::Gross,
    u"说明：此时点击撤销，撤销到发号定价操作"_s,
};

// Same fields as the gross mode; only the status differs, so both modes share one set of grid
// columns.
const RevokeMode kTareMode{
    u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,日期,ID from  b_slinfo where 状态='称皮重' order by ID"_s,
    tickets::PurchaseWeighing::Tare,
    u"说明：此时点击撤销，撤销到称量毛重操作"_s,
};

// clang-format off
constexpr GridColumn kColumns[] = {
    {u"", 5},          {u"序号", 60},    {u"收购单号", 100}, {u"姓名", 100},  {u"身份证", 150},
    {u"电话", 120},    {u"车辆类别", 100}, {u"车牌号", 90},  {u"品种", 60},   {u"等级", 70},
    {u"水分", 60},     {u"杂质", 60},    {u"生霉率", 70},   {u"出米率", 70}, {u"单价", 70},
    {u"毛重", 110},    {u"皮重", 70},    {u"日期", 70},     {u"ID", 70},
};
// clang-format on
constexpr int kIdColumn = 18;

// With a width of 100, the button at 20 ends at 120 and the one at 130 follows after a gap of 10.
QRadioButton *ModeButton(QWidget *panel, const QString &objectName, const QString &caption, int left)
{
    return Make<QRadioButton>(panel, objectName, {left, 18, 100, 25}, caption);
}

} // namespace

Tfm_weighrevoke::Tfm_weighrevoke() : ListScreen(kColumns, u"fm_weighrevoke"_s, u"称重撤销"_s)
{
    g = ListGrid(u"g"_s);

    p_a = BottomPanel(this, u"p_a"_s, 78);

    // The two share the panel, so they exclude each other.
    rd_mz = ModeButton(p_a, u"rd_mz"_s, u"称量毛重"_s, 20);
    rd_pz = ModeButton(p_a, u"rd_pz"_s, u"称量皮重"_s, 130);
    // setChecked does not emit clicked, so this starts no query; the first list comes from
    // LoadOpeningData.
    rd_mz->setChecked(true);
    bt_sc = PanelButton(p_a, u"bt_sc"_s, u"撤回"_s, 74);
    bt_gb = PanelButton(p_a, u"bt_gb"_s, u"关闭"_s, 74);

    lb_sm = new QLabel(kGrossMode.explanation, p_a);
    lb_sm->setObjectName(u"lb_sm"_s);
    lb_sm->setFixedHeight(22);
    lb_sm->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lb_sm->setIndent(8);
    // Only the label is in this layout, and the stretch pushes it to the bottom edge. The radio
    // buttons keep their fixed places, and p_aResize places the two push buttons.
    auto *panelLayout = new QVBoxLayout(p_a);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addStretch();
    panelLayout->addWidget(lb_sm);
    StackList(g, p_a);

    // clicked, not toggled: a click on the mode already chosen lists again.
    connectGuarded(rd_mz, &QRadioButton::clicked, this, &Tfm_weighrevoke::rd_mzClick);
    connectGuarded(rd_pz, &QRadioButton::clicked, this, &Tfm_weighrevoke::rd_pzClick);
    connectGuarded(bt_sc, &QPushButton::clicked, this, &Tfm_weighrevoke::bt_scClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_weighrevoke::bt_gbClick);
}

void Tfm_weighrevoke::LoadOpeningData(int)
{
    RunSql(pQuery, kGrossMode.listSql, {}, true);
    FillListGrid(pQuery, g);
}

void Tfm_weighrevoke::rd_mzClick()
{
    RunSql(pQuery, kGrossMode.listSql, {}, true);
    FillListGrid(pQuery, g);
    lb_sm->setText(kGrossMode.explanation);
}

void Tfm_weighrevoke::rd_pzClick()
{
    RunSql(pQuery, kTareMode.listSql, {}, true);
    FillListGrid(pQuery, g);
    lb_sm->setText(kTareMode.explanation);
}

// The key is taken from the grid before the confirmation, because the relisting can replace the
// row it came from, and the notice and the log still need it. An empty outcome equals neither
// value below, so it leads to no notice and no log line.
void Tfm_weighrevoke::bt_scClick()
{
    const tickets::TicketKey ticket = tickets::TicketKey::fromText(g->cell(kIdColumn, g->row()));
    const RevokeMode &mode = rd_mz->isChecked() ? kGrossMode : kTareMode;
    const std::optional<tickets::Outcome> outcome =
        ConfirmChangeAndRelist(pQuery, g, u"确实需要撤回选中的信息吗？"_s,
                               [&] { return tickets::RevokeWeighing(pQuery, ticket, mode.weighing, mode.listSql); });
    if (outcome == tickets::Outcome::ChangedElsewhere)
        ShowTicketChangedElsewhere(ticket.text());
    else if (outcome == tickets::Outcome::Applied)
        qCInfo(lcModule).noquote() << "票据" << ticket.text() << (rd_mz->isChecked() ? "的毛重已撤回" : "的皮重已撤回");
}

void Tfm_weighrevoke::p_aResize()
{
    PlaceButtonsFromRight(p_a, {bt_sc, bt_gb}, 18);
}

} // namespace granary::purchase

GRANARY_MODULE(granary::purchase::Tfm_weighrevoke, fm_weighrevoke)
