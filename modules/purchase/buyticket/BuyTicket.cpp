/*
 * Takes in a seller's data, issues the purchase ticket and leaves the form ready for the next one.
 * The day list and the proposed number depend on each other: ShowDayList fills the list from
 * pQuery and returns the row count, from which NextTicketNumber makes the number. That happens at
 * the opening and again after each issue, where IssuePurchaseTicket is handed the select of the
 * day list. An event filter on the controls turns Enter into a step to the next input.
 */
#include "BuyTicket.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/PurchaseTickets.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

const QString kDayListSql = u"select 收购单号,状态 from b_slinfo where 日期=? order by ID"_s;

bool IsEnter(const QEvent *event)
{
    // The type is tested first because the cast below is valid for key events alone. Both the main
    // Enter key and the one on the keypad count.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Tfm_buyticket::Tfm_buyticket()
{
    setObjectName(u"fm_buyticket"_s);
    setWindowTitle(u"发号定价"_s);
    resize(1269, 505);

    P = new QFrame(this);
    P->setObjectName(u"P"_s);
    P->resize(1249, 505);

    const int sectionsBottom = BuildTicketSections(*this, P, {10, 8, 955, u"单价(元/斤)："_s});

    gb_fhxx = Make<QGroupBox>(P, u"gb_fhxx"_s, {977, 8, 262, 489}, u"已发单号信息"_s);
    lt_fhzt = Make<QListWidget>(gb_fhxx, u"lt_fhzt"_s, {10, 30, 242, 449});

    bt_bc = Make<QPushButton>(P, u"bt_bc"_s, {735, sectionsBottom + 30, 100, 30}, u"提交称重"_s);
    bt_gb = Make<QPushButton>(P, u"bt_gb"_s, {855, sectionsBottom + 30, 100, 30}, u"关闭"_s);

    SetTicketTabOrder(*this);
    setTabOrder(et_dj, bt_bc);
    setTabOrder(bt_bc, bt_gb);
    // The list is no stop on the way through the inputs.
    lt_fhzt->setFocusPolicy(Qt::ClickFocus);

    // The form sees every key first, in each of its controls (an editable
    // combo box's line edit included).
    const QList<QWidget *> controls = findChildren<QWidget *>();
    // Has to come after the controls are built: one created later would not be in the list and
    // would handle Enter itself.
    for (QWidget *control : controls)
        control->installEventFilter(this);

    KeepCentred(P);

    connectGuarded(bt_bc, &QPushButton::clicked, this, &Tfm_buyticket::bt_bcClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_buyticket::bt_gbClick);
}

void Tfm_buyticket::LoadOpeningData(int)
{
    et_rq->setText(IssueDateText());
    FillTicketCombos(*this, pQuery);

    lt_fhzt->clear();
    // Read after FillTicketCombos, which works on the same pQuery, so that ShowDayList finds the
    // day's tickets there and not the last combo box's data.
    RunSql(pQuery, kDayListSql, {IssueDateText()}, true);
    const int count = ShowDayList();
    et_sgdh->setText(NextTicketNumber(count, QDateTime::currentDateTime()));
}

void Tfm_buyticket::bt_bcClick()
{
    const tickets::PurchaseTicketData ticket = TicketValues(*this);
    if (ticket.variety.isEmpty()) {
        ShowMessageBox(u"对不起，请选择收购粮食的品种！"_s, ui::kFlagsOk);
        return;
    }
    if (!CheckTicketNumbers(*this))
        return;
    // The ticket carries the purchase date shown since the form opened.
    const QString day = TrimControl(et_rq->text());

    // ShowDayList appends to the list, so without this the day's earlier tickets would appear
    // twice.
    lt_fhzt->clear();
    tickets::IssuePurchaseTicket(pQuery, ticket, day, {kDayListSql, {day}});
    const int count = ShowDayList();

    ShowMessageBox(u"发号定价已经成功提交！"_s, ui::kFlagsOk);
    et_sgdh->setText(NextTicketNumber(count, QDateTime::currentDateTime()));
    ResetInputs();
    // The next seller's data starts at the first input.
    et_xm->setFocus();
}

int Tfm_buyticket::ShowDayList()
{
    // Starts where pQuery stands, without a call to first(), so it needs a result that was just
    // opened. A ticket in status 发号 appears as its number followed by [已发号].
    for (; !pQuery.eof(); pQuery.next())
        lt_fhzt->addItem(pQuery.text(u"收购单号"_s) + u"[已" + pQuery.text(u"状态"_s) + u']');
    return pQuery.recordCount();
}

void Tfm_buyticket::ResetInputs()
{
    // The date and the ticket number are not reset here: et_rq keeps the day of the opening, and
    // bt_bcClick sets the new number itself.
    for (QLineEdit *edit : {et_xm, et_dh, et_sfz, et_cph})
        edit->clear();
    for (QComboBox *combo : {cb_vehiclemodels, cb_pz, cb_dj}) {
        combo->setCurrentIndex(-1);
        combo->clearEditText();
    }
    for (QLineEdit *edit : {et_zz, et_sf, et_sml, et_cml, et_dj})
        edit->setText(u"0"_s);
}

bool Tfm_buyticket::eventFilter(QObject *watched, QEvent *event)
{
    // Buttons are filtered as well, so Enter on bt_bc moves the focus on and does not submit.
    // Returning true keeps the key from the control.
    if (IsEnter(event)) {
        focusNextChild();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace granary::purchase

GRANARY_MODULE(granary::purchase::Tfm_buyticket, fm_buyticket)
