/*
 * Lists the paid tickets of one day and takes back the payment of the selected one, provided it is
 * still the payment that was listed. A read leaves its rows on pQuery; ShowPaidTickets puts them
 * in the grid and notes the newest payment record per ticket in m_listedPayment. The next
 * revocation passes that record on as the state the operator saw. RevokePayment also receives the
 * list query, and the grid is redrawn from pQuery whatever the outcome.
 */
#include "PayRevoke.h"

#include "granary/modkit/FillGrid.h"
#include "granary/modkit/Log.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/Payments.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::money {

namespace {

// clang-format off
constexpr GridColumn kColumns[] = {
    {u"", 5},       {u"序号", 60},  {u"收购单号", 90}, {u"姓名", 100},   {u"电话", 130},    {u"车辆类别", 100},
    {u"车牌号", 80}, {u"品种", 80},  {u"等级", 70},    {u"单价", 80},    {u"毛重", 70},     {u"皮重", 70},
    {u"净重", 70},  {u"应付金额", 70}, {u"实付金额", 80}, {u"日期", 80},  {u"ID", 100},
};
// clang-format on
constexpr int kColumnCount = int(std::size(kColumns));
// ID is field 15 counted from 0, one column further right because column 0 is blank.
constexpr int kIdColumn = 16;

// The last field, the ticket's newest payment record (0 for none), is not
// shown: the revocation checks against it.
const QString kPaidTicketsSql =
    u"select 序号,收购单号,姓名,电话,车辆类别,车牌号,品种,等级,单价,毛重,皮重,净重,应付金额,实付金额,日期,ID,"
    u"(select coalesce(max(ID),0) from b_fkinfo where FKID=b_slinfo.ID) 付款记录 "
    u"from b_slinfo where 日期 between ? and ? and 状态='付款' order by ID"_s;

} // namespace

Tfm_payrevoke::Tfm_payrevoke() : ButtonListScreen(kColumns, u"fm_payrevoke"_s, u"付款撤销"_s)
{
    g = ListGrid(u"g"_s);
    MakeListPanel();

    dt_rq = new QDateEdit(QDate::currentDate(), p_a);
    dt_rq->setObjectName(u"dt_rq"_s);
    dt_rq->setDisplayFormat(u"yyyy/MM/dd"_s);
    dt_rq->setCalendarPopup(true);
    dt_rq->setFont(DesignFont(u"Arial"_s, 15));
    dt_rq->setGeometry(96, 30, 192, 23);
    Label1 = CaptionBeside(p_a, u"Label1"_s, u"撤销日期："_s, 24, dt_rq);
    Label1->setFont(DesignFont(u"Tahoma"_s, 15));

    // bt_cx is filled in through the pointer passed here, so it can be connected only afterwards.
    StackButtonList(g, {{&bt_cx, u"bt_cx"_s, u"撤回"_s}});
    connectGuarded(bt_cx, &QPushButton::clicked, this, &Tfm_payrevoke::bt_cxClick);
}

void Tfm_payrevoke::LoadOpeningData(int)
{
    ListPaidTickets(QDate::currentDate(), false);
}

void Tfm_payrevoke::bt_sxClick()
{
    ListPaidTickets(dt_rq->date(), true);
}

void Tfm_payrevoke::bt_cxClick()
{
    // Taken before the list is shown again: the refill can put another ticket in the selected row
    // and rebuilds m_listedPayment, while the messages below still need this ID.
    const QString id = g->cell(kIdColumn, g->row());
    const QDate day = dt_rq->date();
    const tickets::TicketKey ticket = tickets::TicketKey::fromText(id);
    const tickets::PaymentKey listedPayment = tickets::PaymentKey::fromText(m_listedPayment.value(id));
    if (ShowMessageBox(u"确实要撤回选中的付款信息吗？"_s, ui::kFlagsYesNo) != ui::kIdYes)
        return;
    const tickets::Outcome outcome =
        tickets::RevokePayment(pQuery, ticket, listedPayment, {kPaidTicketsSql, DayBounds(day)});
    // No RunSql is needed here, as pQuery already holds the list for the day given to
    // RevokePayment.
    ShowPaidTickets(true);
    // The blank row of an empty list names no ticket, so nothing can have
    // been changed elsewhere then.
    if (outcome == tickets::Outcome::ChangedElsewhere)
        ShowTicketChangedElsewhere(id);
    else if (outcome == tickets::Outcome::Applied)
        qCInfo(lcModule).noquote() << "票据" << id << "的付款已撤回";
}

void Tfm_payrevoke::ListPaidTickets(const QDate &day, bool withHeader)
{
    RunSql(pQuery, kPaidTicketsSql, DayBounds(day), true);
    ShowPaidTickets(withHeader);
}

void Tfm_payrevoke::ShowPaidTickets(bool withHeader)
{
    FillGrid(pQuery, g, withHeader);
    // Keeps columns 0 to 16 and so cuts off 付款记录, which would be column 17.
    g->setColCount(kColumnCount);
    // The revocation acts on the row shown selected.
    if (g->row() < 1)
        g->setRow(1);

    // Clearing drops the tickets of the previous list. The rows are then read again from the
    // first; a ticket with payment records 12 and 15 is noted with 15.
    m_listedPayment.clear();
    for (pQuery.first(); !pQuery.eof(); pQuery.next())
        m_listedPayment.insert(pQuery.text(u"ID"_s), pQuery.text(u"付款记录"_s));
}

} // namespace granary::money

GRANARY_MODULE(granary::money::Tfm_payrevoke, fm_payrevoke)
