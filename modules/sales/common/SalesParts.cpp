/*
 * Builds the grid, the edit panel and the layout that the sales screens have in common, and
 * supplies their date bounds and the base of their queries. The column order holds it together:
 * SalesListFields, kSalesGridColumns and the SalesGridColumn positions must agree, since PickRow
 * and the totals find values by position alone. A form with edits first calls BuildSalesEdits and
 * creates bt_xz itself; PickRow and ClearEdits use all of these pointers without a check.
 */
#include "SalesParts.h"

#include "granary/modkit/Decimal.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/StringGrid.h"

#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace granary::sales {

namespace {

// clang-format off
constexpr GridColumn kSalesGridColumns[] = {
    {u"", 5},          {u"序号", 60},     {u"收购单号", 100}, {u"客户名称", 100}, {u"车辆牌号", 100},
    {u"品名", 100},    {u"本地毛重", 100}, {u"本地皮重", 100}, {u"客户毛重", 100}, {u"客户皮重", 100},
    {u"客户净重", 100}, {u"单价", 100},     {u"总价", 100},     {u"销售日期", 150}, {u"ID ", 100},
};
// clang-format on

// Places of the panel's edits: two rows of four, a caption left of each
// edit and the unit caption below the caption.
constexpr int kCellWidth = 250;
// Caption and edit take 80 + 140 = 220 of the 250 pixels of a cell, which leaves 30 before the
// next caption.
constexpr int kCaptionWidth = 80;
constexpr int kEditWidth = 140;
constexpr int kFirstRowTop = 14;
// An edit and the unit caption below it need 24 + 20 = 44 pixels, so a step of 64 keeps 20 free
// between the rows.
constexpr int kRowStep = 64;
constexpr int kEditHeight = 24;

QLineEdit *Edit(QWidget *panel, const QString &objectName, const QString &caption, const QString &unit, int column,
                int row, bool editable)
{
    // For column 3 in row 1, left is 10 + 3 * 250 = 760 and top is 14 + 64 = 78; the edit then
    // starts at 840 and its unit caption at 78 + 24 = 102.
    const int left = 10 + column * kCellWidth;
    const int top = kFirstRowTop + row * kRowStep;
    auto *edit = Make<QLineEdit>(panel, objectName, {left + kCaptionWidth, top, kEditWidth, kEditHeight});
    // Read-only stops typing but not setText, so PickRow can still fill the edit.
    edit->setReadOnly(!editable);
    CaptionBeside(panel, u"lb_"_s + objectName, caption, left, edit);
    if (!unit.isEmpty()) {
        Make<QLabel>(panel, u"lb_unit_"_s + objectName, {left, top + kEditHeight, kCaptionWidth, 20}, unit);
    }
    return edit;
}

} // namespace

QVariantList DayRange(const QString &day)
{
    return DayRange(day, day);
}

// The two values are in the order of the placeholders in "between ? and ?". If the last day lies
// before the first, the condition matches no rows.
QVariantList DayRange(const QString &firstDay, const QString &lastDay)
{
    return {QString(firstDay + u" 00:00:00"_s), QString(lastDay + u" 23:59:59"_s)};
}

// The order is part of the contract with the grid. The entry screen and the opening query of the
// statistics spell out the same list, so a change here has to be made there too.
QString SalesListFields()
{
    return u"序号,收购单号,客户名称,车辆牌号,品名,本地毛重,本地皮重,客户毛重,客户皮重,客户净重,单价,总价,销售日期,ID"_s;
}

// Has no condition and no trailing space; callers append text that begins with " where".
QString SalesListSelect()
{
    return u"select "_s + SalesListFields() + u" from c_slingo"_s;
}

// The grid has no sales columns yet; the forms add them through SetUpSalesGrid in their
// FormCreate.
ui::StringGrid *SalesGrid(QWidget *parent)
{
    auto *grid = new ui::StringGrid(parent);
    grid->setObjectName(u"g"_s);
    grid->setDefaultRowHeight(25);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    return grid;
}

void SetUpSalesGrid(ui::StringGrid *grid)
{
    SetGridColumns(grid, kSalesGridColumns);
}

void SalesEditFields::PickRow(const ui::StringGrid *grid, int row)
{
    // A blank row gives empty edits and no key.
    et_khmc->setText(grid->cell(kCustomerColumn, row));
    et_cph->setText(grid->cell(kPlateColumn, row));
    et_cc->setText(grid->cell(kVarietyColumn, row));
    et_bdmz->setText(grid->cell(kLocalGrossColumn, row));
    et_bdpz->setText(grid->cell(kLocalTareColumn, row));
    et_khmz->setText(grid->cell(kCustomerGrossColumn, row));
    et_khpz->setText(grid->cell(kCustomerTareColumn, row));
    et_xsdj->setText(grid->cell(kPriceColumn, row));
    // The key comes from the same row as the texts above, so a later save goes to the ticket the
    // edits show.
    m_picked = tickets::TicketKey::fromText(grid->cell(kKeyColumn, row));
    bt_xz->setProperty("Hint", m_picked.text());
}

// Texts and key go together: once a list has been read again, the row picked before may have moved
// or gone.
void SalesEditFields::ClearEdits()
{
    for (QLineEdit *edit : {et_cph, et_cc, et_bdmz, et_bdpz, et_khmc, et_khmz, et_khpz, et_xsdj})
        edit->clear();
    m_picked = {};
    bt_xz->setProperty("Hint", QString());
}

// The flag affects the two local weights only. Plate, et_cc and customer name are read-only in
// either case, and the customer's weights and the price can be edited in either case.
void BuildSalesEdits(SalesEditFields &f, QWidget *panel, bool localWeightsEditable)
{
    const QString kilograms = u"(公斤)"_s;
    f.et_cph = Edit(panel, u"et_cph"_s, u"车辆牌号："_s, {}, 0, 0, false);
    f.et_cc = Edit(panel, u"et_cc"_s, u"称重车次："_s, {}, 1, 0, false);
    f.et_bdmz = Edit(panel, u"et_bdmz"_s, u"本地毛重："_s, kilograms, 2, 0, localWeightsEditable);
    f.et_bdpz = Edit(panel, u"et_bdpz"_s, u"本地皮重："_s, kilograms, 3, 0, localWeightsEditable);
    f.et_khmc = Edit(panel, u"et_khmc"_s, u"客户名称："_s, {}, 0, 1, false);
    f.et_khmz = Edit(panel, u"et_khmz"_s, u"客户毛重："_s, kilograms, 1, 1, true);
    f.et_khpz = Edit(panel, u"et_khpz"_s, u"客户皮重："_s, kilograms, 2, 1, true);
    f.et_xsdj = Edit(panel, u"et_xsdj"_s, u"销售单价："_s, u"(元/斤)"_s, 3, 1, true);
}

void ShowSalesStatistics(db::Query &query, ui::StringGrid *grid, const QString &firstDay, const QString &lastDay)
{
    // These are grid positions, which count the blank column 0.
    const int sumColumns[] = {kNetColumn, kTotalColumn};
    FillGridWithTotalsRow(query, SalesListSelect() + u" where 销售日期 between ? and ? and 状态='统计' order by ID"_s,
                          DayRange(firstDay, lastDay), grid, sumColumns);
}

QLabel *GridTitle(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    label->setFixedHeight(33);
    label->setIndent(8);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The order of parts alone decides the vertical order. The stretch widget is recognised by its
// pointer, so one that is not among the parts leaves every factor at 0.
void StackColumn(QWidget *form, std::initializer_list<QWidget *> parts, QWidget *stretch)
{
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *part : parts)
        layout->addWidget(part, part == stretch ? 1 : 0);
}

void ButtonsAtRight(QWidget *panel, QList<QPushButton *> buttons, int top)
{
    // Captures by value, because the resize calls come after this function has returned. Going
    // from the last button to the first keeps the list order from left to right. With a panel 1044
    // wide and three buttons of 80, they land at 948, 858 and 768.
    const auto place = [panel, buttons, top] {
        int right = panel->width() - 16;
        for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
            right -= (*it)->width();
            (*it)->move(right, top);
            right -= 10;
        }
    };
    place();
    OnResize(panel, place);
}

} // namespace granary::sales
