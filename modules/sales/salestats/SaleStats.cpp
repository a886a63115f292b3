/*
 * Shows the tallied sales between two days with a row of totals. The constructor builds the two
 * day edits and the grid, FormCreate sets the columns, and the button hands both days to
 * ShowSalesStatistics, which does the query and the sums. The class shares its name with the
 * editing screen, and the nested namespace keeps the two types apart.
 */
#include "SaleStats.h"

#include "../common/SalesParts.h"

#include "granary/modkit/FillGrid.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/StringGrid.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::sales::statistics {

Tfm_saledataedit::Tfm_saledataedit()
{
    setObjectName(u"fm_saledataedit"_s);
    setWindowTitle(u"修改数据"_s);
    resize(1044, 414);

    bsSkinPanel1 = BottomPanel(this, u"bsSkinPanel1"_s, 65);
    dt_rq1 = DayEdit(bsSkinPanel1, u"dt_rq1"_s);
    dt_rq1->setGeometry(70, 20, 130, 24);
    dt_rq2 = DayEdit(bsSkinPanel1, u"dt_rq2"_s);
    // The first edit ends at 70 + 130 = 200, so starting at 230 leaves 30 pixels for the "~".
    dt_rq2->setGeometry(230, 20, 130, 24);
    lb_rq = CaptionBeside(bsSkinPanel1, u"lb_rq"_s, u"日期："_s, 20, dt_rq1);
    // The "~" between the first and the last day.
    CaptionBeside(bsSkinPanel1, u"lb_to"_s, u"~"_s, 200, dt_rq2)->setAlignment(Qt::AlignCenter);
    bt_cx = PanelButton(bsSkinPanel1, u"bt_cx"_s, u"统计"_s, 80);
    bt_cx->move(390, 20);
    bt_gb = PanelButton(bsSkinPanel1, u"bt_gb"_s, u"关闭"_s, 80);
    bt_gb->move(480, 20);

    g = SalesGrid(this);
    StackColumn(this, {bsSkinPanel1, g}, g);

    connectGuarded(bt_cx, &QPushButton::clicked, this, &Tfm_saledataedit::bt_cxClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_saledataedit::bt_gbClick);
}

void Tfm_saledataedit::FormCreate()
{
    ModuleForm::FormCreate();
    SetUpSalesGrid(g);
}

void Tfm_saledataedit::LoadOpeningData(int)
{
    // No ticket with a key matches, so the screen opens without figures and waits for a range.
    RunSql(
        pQuery,
        u"select 序号,收购单号,客户名称,车辆牌号,品名,本地毛重,本地皮重,客户毛重,客户皮重,客户净重,单价,总价,销售日期,ID from c_slingo where  ID is null"_s,
        {}, true);
    FillGrid(pQuery, g, false);
}

// The days are read at the click, so changing an edit alone leaves the grid as it is. The same day
// in both edits covers that whole day.
void Tfm_saledataedit::bt_cxClick()
{
    ShowSalesStatistics(pQuery, g, dt_rq1->text(), dt_rq2->text());
}

} // namespace granary::sales::statistics

GRANARY_MODULE(granary::sales::statistics::Tfm_saledataedit, fm_saledataedit)
