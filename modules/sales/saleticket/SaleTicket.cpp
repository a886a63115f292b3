/*
 * Builds the ticket entry screen and submits what is typed there as a sales ticket. Opening fills
 * five combo boxes from a_zcxx, lists the day's tickets and proposes a number from their count. A
 * submit checks the entries, adds new names to a_zcxx, issues the ticket and shows the list read
 * along with it. The methods hand rows to one another through the one cursor pQuery, so the rows
 * of one statement have to be read before the next one runs.
 */
#include "SaleTicket.h"

#include "../common/SalesParts.h"

#include "granary/modkit/Log.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/NumberFields.h"
#include "granary/modkit/SalesTickets.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/ListBox.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <array>

using namespace Qt::StringLiterals;

namespace granary::sales {

namespace {

// The item names must match those in ReferenceCombos; a row under another name would be read and
// passed over.
const QString kListsSql =
    u"select 项目,内容 from a_zcxx where 项目 = '粮食品种' or 项目 = '粮食等级' or 项目 = '销售客户' or 项目 = '销售车号'or 项目 = '销售车型' "_s;
const QString kDayListSql = u"select 收购单号,状态 from c_slingo where 销售日期 between ? and ? order by ID"_s;
const QString kPriceCaption = u"单价(元/斤)"_s;

constexpr int kSectionLeft = 10;
constexpr int kSectionWidth = 955;
constexpr int kCellWidth = kSectionWidth / 3;
constexpr int kCaptionWidth = 104;
constexpr int kFieldHeight = 24;
constexpr int kFirstRowTop = 40;
constexpr int kRowStep = 48;

QString NowText()
{
    return QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString TodayText()
{
    return IssueDateText();
}

// The height follows from the rows: one row gives 40 + 48 = 88 pixels, two give 136.
QGroupBox *Section(QWidget *parent, const QString &objectName, const QString &title, int top, int rows)
{
    return Make<QGroupBox>(parent, objectName, {kSectionLeft, top, kSectionWidth, kFirstRowTop + rows * kRowStep},
                           title);
}

template <class W>
W *Field(QGroupBox *box, W *control, const QString &objectName, const QString &caption, int column, int row)
{
    // In column 1 left is 326, so the control starts at 434, is 178 wide and ends at 612, which
    // leaves 24 pixels before the next cell at 636.
    const int left = column * kCellWidth + 8;
    control->setObjectName(objectName);
    control->setGeometry(left + kCaptionWidth + 4, kFirstRowTop + row * kRowStep, kCellWidth - kCaptionWidth - 36,
                         kFieldHeight);
    auto *label = CaptionBeside(box, u"lb_"_s + objectName, caption, left, control);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(kCaptionWidth);
    return control;
}

QComboBox *Combo(QGroupBox *box, const QString &objectName, const QString &caption, int column, int row)
{
    auto *combo = Field(box, new QComboBox(box), objectName, caption, column, row);
    // Typed text is taken as it stands; the box's completer finishes it from
    // the items, and new values join the items only when a ticket is stored.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(8);
    combo->setCurrentIndex(-1);
    return combo;
}

} // namespace

Tfm_saleticket::Tfm_saleticket()
{
    setObjectName(u"fm_saleticket"_s);
    setWindowTitle(u"发号定价"_s);
    resize(1269, 505);

    P = new QFrame(this);
    P->setObjectName(u"P"_s);
    P->resize(1249, 505);

    // top runs down the form: the sections start at 8, 108 and 256, and the last one ends at 392,
    // which puts the buttons at 422.
    int top = 8;
    gb_djdj = Section(P, u"gb_djdj"_s, u"销售单据登记"_s, top, 1);
    et_sgdh = Field(gb_djdj, new QLineEdit(gb_djdj), u"et_sgdh"_s, u"收购单号："_s, 0, 0);
    // Digits; the one "-" of a proposed number stays editable.
    et_sgdh->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*-?[0-9]*"_s), et_sgdh));
    et_rq = Field(gb_djdj, new QLineEdit(gb_djdj), u"et_rq"_s, u"收购日期："_s, 1, 0);
    et_rq->setReadOnly(true);
    top += gb_djdj->height() + 12;

    gb_khxx = Section(P, u"gb_khxx"_s, u"销售客户信息登记"_s, top, 2);
    cb_salecustomers = Combo(gb_khxx, u"cb_salecustomers"_s, u"名称："_s, 0, 0);
    cb_xscx = Combo(gb_khxx, u"cb_xscx"_s, u"售粮车辆："_s, 0, 1);
    cb_xscp = Combo(gb_khxx, u"cb_xscp"_s, u"车牌号："_s, 1, 1);
    top += gb_khxx->height() + 12;

    gb_lsxx = Section(P, u"gb_lsxx"_s, u"销售粮食信息登记"_s, top, 2);
    cb_pz = Combo(gb_lsxx, u"cb_pz"_s, u"品种："_s, 0, 0);
    cb_dj = Combo(gb_lsxx, u"cb_dj"_s, u"等级："_s, 1, 0);
    et_dj = Field(gb_lsxx, new QLineEdit(gb_lsxx), u"et_dj"_s, u"单价(元/斤)："_s, 0, 1);
    et_dj->setText(u"0"_s);
    top += gb_lsxx->height();

    gb_fhxx = Make<QGroupBox>(P, u"gb_fhxx"_s, {977, 8, 262, 489}, u"已发单号信息"_s);
    lt_fhzt = Make<ui::ListBox>(gb_fhxx, u"lt_fhzt"_s, {10, 30, 242, 449});
    lt_fhzt->setStyleSheet(u"QListWidget::item { height: 30px; }"_s);

    bt_bc = Make<QPushButton>(P, u"bt_bc"_s, {735, top + 30, 100, 30}, u"提交称重"_s);
    bt_gb = Make<QPushButton>(P, u"bt_gb"_s, {855, top + 30, 100, 30}, u"关闭"_s);

    const std::array<QWidget *, 11> tabOrder = {et_sgdh, et_rq,   cb_xscx,          cb_pz,  cb_dj, et_dj, bt_bc,
                                                bt_gb,   lt_fhzt, cb_salecustomers, cb_xscp};
    for (size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    KeepCentred(P);

    connectGuarded(bt_bc, &QPushButton::clicked, this, &Tfm_saleticket::bt_bcClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &Tfm_saleticket::bt_gbClick);
}

void Tfm_saleticket::LoadOpeningData(int)
{
    et_rq->setText(NowText());
    for (QComboBox *combo : {cb_pz, cb_dj, cb_salecustomers, cb_xscp, cb_xscx})
        combo->clear();
    // FillCombos uses up these rows before ReadDayList puts the day's tickets on the same cursor,
    // so the two readings cannot be interleaved.
    RunSql(pQuery, kListsSql, {}, true);
    FillCombos();

    lt_fhzt->clear();
    ProposeNumber(ReadDayList());
}

std::array<std::pair<QString, QComboBox *>, 5> Tfm_saleticket::ReferenceCombos() const
{
    return {{{u"粮食品种"_s, cb_pz},
             {u"粮食等级"_s, cb_dj},
             {u"销售客户"_s, cb_salecustomers},
             {u"销售车号"_s, cb_xscp},
             {u"销售车型"_s, cb_xscx}}};
}

void Tfm_saleticket::FillCombos()
{
    const auto lists = ReferenceCombos();
    // Parallel to lists: values[i] belongs to the box in lists[i]. Several rows of one item add
    // up, and an item without a row hands its box an empty list.
    std::array<QStringList, 5> values;
    for (; !pQuery.eof(); pQuery.next()) {
        const QString item = pQuery.text(u"项目"_s);
        for (size_t i = 0; i < lists.size(); ++i) {
            if (item == lists[i].first)
                values[i] += ReadReferenceList(TrimControl(pQuery.text(u"内容"_s)));
        }
    }
    for (size_t i = 0; i < lists.size(); ++i)
        SetSortedItems(lists[i].second, values[i]);
}

tickets::ThenSelect Tfm_saleticket::DayList()
{
    // The day of the clock now, whatever the time shown in et_rq.
    return {kDayListSql, DayRange(TodayText())};
}

int Tfm_saleticket::ReadDayList()
{
    tickets::ReadList(pQuery, DayList());
    return ShowDayList();
}

// Appends without clearing, so lt_fhzt has to be emptied beforehand. A ticket whose status is 发号
// reads as its number followed by [已发号]. The count comes from the cursor, not from the loop.
int Tfm_saleticket::ShowDayList()
{
    for (; !pQuery.eof(); pQuery.next())
        lt_fhzt->addItem(pQuery.text(u"收购单号"_s) + u"[已" + pQuery.text(u"状态"_s) + u']');
    return pQuery.recordCount();
}

void Tfm_saleticket::ProposeNumber(int count)
{
    et_sgdh->setText(NextTicketNumber(count, QDateTime::currentDateTime()));
}

// Looks through the whole table, not just today's tickets, and replaces the rows pQuery held.
bool Tfm_saleticket::NumberExists(const QString &number)
{
    RunSql(pQuery, u"select ID from c_slingo where 收购单号=?"_s, {number}, true);
    return !pQuery.eof();
}

void Tfm_saleticket::bt_bcClick()
{
    const QString number = TrimControl(et_sgdh->text());
    // The time shown dates from the opening of the screen or the last ticket issued on it, not
    // from the click.
    const QString saleTime = TrimControl(et_rq->text());
    const QString price = TrimControl(et_dj->text());
    if (number.isEmpty()) {
        ShowMessageBox(u"对不起，请录入收购单号信息！"_s, ui::kFlagsOk);
        return;
    }
    // An empty price is entered later, with the customer's weights.
    if (!CheckNumberFields({{price, kPriceCaption, NumberKind::UnitPrice, true}}))
        return;
    if (NumberExists(number)) {
        ShowMessageBox(u"该收购单号已经存在，请重新录入"_s, ui::kFlagsOk);
        return;
    }

    // Done after the checks, so an entry refused by them adds no names to the lists.
    RememberNewValues();

    // The eight values are all strings matched by position; the truck's type comes before its
    // plate here, the reverse of ReferenceCombos.
    const tickets::SalesTicketData ticket = {number,
                                             TrimControl(cb_salecustomers->currentText()),
                                             TrimControl(cb_xscx->currentText()),
                                             TrimControl(cb_xscp->currentText()),
                                             TrimControl(cb_pz->currentText()),
                                             TrimControl(cb_dj->currentText()),
                                             price,
                                             saleTime};
    // Both the success path and the catch branch append to the list, so it is emptied once ahead
    // of them.
    lt_fhzt->clear();
    int count = 0;
    // A DbError counts as a duplicate number only when the number is found in the table
    // afterwards; otherwise it goes on to the caller.
    try {
        // The select passed along leaves the day's tickets on pQuery, so ShowDayList can read them
        // without a query of its own.
        tickets::IssueSalesTicket(pQuery, ticket, DayList());
        count = ShowDayList();
    } catch (const DbError &) {
        // The database keeps the numbers unique: another PC stored this one
        // since the check above.
        if (!NumberExists(number))
            throw;
        qCInfo(lcModule) << "收购单号已由另一台电脑同时录入，本次未保存";
        // NumberExists has replaced the rows on pQuery, so the list is read anew. The entries stay
        // in their boxes, and the user needs to change only the number.
        ReadDayList();
        ShowMessageBox(u"该收购单号已经存在，请重新录入"_s, ui::kFlagsOk);
        return;
    }

    ShowMessageBox(u"发号定价已经成功提交！"_s, ui::kFlagsOk);
    ProposeNumber(count);
    et_rq->setText(NowText());
    for (QComboBox *combo : {cb_salecustomers, cb_xscx, cb_xscp, cb_pz, cb_dj}) {
        combo->setCurrentIndex(-1);
        combo->clearEditText();
    }
    et_dj->clear();
}

void Tfm_saleticket::RememberNewValues()
{
    const auto lists = ReferenceCombos();
    // Read again rather than compared with the box items, since another PC may have added names
    // after this screen opened.
    RunSql(pQuery, kListsSql, {}, true);
    QStringList updates;
    QVariantList values;
    QList<std::pair<QComboBox *, QString>> added;
    for (; !pQuery.eof(); pQuery.next()) {
        const QString item = pQuery.text(u"项目"_s);
        const QString stored = pQuery.text(u"内容"_s);
        for (const auto &[listItem, combo] : lists) {
            if (item != listItem)
                continue;
            const QString value = TrimControl(combo->currentText());
            // Present anywhere in the stored text, separators included, is
            // present enough.
            if (value.isEmpty() || stored.contains(value))
                continue;
            // Appended by the database to what it holds then, so a value that
            // another PC appended meanwhile is kept; in the list's written
            // form, so that a value with a blank inside reads back whole.
            updates << u"update a_zcxx set 内容=内容||? where 项目=?"_s;
            // Two values per update, in placeholder order: the text to append, then the item. A
            // new customer and a new plate thus make two updates joined by a semicolon and four
            // values.
            values << WriteReferenceList({value}).mid(1) << item;
            // Held back until the batch has run, so that a failed one leaves the boxes' items as
            // they were.
            added.append({combo, value});
        }
    }
    if (updates.isEmpty())
        return;
    RunSql(pQuery, updates.join(u';'), values);
    for (const auto &[combo, value] : added) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // bt_bcClick reads the boxes for the ticket after this, so the refill has to leave the
        // typed text in place.
        SetSortedItems(combo, items << value);
    }
}

} // namespace granary::sales

GRANARY_MODULE(granary::sales::Tfm_saleticket, fm_saleticket)
