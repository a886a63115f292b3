/*
 * Finds the sales tickets of one day, puts a clicked row into the edits and writes corrected
 * weights and prices back. Changing the day refills the customer list, the query button fills the
 * grid, and a save runs that query again. The customer names and the grid are read through the
 * same pQuery, so each result must be used up before the next statement runs. The constructor
 * works without a connection; LoadOpeningData is the first step that needs one.
 */
#include "SaleDataEdit.h"

#include "granary/modkit/FillGrid.h"
#include "granary/modkit/Log.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/NumberFields.h"
#include "granary/modkit/SalesTickets.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/platform/Log.h"
#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::sales {

namespace {

// Both the first item of the list and the value bt_cxClick compares with, so the two must stay the
// same text.
const QString kAllCustomers = u"<所有客户>"_s;
// distinct gives a customer with several tickets in the range one item only.
const QString kCustomersSql = u"select distinct 客户名称 from c_slingo where 销售日期 between ? and ?"_s;

} // namespace

Tfm_saledataedit::Tfm_saledataedit()
{
    setObjectName(u"fm_saledataedit"_s);
    setWindowTitle(u"修改数据"_s);
    resize(1044, 414);

    bsSkinPanel1 = BottomPanel(this, u"bsSkinPanel1"_s, 65);
    dt_rq = DayEdit(bsSkinPanel1, u"dt_rq"_s);
    dt_rq->setGeometry(70, 20, 130, 24);
    CaptionBeside(bsSkinPanel1, u"lb_rq"_s, u"日期："_s, 20, dt_rq);
    cb_khmc = new QComboBox(bsSkinPanel1);
    cb_khmc->setObjectName(u"cb_khmc"_s);
    // A name can be typed even if the list lacks it, and NoInsert keeps Enter from adding that
    // text to the items.
    cb_khmc->setEditable(true);
    cb_khmc->setInsertPolicy(QComboBox::NoInsert);
    cb_khmc->setGeometry(320, 20, 180, 24);
    CaptionBeside(bsSkinPanel1, u"lb_khmc"_s, u"客户名称："_s, 230, cb_khmc);
    bt_cx = PanelButton(bsSkinPanel1, u"bt_cx"_s, u"查询"_s, 80);
    bt_cx->move(530, 20);

    bsSkinLabel1 = GridTitle(this, u"bsSkinLabel1"_s, u"待修改数据列表"_s);
    g = SalesGrid(this);
    p_a = BottomPanel(this, u"p_a"_s, 193);
    // The form itself is passed as SalesEditFields, so the edits become its own members. bt_xz is
    // one of those members too, but has to be created separately below.
    BuildSalesEdits(*this, p_a, true);
    bt_xz = PanelButton(p_a, u"bt_xz"_s, u"保存"_s, 80);
    bt_gb = PanelButton(p_a, u"bt_gb"_s, u"关闭"_s, 80);
    bt_xz->setProperty("Hint", QString());
    ButtonsAtRight(p_a, {bt_xz, bt_gb}, 146);
    StackColumn(this, {bsSkinPanel1, bsSkinLabel1, g, p_a}, g);

    connectGuarded(dt_rq, &QDateEdit::dateChanged, this, &Tfm_saledataedit::dt_rqDateChange);
    connectGuarded(g, &ui::StringGrid::cellClicked, this, &Tfm_saledataedit::gClick);
    connectGuarded(bt_cx, &QPushButton::clicked, this, &Tfm_saledataedit::bt_cxClick);
    connectGuarded(bt_xz, &QPushButton::clicked, this, &Tfm_saledataedit::bt_xzClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_saledataedit::bt_gbClick);
    // The date set to today: the form has no connection yet, so the list
    // holds only the choice of all customers until the opening.
    dt_rqDateChange();
}

void Tfm_saledataedit::FormCreate()
{
    ModuleForm::FormCreate();
    SetUpSalesGrid(g);
}

void Tfm_saledataedit::LoadOpeningData(int)
{
    // A ticket with a key never meets this condition, so the grid opens without tickets until the
    // first query.
    RunSql(pQuery, SalesListSelect() + u" where ID is null"_s, {}, true);
    FillGrid(pQuery, g, false);
    // The constructor has already put in kAllCustomers, so only the names are added. pQuery is
    // free for this, as the grid has been filled.
    AppendCustomersOfTheDay();
}

// Clearing first keeps the names of the former day out. A failed read is only logged, and the form
// stays usable because a customer can still be typed.
void Tfm_saledataedit::dt_rqDateChange()
{
    cb_khmc->clear();
    cb_khmc->addItem(kAllCustomers);
    try {
        // Until the opening there is no connection to read the names on.
        if (pQuery.connection())
            AppendCustomersOfTheDay();
    } catch (const Error &) {
        // The list keeps the names read so far.
        qCWarning(lcModule).noquote() << "当天的客户名单未能读出：" << CaughtErrorText();
    }
    // Adding the first item to an empty combo box makes it current, so the choice is undone here
    // and the box starts blank.
    cb_khmc->setCurrentIndex(-1);
    cb_khmc->clearEditText();
}

// Adds to the items without clearing them; the caller makes sure that no names from an earlier
// read are left.
void Tfm_saledataedit::AppendCustomersOfTheDay()
{
    RunSql(pQuery, kCustomersSql, DayRange(dt_rq->text()), true);
    for (; !pQuery.eof(); pQuery.next())
        cb_khmc->addItem(pQuery.text(u"客户名称"_s));
    cb_khmc->setCurrentIndex(-1);
}

void Tfm_saledataedit::gClick()
{
    PickRow(g, g->row());
}

void Tfm_saledataedit::bt_cxClick()
{
    const QString customer = cb_khmc->currentText();
    // Values are bound by position: the two bounds first, then the customer if that condition is
    // added.
    QVariantList values = DayRange(dt_rq->text());
    QString sql = SalesListSelect() + u" where 销售日期 between ? and ?"_s;
    // Any other text, typed, chosen or empty, is compared with the customer name as it stands.
    if (customer != kAllCustomers) {
        sql += u" and 客户名称=?"_s;
        values << customer;
    }
    RunSql(pQuery, sql + u" order by ID"_s, values, true);
    FillGrid(pQuery, g, false);
    // The edits still hold a row of the former list, so they are emptied with its key.
    ClearEdits();
}

void Tfm_saledataedit::bt_xzClick()
{
    // A ticket may still wait for a weighing, so any of them may be empty.
    const QString localGross = et_bdmz->text();
    const QString localTare = et_bdpz->text();
    const QString gross = et_khmz->text();
    const QString tare = et_khpz->text();
    const QString price = et_xsdj->text();
    constexpr NumberKind weight = NumberKind::Weight;
    // The final true of each entry lets an empty text pass. When a field fails, the method ends
    // before anything is written.
    if (!CheckNumberFields({{localGross, u"本地毛重"_s, weight, true},
                            {localTare, u"本地皮重"_s, weight, true},
                            {gross, u"客户毛重"_s, weight, true},
                            {tare, u"客户皮重"_s, weight, true},
                            {price, u"销售单价"_s, NumberKind::UnitPrice, true}}))
        return;
    // The figures are corrected whatever the ticket's status.
    tickets::EditSalesData(pQuery, Key(), {localGross, localTare, gross, tare, price});
    // Lists by the day and customer now in the boxes, which may differ from those of the last
    // query, and clears the edits and the key.
    bt_cxClick();
}

} // namespace granary::sales

GRANARY_MODULE(granary::sales::Tfm_saledataedit, fm_saledataedit)
