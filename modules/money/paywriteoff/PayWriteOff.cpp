#include "PayWriteOff.h"

#include "granary/modkit/Decimal.h"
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
#include <QPushButton>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace granary::money {

namespace {

constexpr GridColumn kColumns[] = {
    {u"", 5}, {u"序号", 60}, {u"销账金额", 90}, {u"付款人", 100}, {u"销账", 80}, {u"付款日期", 110},
};
constexpr int kAmountColumn = 2;
constexpr int kPayerColumn = 3;
constexpr int kDateColumn = 5;
constexpr int kDateLength = 10; // "yyyy-mm-dd"

const QString kOpenPaymentsSql =
    u"select 序号, sum(付款金额) 销账金额,付款人,销账,付款日期 from b_fkinfo where 销账='未销账' "
    u"group by 序号,付款人,销账,付款日期 order by 付款日期"_s;

} // namespace

Tfm_paywriteoff::Tfm_paywriteoff() : ButtonListScreen(kColumns, u"fm_paywriteoff"_s, u"付款销账"_s)
{
    g = ListGrid(u"g"_s);
    StackButtonList(g, {{&bt_xz, u"bt_xz"_s, u"销账"_s}});
    connectGuarded(bt_xz, &QPushButton::clicked, this, &Tfm_paywriteoff::bt_xzClick);
}

void Tfm_paywriteoff::LoadOpeningData(int)
{
    ListOpenPayments(false);
}

void Tfm_paywriteoff::bt_sxClick()
{
    ListOpenPayments(true);
}

void Tfm_paywriteoff::bt_xzClick()
{
    const QString payer = g->cell(kPayerColumn, g->row());
    // The day as the line shows it, given back as the whole day: whatever
    // time of day either engine keeps, the records of that day are the ones.
    const QDate day = QDate::fromString(g->cell(kDateColumn, g->row()), u"yyyy-MM-dd"_s);
    if (ShowMessageBox(u"确实要销账选中的付款信息吗？"_s, ui::kFlagsYesNo) != ui::kIdYes)
        return;
    const Decimal listed = SumTexts(ListedAmounts(payer, day));
    const tickets::WriteOff writtenOff = tickets::WriteOffPayerDay(pQuery, payer, day);
    ListOpenPayments(true);
    if (writtenOff.tickets > 0)
        qCInfo(lcModule).noquote() << day.toString(u"yyyy-MM-dd"_s) << "的" << writtenOff.tickets << "笔付款已销账";
    // The blank row of an empty list names no payment. Otherwise another PC
    // has changed the payer's day since the list was read when the amount
    // written off is not the one the list showed, or when the day still has
    // open payments (made meanwhile, left as they are).
    if (day.isValid() && (writtenOff.amount != listed || !ListedAmounts(payer, day).isEmpty()))
        ShowMessageBox(kTicketChangedElsewhere, ui::kFlagsOk);
}

QStringList Tfm_paywriteoff::ListedAmounts(const QString &payer, const QDate &day) const
{
    QStringList cells;
    const QString dayText = day.toString(u"yyyy-MM-dd"_s);
    for (int row = 1; row < g->rowCount(); ++row) {
        if (g->cell(kPayerColumn, row) == payer && g->cell(kDateColumn, row) == dayText)
            cells.append(g->cell(kAmountColumn, row));
    }
    return cells;
}

void Tfm_paywriteoff::ListOpenPayments(bool withHeader)
{
    RunSql(pQuery, kOpenPaymentsSql, {}, true);
    FillGrid(pQuery, g, withHeader);
    // A payment date is shown as its day, the form the write-off reads back.
    if (pQuery.recordCount() > 0) {
        for (int row = 1; row < g->rowCount(); ++row)
            g->setCell(kDateColumn, row, g->cell(kDateColumn, row).left(kDateLength));
    }
    // The write-off acts on the row shown selected.
    if (g->row() < 1)
        g->setRow(1);
}

} // namespace granary::money

GRANARY_MODULE(granary::money::Tfm_paywriteoff, fm_paywriteoff)
