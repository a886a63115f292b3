/*
 * Lists the purchase tickets of a span of days with a totals row and prints what the grid holds.
 * bt_tjClick joins its select from the pieces in PurchaseListSql.h and collects the values in the
 * order of their marks. Printing runs no query: PurchaseListRows copies the grid's text and the
 * report draws from that copy. Changed dates or a changed variety therefore reach the paper only
 * after bt_tjClick has run again.
 */
#include "BuyStats.h"

#include "PurchaseListSql.h"

#include "PurchaseListReport.h"

#include "granary/modkit/FillGrid.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/print/Printout.h"
#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

// Both the entry in the list and the test in bt_tjClick, which compares the whole text, so the two
// have to go on sharing this constant.
const QString kAllVarieties = u"<所有品种>"_s;

// clang-format off
constexpr GridColumn kColumns[] = {
    {u"", 5},        {u"序号", 60},    {u"收购单号", 90}, {u"姓名", 100}, {u"电话", 130},  {u"车辆类别", 100},
    {u"车牌号", 80},  {u"品种", 80},    {u"等级", 70},    {u"单价", 80},  {u"毛重", 70},   {u"皮重", 70},
    {u"净重", 70},    {u"应付金额", 70}, {u"实付金额", 80}, {u"日期", 100}, {u"ID", 100},
};
// clang-format on
// 毛重, 皮重, 净重, 应付金额, 实付金额
constexpr int kSumColumns[] = {10, 11, 12, 13, 14};

} // namespace

Tfm_buystats::Tfm_buystats() : ListScreen(kColumns)
{
    setObjectName(u"fm_buystats"_s);
    setWindowTitle(u"收购统计"_s);
    resize(1009, 414);

    g = ListGrid(u"g"_s);
    g->setRowCount(2);

    p_a = BottomPanel(this, u"p_a"_s, 78);
    const QFont labelFont = DesignFont(u"Tahoma"_s, 15);
    dt1 = DayEdit(p_a, u"dt1"_s, 104, 32, 144, 24);
    dt2 = DayEdit(p_a, u"dt2"_s, 274, 32, 144, 24);
    QFont dayFont = DesignFont(u"Arial"_s, 15);
    dayFont.setBold(true);
    for (QDateEdit *edit : {dt1, dt2})
        edit->setFont(dayFont);
    QLabel *days = CaptionBeside(p_a, u"lb_rq"_s, u"统计日期："_s, 24, dt1);
    auto *tilde = new QLabel(u"~"_s, p_a);
    tilde->setObjectName(u"lb_to"_s);
    tilde->setAlignment(Qt::AlignCenter);
    // Fills the gap between the two day boxes exactly: dt1 ends at 104 + 144 = 248, and dt2 starts
    // at 248 + 26 = 274.
    tilde->setGeometry(248, 32, 26, 24);

    cb_pz = new QComboBox(p_a);
    cb_pz->setObjectName(u"cb_pz"_s);
    cb_pz->setEditable(true);
    cb_pz->setInsertPolicy(QComboBox::NoInsert);
    cb_pz->setGeometry(504, 29, 193, 25);
    QFont varietyFont = DesignFont(u"Arial"_s, 19);
    varietyFont.setBold(true);
    cb_pz->setFont(varietyFont);
    QLabel *variety = CaptionBeside(p_a, u"lb_pz"_s, u"统计品种： "_s, 432, cb_pz);
    QFont boldLabels = labelFont;
    boldLabels.setBold(true);
    for (QLabel *label : {days, tilde, variety})
        label->setFont(boldLabels);

    bt_tj = PanelButton(p_a, u"bt_tj"_s, u"统计"_s, 74);
    bt_dy = PanelButton(p_a, u"bt_dy"_s, u"打印"_s, 74);
    bt_gb = PanelButton(p_a, u"bt_gb"_s, u"关闭"_s, 73);
    StackList(g, p_a);

    connectGuarded(bt_tj, &QPushButton::clicked, this, &Tfm_buystats::bt_tjClick);
    connectGuarded(bt_dy, &QPushButton::clicked, this, &Tfm_buystats::bt_dyClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_buystats::bt_gbClick);
}

void Tfm_buystats::LoadOpeningData(int)
{
    cb_pz->addItem(kAllVarieties);
    RunSql(pQuery, u"select 内容 from a_zcxx where 项目 = '粮食品种' "_s, {}, true);
    // Without a matching row the text stays empty, and the box then offers just the entry for all
    // varieties.
    const QString stored = pQuery.eof() ? QString() : pQuery.text(u"内容"_s);
    if (!stored.isEmpty())
        cb_pz->addItems(ReadReferenceList(stored));
    // Nothing chosen at the start: the box is empty until the operator picks.
    cb_pz->setCurrentIndex(-1);
    cb_pz->setEditText(QString());
}

void Tfm_buystats::bt_tjClick()
{
    const QString variety = cb_pz->currentText();
    QVariantList params{dt1->date().toString(u"yyyy-MM-dd"_s), dt2->date().toString(u"yyyy-MM-dd"_s)};
    QString sql = kListSql;
    // The condition and its value are added together because marks are filled by position: two
    // marks with two values, or three with three. kOrder is joined on last, since no condition may
    // follow an order by.
    if (variety != kAllVarieties) {
        sql += kVarietyCondition;
        params.append(variety);
    }
    FillGridWithTotalsRow(pQuery, sql + kOrder, params, g, kSumColumns);
}

void Tfm_buystats::bt_dyClick()
{
    // What the grid shows now, the totals included; the report draws it
    // again for every page the preview or the printer asks for.
    const QList<QStringList> rows = PurchaseListRows(*g);
    const QDate printed = QDate::currentDate();
    print::Job job;
    job.destination = print::Destination::Preview;
    job.title = windowTitle();
    job.parent = this;
    // The rows and the day are captured by value, so a page drawn again shows the same content and
    // date even if midnight has passed since the click.
    print::Execute(job, [rows, printed](print::Surface &surface) { DrawPurchaseList(surface, rows, printed); });
}

void Tfm_buystats::p_aResize()
{
    // The buttons keep their distance from the right edge. On a panel 1009 wide they start at 709,
    // 789 and 869, with 6 between neighbours. The variety box ends at 504 + 193 = 697, so bt_tj
    // stays clear of it from a width of 997 up.
    const int w = p_a->width();
    bt_tj->move(w - 300, 32);
    bt_dy->move(w - 220, 32);
    bt_gb->move(w - 140, 32);
}

} // namespace granary::purchase

GRANARY_MODULE(granary::purchase::Tfm_buystats, fm_buystats)
