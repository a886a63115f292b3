/*
 * Lists the sales tickets in status "结算" and completes the picked one with the customer's gross
 * weight, tare weight and price. Opening, refreshing and saving share kEntryListSql, so the grid
 * shows the same selection after each of them. A click copies the row and its key into the edits;
 * saving checks the three figures, writes them under that key, fills the grid and empties the
 * edits. The key is therefore lost after each save, and the next ticket must be picked first.
 */
#include "SaleDataEntry.h"

#include "granary/modkit/FillGrid.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/NumberFields.h"
#include "granary/modkit/SalesTickets.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::sales {

namespace {

// Tickets of one customer and one vehicle stand together, in the order of their keys. The fields
// keep the order of SalesListFields, because PickRow reads the row by column position.
const QString kEntryListSql =
    u"select 序号,收购单号,客户名称,车辆牌号,品名,本地毛重,本地皮重,客户毛重,客户皮重,客户净重,单价,总价,销售日期,ID from c_slingo where 状态='结算' order by 客户名称,车辆牌号,ID"_s;

} // namespace

Tfm_saledataentry::Tfm_saledataentry()
{
    setObjectName(u"fm_saledataentry"_s);
    setWindowTitle(u"数据录入"_s);
    resize(1044, 414);

    bsSkinLabel1 = GridTitle(this, u"bsSkinLabel1"_s, u"待录入数据列表"_s);
    g = SalesGrid(this);
    p_a = BottomPanel(this, u"p_a"_s, 193);
    // The depot's own weights are only shown here, which is why saving passes just three figures.
    BuildSalesEdits(*this, p_a, false);
    bt_sx = PanelButton(p_a, u"bt_sx"_s, u"刷新"_s, 80);
    bt_xz = PanelButton(p_a, u"bt_xz"_s, u"保存"_s, 80);
    bt_gb = PanelButton(p_a, u"bt_gb"_s, u"关闭"_s, 80);
    bt_xz->setProperty("Hint", QString());
    ButtonsAtRight(p_a, {bt_sx, bt_xz, bt_gb}, 146);
    StackColumn(this, {bsSkinLabel1, g, p_a}, g);

    connectGuarded(g, &ui::StringGrid::cellClicked, this, &Tfm_saledataentry::gClick);
    connectGuarded(bt_xz, &QPushButton::clicked, this, &Tfm_saledataentry::bt_xzClick);
    connectGuarded(bt_sx, &QPushButton::clicked, this, &Tfm_saledataentry::bt_sxClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_saledataentry::bt_gbClick);
}

void Tfm_saledataentry::FormCreate()
{
    ModuleForm::FormCreate();
    SetUpSalesGrid(g);
}

void Tfm_saledataentry::LoadOpeningData(int)
{
    RunSql(pQuery, kEntryListSql, {}, true);
    FillGrid(pQuery, g, false);
}

void Tfm_saledataentry::gClick()
{
    PickRow(g, g->row());
}

void Tfm_saledataentry::bt_xzClick()
{
    const QString gross = et_khmz->text();
    const QString tare = et_khpz->text();
    const QString price = et_xsdj->text();
    // Copied now because ClearEdits resets the stored key before the notice at the end needs its
    // text.
    const tickets::TicketKey key = Key();
    // A tallied ticket without its weights or price would count as nothing.
    if (!CheckNumberFields({{gross, u"客户毛重"_s, NumberKind::Weight},
                            {tare, u"客户皮重"_s, NumberKind::Weight},
                            {price, u"销售单价"_s, NumberKind::UnitPrice}}))
        return;

    // Another PC may have tallied the ticket, or taken it on, since the list
    // was read.
    const bool changedElsewhere =
        tickets::EnterSalesData(pQuery, key, {gross, tare, price}, kEntryListSql) == tickets::Outcome::ChangedElsewhere;
    // No RunSql comes before this: the save was given kEntryListSql, and the grid is filled from
    // what it left in pQuery.
    FillGrid(pQuery, g, true);
    // Happens with either outcome, so figures typed for a ticket that was changed elsewhere are
    // dropped too. The notice follows last, when the grid is already up to date.
    ClearEdits();
    if (changedElsewhere)
        ShowTicketChangedElsewhere(key.text());
}

// Also discards the picked ticket and unsaved figures, since the new list may no longer contain
// that ticket.
void Tfm_saledataentry::bt_sxClick()
{
    RunSql(pQuery, kEntryListSql, {}, true);
    FillGrid(pQuery, g, false);
    ClearEdits();
}

} // namespace granary::sales

GRANARY_MODULE(granary::sales::Tfm_saledataentry, fm_saledataentry)
