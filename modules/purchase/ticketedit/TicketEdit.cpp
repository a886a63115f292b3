#include "TicketEdit.h"

#include "granary/modkit/Log.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/PurchaseTickets.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

const QString kListSql =
    u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,ID from  b_slinfo where 状态='发号' order by ID"_s;

// clang-format off
constexpr GridColumn kColumns[] = {
    {u"", 5},        {u"序号", 60},  {u"收购单号", 100}, {u"姓名", 100},  {u"身份证", 150},
    {u"电话", 120},  {u"车辆类别", 100}, {u"车牌号", 90}, {u"品种", 60},   {u"等级", 70},
    {u"水分", 60},   {u"杂质", 60},  {u"生霉率", 70},  {u"出米率", 70},  {u"单价", 70},
    {u"日期", 110},  {u"ID", 70},
};
// clang-format on
constexpr int kIdColumn = 16;

const QString kTicketGone = u"选中的发号定价信息已不存在，修改没有保存！"_s;

} // namespace

// --- the modify dialog ---------------------------------------------------

Tfm_ticketedit_xg::Tfm_ticketedit_xg(QWidget *owner, db::Query &query)
    : ChangeDialog(owner, query, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"fm_ticketedit_xg"_s);
    setWindowTitle(u"发号修改"_s);
    setFixedSize(1183, 505);

    const int sectionsBottom = BuildTicketSections(*this, this, {15, 8, 1153, u"单价："_s});
    // Unlike the issue screen the number can be corrected here; the date
    // only shows which day the ticket belongs to.
    et_sgdh->setReadOnly(false);

    bt_bc = Make<QPushButton>(this, u"bt_bc"_s, {948, sectionsBottom + 30, 100, 30}, u"保存"_s);
    bt_gb = Make<QPushButton>(this, u"bt_gb"_s, {1068, sectionsBottom + 30, 100, 30}, u"关闭"_s);
    SetTicketTabOrder(*this);
    setTabOrder(et_dj, bt_bc);
    setTabOrder(bt_bc, bt_gb);
    NoDefaultAndCentred({bt_bc, bt_gb});

    connectGuarded(bt_bc, &QPushButton::clicked, this, &Tfm_ticketedit_xg::bt_bcClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_ticketedit_xg::bt_gbClick);
}

void Tfm_ticketedit_xg::bt_bcClick()
{
    // Only a ticket that is still there and still only issued is changed and
    // reported saved: the blank row of an empty list has no ticket, and
    // another PC may have deleted, weighed or paid this one since the list
    // was read (its issue data, price included, then stay as they are).
    const tickets::TicketKey key = tickets::TicketKey::fromText(Hint);
    if (!key.isNull() && !CheckTicketNumbers(*this))
        return;
    QString notice = kTicketGone;
    switch (tickets::EditIssuedTicket(pQuery, key, TicketValues(*this))) {
    case tickets::Outcome::Applied:
        notice = u"发号定价已经成功提交！"_s;
        break;
    case tickets::Outcome::ChangedElsewhere:
        notice = kTicketChangedElsewhere;
        LogTicketChangedElsewhere(Hint);
        break;
    case tickets::Outcome::Gone:
    case tickets::Outcome::NoTicket:
        break;
    }
    ShowMessageBox(notice, ui::kFlagsOk);
    accept();
}

void Tfm_ticketedit_xg::bt_gbClick()
{
    reject();
}

// --- the list form -----------------------------------------------------

Tfm_ticketedit::Tfm_ticketedit() : EditListScreen(kColumns, u"fm_ticketedit"_s, u"发号修改"_s, kListSql)
{
    g = ListGrid(u"g"_s);
    StackEditList(g);
}

void Tfm_ticketedit::bt_scClick()
{
    const tickets::TicketKey key = tickets::TicketKey::fromText(g->cell(kIdColumn, g->row()));
    // A ticket is deleted only while it is still only issued: one that another
    // PC has weighed or paid since the list was read stays.
    const std::optional<tickets::Outcome> outcome =
        ConfirmChangeAndRelist(pQuery, g, u"确实需要删除选中的发号定价信息吗？删除后不可撤销，请谨慎操作！"_s,
                               [&] { return tickets::DeleteIssuedTicket(pQuery, key, kListSql); });
    if (outcome == tickets::Outcome::ChangedElsewhere)
        ShowTicketChangedElsewhere(key.text());
    else if (outcome == tickets::Outcome::Applied)
        qCInfo(lcModule).noquote() << "票据" << key.text() << "已删除";
}

void Tfm_ticketedit::bt_xgClick()
{
    ChangeInDialog<Tfm_ticketedit_xg>([this](Tfm_ticketedit_xg &dialog, int row) {
        FillTicketCombos(dialog, pQuery);
        const auto cell = [this, row](int col) { return g->cell(col, row); };
        dialog.et_sgdh->setText(cell(2));
        dialog.et_xm->setText(cell(3));
        dialog.et_sfz->setText(cell(4));
        dialog.et_dh->setText(cell(5));
        dialog.cb_vehiclemodels->setEditText(cell(6));
        dialog.et_cph->setText(cell(7));
        dialog.cb_pz->setEditText(cell(8));
        dialog.cb_dj->setEditText(cell(9));
        dialog.et_sf->setText(cell(10));
        dialog.et_zz->setText(cell(11));
        dialog.et_sml->setText(cell(12));
        dialog.et_cml->setText(cell(13));
        dialog.et_dj->setText(cell(14));
        dialog.et_rq->setText(cell(15));
        dialog.Hint = cell(kIdColumn);
        return true;
    });
}

} // namespace granary::purchase

GRANARY_FORM_VARIABLE_OF(granary::purchase::Tfm_ticketedit_xg, fm_ticketedit_xg)
GRANARY_MODULE(granary::purchase::Tfm_ticketedit, fm_ticketedit)
