/*
 * Records money passing between the operator and a person, with kBuilds fixing the captions, the
 * layout and the 标识 of each build. The opening shows today's list first and then reads the
 * operators, which also finds the hidden name that an add uses as payer. Adding and deleting both
 * hand a TransferList to the call that changes the data and then fill the grid from pQuery, so
 * that shared query must still hold the list when ShowTransferList runs. The delete takes its key
 * from the ID column of the selected row.
 */
#include "Transfer.h"

#include "granary/modkit/FillGrid.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/NumberFields.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/Transfers.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace granary::money {

namespace {

// clang-format off
constexpr TransferTexts kBuilds[] = {
    {"payout", u"fm_payout", u"发放收购款", u"发款",
     u"收款人：", 24, {82, 32, 215, 24},
     u"收款金额：", 303, u"收款金额", {376, 32, 169, 26},
     u"发款", {565, 34, 74, 25}, {646, 34, 73, 25}, {725, 34, 73, 25}, {816, 32, 169, 26},
     {{{u"", 5}, {u"序号", 60}, {u"发款人", 100}, {u"收款人", 100}, {u"金额", 100}, {u"日期", 200},
       {u"ID ", 100}}}},
    {"balancecollect", u"fm_balancecollect", u"收购余款", u"缴款",
     u"缴款人：", 32, {90, 37, 151, 23},
     u"余款金额：", 255, u"余款金额", {328, 37, 169, 26},
     u"缴余款", {504, 36, 74, 25}, {583, 36, 74, 25}, {663, 36, 73, 25}, {927, 16, 169, 26},
     {{{u"", 5}, {u"序号", 60}, {u"收款人", 100}, {u"缴款人", 100}, {u"余款", 100}, {u"日期", 200},
       {u"ID ", 100}}}},
};
// clang-format on

constexpr int kIdColumn = 6;

// The six fields belong in grid columns 1 to 6, behind the narrow blank column 0, so their order
// has to match the columns in kBuilds and keep ID at kIdColumn. In the second build the field 发款人
// stands under the heading 收款人, because there the operator receives the money.
const QString kListSql =
    u"select 序号,发款人,收款人,金额,日期,ID from d_fkinfo where 日期 between ? and ? and 标识=? order by ID"_s;
const QString kOperatorsSql = u"select 姓名,ID from a_czyh order by 姓名"_s;

QLabel *PanelCaption(QWidget *panel, const QString &objectName, QStringView caption, int left, const QWidget *control)
{
    QLabel *label = CaptionBeside(panel, objectName, caption.toString(), left, control);
    label->setFont(DesignFont(u"Tahoma"_s, 13));
    return label;
}

QPushButton *PlacedButton(QWidget *panel, const QString &objectName, QStringView caption, const QRect &place)
{
    QPushButton *button = PanelButton(panel, objectName, caption.toString(), place.width());
    button->setGeometry(place);
    return button;
}

} // namespace

// Each build's form class, under the name its screen is known by.
using Tfm_payout = BuildOf<TransferScreen, kBuilds, 0>;
using Tfm_balancecollect = BuildOf<TransferScreen, kBuilds, 1>;
using ThisBuildForm = ThisBuildOf<TransferScreen, kBuilds>;

// The form keeps a reference to texts, not a copy, so the entry has to outlive it; the entries of
// kBuilds do, being static.
TransferScreen::TransferScreen(const TransferTexts &texts) : m_texts(texts)
{
    setObjectName(texts.formName.toString());
    setWindowTitle(texts.caption.toString());
    resize(1044, 414);

    g = new ui::StringGrid(this);
    g->setObjectName(u"g"_s);
    g->setFont(DesignFont(u"Tahoma"_s, 15));
    g->setDefaultRowHeight(25);

    bsSkinPanel2 = BottomPanel(this, u"bsSkinPanel2"_s, 110);

    cb_skr = new QComboBox(bsSkinPanel2);
    cb_skr->setObjectName(u"cb_skr"_s);
    cb_skr->setEditable(true);
    // A typed name is stored as typed; it does not join the list.
    cb_skr->setInsertPolicy(QComboBox::NoInsert);
    cb_skr->setGeometry(texts.personBox);
    Label2 = PanelCaption(bsSkinPanel2, u"Label2"_s, texts.personCaption, texts.personCaptionLeft, cb_skr);

    et_je = new QLineEdit(bsSkinPanel2);
    et_je->setObjectName(u"et_je"_s);
    et_je->setFont(DesignFont(u"Tahoma"_s, 15));
    et_je->setGeometry(texts.amountBox);
    Label1 = PanelCaption(bsSkinPanel2, u"Label1"_s, texts.amountCaption, texts.amountCaptionLeft, et_je);

    bsSkinButton1 = PlacedButton(bsSkinPanel2, u"bsSkinButton1"_s, texts.addCaption, texts.addButton);
    bt_sc = PlacedButton(bsSkinPanel2, u"bt_sc"_s, u"删除", texts.deleteButton);
    bt_gb = PlacedButton(bsSkinPanel2, u"bt_gb"_s, u"关闭", texts.closeButton);

    // Hidden, yet needed: it keeps the operator's name from the opening on, and bt_cxClick reads
    // the payer from it.
    et_dlr = Make<QLineEdit>(bsSkinPanel2, u"et_dlr"_s, texts.operatorBox);
    et_dlr->hide();

    StackGridOverPanel(this, g, bsSkinPanel2);

    connectGuarded(bsSkinButton1, &QPushButton::clicked, this, &TransferScreen::bt_cxClick);
    connectGuarded(bt_sc, &QPushButton::clicked, this, &TransferScreen::bt_scClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &TransferScreen::bt_gbClick);
}

void TransferScreen::FormCreate()
{
    ModuleForm::FormCreate();
    SetGridColumns(g, m_texts.columns);
}

void TransferScreen::LoadOpeningData(int operatorId)
{
    // The transfers go into the grid before the operators are read, because the next select on
    // pQuery replaces this result.
    tickets::ReadList(pQuery, TransferList(QDate::currentDate()));
    ShowTransferList();

    RunSql(pQuery, kOperatorsSql, {}, true);
    for (pQuery.first(); !pQuery.eof(); pQuery.next()) {
        const QString name = pQuery.text(u"姓名"_s);
        // The operator is recognised by ID while the same pass fills the combo box, so no second
        // select is needed for the name.
        if (pQuery.asInteger(u"ID"_s) == operatorId)
            et_dlr->setText(name);
        cb_skr->addItem(name);
    }
    // Qt makes the first item added to an empty combo box current. Without this reset the first
    // operator would stand chosen, and an add could pass the person check with nobody picked.
    cb_skr->setCurrentIndex(-1);
    cb_skr->setEditText(QString());
}

void TransferScreen::bt_cxClick()
{
    const QString person = cb_skr->currentText();
    const QString amount = et_je->text();
    const QString payer = et_dlr->text();
    // One reading of the clock for the stored time and the day listed, so a
    // transfer added in the day's last second is in the list it leaves.
    const QDateTime clock = QDateTime::currentDateTime();

    // Empty inputs are caught before the number check so that each gets its own notice. Nothing is
    // written until all three checks have passed.
    if (person.isEmpty()) {
        ShowMessageBox(u"选择接受款项的人！"_s, ui::kFlagsOk);
        return;
    }
    if (amount.isEmpty()) {
        ShowMessageBox(u"输入要付款的金额！"_s, ui::kFlagsOk);
        return;
    }
    if (!CheckNumberFields({{amount, m_texts.amountName.toString(), NumberKind::Amount}}))
        return;

    tickets::AddTransfer(pQuery,
                         {payer, person, amount, clock.toString(u"yyyy-MM-dd HH:mm:ss"_s), m_texts.kind.toString()},
                         TransferList(clock.date()));
    ShowTransferList();
    ClearInputs();
}

void TransferScreen::bt_scClick()
{
    // The key is taken before the question appears, so the answer applies to the row that was
    // selected at the click.
    const tickets::TransferKey key = tickets::TransferKey::fromText(g->cell(kIdColumn, g->row()));
    if (ShowMessageBox(u"确实你要删除选中的记录吗？"_s, ui::kFlagsYesNo) != ui::kIdYes)
        return;
    // The clock is read after the answer: if midnight passes while the question is open, the list
    // that follows is that of the new day.
    tickets::DeleteTransfer(pQuery, key, m_texts.kind.toString(), TransferList(QDate::currentDate()));
    ShowTransferList();
    ClearInputs();
}

tickets::ThenSelect TransferScreen::TransferList(const QDate &day) const
{
    // DayBounds fills the two marks of the between and the kind fills 标识=?, so the kind has to be
    // appended last. 日期 is written with a time of day, which is why one day needs two bounds.
    return {kListSql, DayBounds(day) << m_texts.kind.toString()};
}

void TransferScreen::ShowTransferList()
{
    FillGridBlankMinusOne(pQuery, g, false);
    // The delete acts on the row shown selected.
    if (g->row() < 1)
        g->setRow(1);
}

void TransferScreen::ClearInputs()
{
    // The payer in et_dlr is left alone, since it is filled at the opening and the next add needs
    // it again.
    cb_skr->setEditText(QString());
    et_je->clear();
}

} // namespace granary::money

GRANARY_MODULE_AS(granary::money::ThisBuildForm, fm_payout, GRANARY_FORM_VARIABLE)
