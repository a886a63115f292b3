/*
 * Reconciles purchase money per person over a range of days and shows the entries behind one
 * person's figures. The statistics button fills g0; a click in g0 takes the name from the current
 * row and fills g1, g2 and g3 with that person's disbursements, hand-ins and paid tickets. The
 * export buttons write those three grids as they stand, without a new query. Both the statistics
 * and the details read the date edits at the moment of the click. The column tables depend on the
 * field order of the queries in ReconciliationSql.h, so the two must change together.
 */
#include "BuyMoneyStats.h"

#include "ReconciliationSql.h"

#include "granary/modkit/ExportGridToCsv.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace granary::money {

namespace {

// clang-format off
constexpr GridColumn kReconciliationColumns[] = {
    {u"", 5},        {u"序号", 60},     {u"姓名", 80},     {u"发款总额", 80},
    {u"收购总额", 80}, {u"应缴总额", 80}, {u"实缴总额", 80}, {u"未缴金额", 80},
};
// Headings follow the fields of kDisbursementsSql, shifted by the blank column 0: counted from 0,
// 发款人 is field 1 and column 2.
constexpr GridColumn kDisbursementColumns[] = {
    {u"", 5}, {u"序号", 60}, {u"发款人", 100}, {u"收款人", 100}, {u"金额", 100}, {u"日期", 100}, {u"ID", 100},
};
// The operator who took the money back stands under "收款人", the person
// who handed it back under "缴款人", as on the hand-in screen.
constexpr GridColumn kHandInColumns[] = {
    {u"", 5}, {u"序号", 60}, {u"收款人", 100}, {u"缴款人", 100}, {u"金额", 100}, {u"日期", 100}, {u"ID", 100},
};
// 姓名 comes from the ticket, whereas 付款人 is the person clicked in g0. The ID is that of the payment
// record, not of the ticket.
constexpr GridColumn kPaidTicketColumns[] = {
    {u"", 5},      {u"序号", 60},     {u"收购单号", 100}, {u"姓名", 100}, {u"品种", 90},
    {u"单价", 80},  {u"毛重", 80},     {u"皮重", 80},     {u"净重", 80},  {u"应付金额", 80},
    {u"付款金额", 80}, {u"付款日期", 80}, {u"付款人", 80},   {u"ID", 80},
};
// clang-format on
// 发款总额 to 未缴金额
constexpr int kAmountColumns[] = {3, 4, 5, 6, 7};
// The 姓名 column, after the blank one and 序号. g0Click passes its text to the detail queries, so a
// wrong index would look up something other than a person.
constexpr int kPersonColumn = 2;

ui::StringGrid *StatisticsGrid(QWidget *parent, const QString &objectName)
{
    auto *grid = new ui::StringGrid(parent);
    grid->setObjectName(objectName);
    grid->setFont(DesignFont(u"Tahoma"_s, 15));
    grid->setDefaultRowHeight(25);
    // The header row and four blank rows until the first fill.
    grid->setRowCount(5);
    return grid;
}

// Wraps a grid in a page of its own and moves it there from the parent it was created with. The
// empty margins let it fill the page.
QWidget *DetailSheet(QTabWidget *pages, const QString &objectName, const QString &caption, QWidget *grid)
{
    // Created without a parent; addTab hands it to the tab widget, which owns it from then on.
    auto *sheet = new QWidget;
    sheet->setObjectName(objectName);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    grid->setParent(sheet);
    layout->addWidget(grid);
    pages->addTab(sheet, caption);
    return sheet;
}

} // namespace

Tfm_buymoneystats::Tfm_buymoneystats()
{
    setObjectName(u"fm_buymoneystats"_s);
    setWindowTitle(u"收购款统计"_s);
    resize(1044, 414);

    bsSkinPanel1 = new QFrame(this);
    bsSkinPanel1->setObjectName(u"bsSkinPanel1"_s);
    bsSkinPanel1->setFixedHeight(65);
    dt_rq1 = DayEdit(bsSkinPanel1, u"dt_rq1"_s, 64, 19, 153, 23);
    dt_rq2 = DayEdit(bsSkinPanel1, u"dt_rq2"_s, 240, 19, 153, 23);
    for (QDateEdit *edit : {dt_rq1, dt_rq2})
        edit->setFont(DesignFont(u"Arial"_s, 15));
    CaptionBeside(bsSkinPanel1, u"lb_rq"_s, u"日期："_s, 16, dt_rq1);
    auto *tilde = new QLabel(u"~"_s, bsSkinPanel1);
    tilde->setObjectName(u"lb_to"_s);
    tilde->setAlignment(Qt::AlignCenter);
    tilde->setGeometry(217, 19, 23, 23);

    bt_cx = PanelButton(bsSkinPanel1, u"bt_cx"_s, u"统计"_s, 74);
    bt_dc1 = PanelButton(bsSkinPanel1, u"bt_dc1"_s, u"导出发款"_s, 74);
    bt_dc2 = PanelButton(bsSkinPanel1, u"bt_dc2"_s, u"导出缴款"_s, 74);
    bt_dc3 = PanelButton(bsSkinPanel1, u"bt_dc3"_s, u"导出收购"_s, 74);
    bt_gb = PanelButton(bsSkinPanel1, u"bt_gb"_s, u"关闭"_s, 73);
    // Buttons start at 405, 485, 565, 645 and 725: a step of 80 leaves 6 pixels after a button 74
    // wide.
    int left = 405;
    for (QPushButton *button : {bt_cx, bt_dc1, bt_dc2, bt_dc3, bt_gb}) {
        button->move(left, 18);
        left += 80;
    }

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    // The fixed width keeps the statistics at 577 pixels; the detail pages have the stretch and
    // take the rest, 467 at the initial width of 1044.
    Panel1->setFixedWidth(577);
    g0 = StatisticsGrid(Panel1, u"g0"_s);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(g0);

    pg_mx = new QTabWidget(this);
    pg_mx->setObjectName(u"pg_mx"_s);
    g1 = StatisticsGrid(pg_mx, u"g1"_s);
    g2 = StatisticsGrid(pg_mx, u"g2"_s);
    g3 = StatisticsGrid(pg_mx, u"g3"_s);
    DetailSheet(pg_mx, u"bsSkinTabSheet1"_s, u"发款明细"_s, g1);
    DetailSheet(pg_mx, u"bsSkinTabSheet2"_s, u"缴款明细"_s, g2);
    DetailSheet(pg_mx, u"bsSkinTabSheet3"_s, u"收购明细"_s, g3);
    pg_mx->setCurrentIndex(0);

    auto *lists = new QHBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(0);
    lists->addWidget(Panel1);
    lists->addWidget(pg_mx, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bsSkinPanel1);
    layout->addLayout(lists, 1);

    connectGuarded(bt_cx, &QPushButton::clicked, this, &Tfm_buymoneystats::bt_cxClick);
    connectGuarded(g0, &ui::StringGrid::cellClicked, this, &Tfm_buymoneystats::g0Click);
    connectGuarded(bt_dc1, &QPushButton::clicked, this, &Tfm_buymoneystats::bt_dc1Click);
    connectGuarded(bt_dc2, &QPushButton::clicked, this, &Tfm_buymoneystats::bt_dc2Click);
    connectGuarded(bt_dc3, &QPushButton::clicked, this, &Tfm_buymoneystats::bt_dc3Click);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_buymoneystats::bt_gbClick);
}

void Tfm_buymoneystats::FormCreate()
{
    ModuleForm::FormCreate();
    SetGridColumns(g0, kReconciliationColumns);
    SetGridColumns(g1, kDisbursementColumns);
    SetGridColumns(g2, kHandInColumns);
    SetGridColumns(g3, kPaidTicketColumns);
}

// The query ranges include both ends, so the same day in both edits covers that whole day:
// 2024-03-01 twice gives "2024-03-01 00:00:00" and "2024-03-01 23:59:59". A first day later than
// the last matches nothing.
QVariantList Tfm_buymoneystats::dayBounds() const
{
    return {QString(dt_rq1->date().toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s),
            QString(dt_rq2->date().toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s)};
}

void Tfm_buymoneystats::bt_cxClick()
{
    const QVariantList range = dayBounds();
    // The marks are positional and the range occurs five times in the statement, so its two bounds
    // are repeated to make ten parameters. A range added to the SQL needs kRangeMarks raised with
    // it.
    QVariantList params;
    for (int i = 0; i < kRangeMarks; ++i)
        params += range;
    // With 1000 disbursed, 700 paid to sellers and 200 handed back, a person's row shows 300 due
    // and 100 still outstanding.
    FillGridWithTotalsRow(pQuery, kReconciliationSql, params, g0, kAmountColumns);
}

void Tfm_buymoneystats::g0Click()
{
    // First bound, last bound, person: the order of the three marks in these detail queries, which
    // is why one list serves them.
    const QVariantList params = dayBounds() << g0->cell(kPersonColumn, g0->row());
    FillGridRowByRow(pQuery, kDisbursementsSql, params, g1);
    FillGridRowByRow(pQuery, kHandInsSql, params, g2);
    FillGridRowByRow(pQuery, kPaidTicketsSql, params, g3);
}

void Tfm_buymoneystats::exportGrid(const ui::StringGrid *grid, const QString &presetName)
{
    const QString fileName =
        ui::getSaveFileName(this, u"Save file"_s, u"All files (*.csv)"_s, false, presetName, u"csv"_s);
    // Without a file name nothing is written.
    if (fileName.isEmpty())
        return;
    ExportGridToCsv(grid, fileName);
}

void Tfm_buymoneystats::bt_dc1Click()
{
    exportGrid(g1, u"发款明细表"_s);
}

void Tfm_buymoneystats::bt_dc2Click()
{
    exportGrid(g2, u"缴款明细表"_s);
}

void Tfm_buymoneystats::bt_dc3Click()
{
    exportGrid(g3, u"收购明细表"_s);
}

} // namespace granary::money

GRANARY_MODULE(granary::money::Tfm_buymoneystats, fm_buymoneystats)
