/*
 * Lays out the input fields of a purchase ticket in three group boxes, fills their choice lists,
 * and reads the entries back as ticket data. The functions share the caller's set of control
 * pointers, which the building function assigns, so it has to run before the others. After that a
 * screen sets the tab order, loads the lists and puts in its texts; on saving it checks the
 * numbers before it collects the values. Positions are absolute and follow from the constants
 * below and the layout the caller passes.
 */
#include "TicketSections.h"

#include "granary/modkit/NumberFields.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

constexpr int kColumns = 3;
constexpr int kFirstRowTop = 36;
constexpr int kRowStep = 44;
constexpr int kFieldHeight = 24;
constexpr int kLabelWidth = 104;
constexpr int kSectionGap = 12;

// The 16 is the margin under the last row. One row gives 36 + 0 + 24 + 16 = 76, two give 120 and
// three give 164.
int SectionHeight(int rows)
{
    return kFirstRowTop + (rows - 1) * kRowStep + kFieldHeight + 16;
}

// Places label and control in cell (column, row) of a section.
class SectionGrid {
public:
    // The division drops the remainder: a width of 1153 gives cells of 384.
    SectionGrid(QGroupBox *box, int width) : m_box(box), m_cellWidth(width / kColumns) {}

    // The control must already be a child of the box, since only its name and geometry are set
    // here. It comes back in its own type, ready to be stored in a typed field.
    template <class W>
    W *add(W *control, const QString &objectName, const QString &caption, int column, int row)
    {
        const int cellLeft = column * m_cellWidth;
        const int y = kFirstRowTop + row * kRowStep;
        auto *label = new QLabel(caption, m_box);
        // Named after the whole control name: 等级 (cb_dj) and 单价 (et_dj)
        // share the short one.
        label->setObjectName(u"lb_"_s + objectName);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(cellLeft + 8, y, kLabelWidth, kFieldHeight);
        control->setObjectName(objectName);
        // In a cell of 384 the control starts at 116 and is 244 wide, which leaves 24 before the
        // next cell. A cell of 140 or less would leave it no width.
        control->setGeometry(cellLeft + 8 + kLabelWidth + 4, y, m_cellWidth - kLabelWidth - 36, kFieldHeight);
        return control;
    }

    QLineEdit *edit(const QString &objectName, const QString &caption, int column, int row)
    {
        return add(new QLineEdit(m_box), objectName, caption, column, row);
    }

    QComboBox *combo(const QString &objectName, const QString &caption, int column, int row)
    {
        auto *combo = add(new QComboBox(m_box), objectName, caption, column, row);
        // Typed text is taken as it stands and never becomes an item; the
        // editable box's own completer finishes it from the items.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }

private:
    QGroupBox *m_box;
    int m_cellWidth;
};

QGroupBox *Section(QWidget *parent, const QString &objectName, const QString &title, const SectionsLayout &layout,
                   int top, int rows)
{
    return Make<QGroupBox>(parent, objectName, {layout.left, top, layout.width, SectionHeight(rows)}, title);
}

// The pattern has to match the whole text, so it needs no anchors. It limits what the operator
// types, not what setText puts in. The edit owns the validator.
void Accepts(QLineEdit *edit, const QString &pattern)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

// The star lets the field stay empty.
void DigitsOnly(QLineEdit *edit)
{
    Accepts(edit, u"[0-9]*"_s);
}

} // namespace

// Returns the lower edge of the last section, without a gap, for the caller to place its buttons
// under. With a top of 8 the sections start at 8, 96 and 228, and the result is 392.
int BuildTicketSections(TicketFields &f, QWidget *parent, const SectionsLayout &layout)
{
    int top = layout.top;

    f.gb_djdj = Section(parent, u"gb_djdj"_s, u"收购单据登记"_s, layout, top, 1);
    SectionGrid receipt(f.gb_djdj, layout.width);
    f.et_sgdh = receipt.edit(u"et_sgdh"_s, u"收购单号："_s, 0, 0);
    f.et_rq = receipt.edit(u"et_rq"_s, u"收购日期："_s, 1, 0);
    // The modify dialog lifts this after building; the pattern set below then governs what can be
    // typed.
    f.et_sgdh->setReadOnly(true);
    // A ticket number is month and day, "-" and the day's running number.
    Accepts(f.et_sgdh, u"[0-9-]*"_s);
    f.et_rq->setReadOnly(true);
    top += f.gb_djdj->height() + kSectionGap;

    f.gb_khxx = Section(parent, u"gb_khxx"_s, u"客户信息登记"_s, layout, top, 2);
    SectionGrid customer(f.gb_khxx, layout.width);
    f.et_xm = customer.edit(u"et_xm"_s, u"姓名："_s, 0, 0);
    f.et_dh = customer.edit(u"et_dh"_s, u"电话："_s, 1, 0);
    f.et_sfz = customer.edit(u"et_sfz"_s, u"身份证号："_s, 2, 0);
    f.cb_vehiclemodels = customer.combo(u"cb_vehiclemodels"_s, u"售粮车辆："_s, 0, 1);
    f.et_cph = customer.edit(u"et_cph"_s, u"车牌号："_s, 1, 1);
    DigitsOnly(f.et_dh);
    // An identity card number may end in the check character "X".
    Accepts(f.et_sfz, u"[0-9]*[Xx]?"_s);
    top += f.gb_khxx->height() + kSectionGap;

    f.gb_lsxx = Section(parent, u"gb_lsxx"_s, u"粮食信息登记"_s, layout, top, 3);
    SectionGrid grain(f.gb_lsxx, layout.width);
    f.cb_pz = grain.combo(u"cb_pz"_s, u"品种："_s, 0, 0);
    f.cb_dj = grain.combo(u"cb_dj"_s, u"等级："_s, 1, 0);
    f.et_sf = grain.edit(u"et_sf"_s, u"水分(%)："_s, 0, 1);
    f.et_zz = grain.edit(u"et_zz"_s, u"杂质(%)："_s, 1, 1);
    f.et_sml = grain.edit(u"et_sml"_s, u"生霉率(%)："_s, 2, 1);
    f.et_cml = grain.edit(u"et_cml"_s, u"出米率(%)："_s, 0, 2);
    f.et_dj = grain.edit(u"et_dj"_s, layout.priceCaption, 1, 2);
    top += f.gb_lsxx->height();

    // Starting values only: the modify dialog overwrites them with the ticket's own.
    for (QLineEdit *quality : {f.et_sf, f.et_zz, f.et_sml, f.et_cml, f.et_dj})
        quality->setText(u"0"_s);
    for (QComboBox *combo : {f.cb_vehiclemodels, f.cb_pz, f.cb_dj})
        combo->setCurrentIndex(-1);
    return top;
}

// Goes row by row through the sections and ends at the price, from where the caller links its
// buttons. The controls must already be in the same window, or Qt can't link them.
void SetTicketTabOrder(const TicketFields &f)
{
    const QList<QWidget *> chain = {f.et_sgdh, f.et_rq, f.et_xm, f.et_dh, f.et_sfz, f.cb_vehiclemodels, f.et_cph,
                                    f.cb_pz,   f.cb_dj, f.et_sf, f.et_zz, f.et_sml, f.et_cml,           f.et_dj};
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

// Runs on the caller's query, which must not hold rows that are still needed. The modify dialog
// calls this before it puts in the ticket's texts, which needn't be among the items.
void FillTicketCombos(const TicketFields &f, db::Query &query)
{
    RunSql(query, u"select 项目,内容 from a_zcxx where 项目 = '粮食品种' or 项目 = '粮食等级' or 项目 = '车辆型号'"_s,
           {}, true);
    QStringList varieties;
    QStringList grades;
    QStringList vehicles;
    // The rows may come in any order. Values are appended, so several rows of one item add up, and
    // an item without a row leaves its list empty.
    for (; !query.eof(); query.next()) {
        const QString item = query.text(u"项目"_s);
        const QStringList values = ReadReferenceList(query.text(u"内容"_s));
        if (item == u"粮食品种")
            varieties += values;
        else if (item == u"粮食等级")
            grades += values;
        else if (item == u"车辆型号")
            vehicles += values;
    }
    SetSortedItems(f.cb_pz, varieties);
    SetSortedItems(f.cb_dj, grades);
    SetSortedItems(f.cb_vehiclemodels, vehicles);
}

// The values are matched to the data's fields by position, so the order here must follow that
// type's declaration. The date is left out, as an edit doesn't change it. The identity number is
// put in capitals, so a final "x" is stored as "X". Combo boxes give their current text, whether
// or not it is an item.
tickets::PurchaseTicketData TicketValues(const TicketFields &f)
{
    // clang-format off
    return {TrimControl(f.et_sgdh->text()),  TrimControl(f.et_xm->text()),   TrimControl(f.et_dh->text()),
            TrimControl(f.et_sfz->text().toUpper()),   TrimControl(f.cb_vehiclemodels->currentText()),
            TrimControl(f.et_cph->text()),   TrimControl(f.cb_pz->currentText()), TrimControl(f.cb_dj->currentText()),
            TrimControl(f.et_sf->text()),    TrimControl(f.et_zz->text()),   TrimControl(f.et_sml->text()),
            TrimControl(f.et_cml->text()),   TrimControl(f.et_dj->text())};
    // clang-format on
}

// The modify dialog calls this before it stores anything and stays open on false, so the
// operator's entries are kept for correction.
bool CheckTicketNumbers(const TicketFields &f)
{
    constexpr NumberKind percent = NumberKind::Percentage;
    return CheckNumberFields({{f.et_sf->text(), u"水分"_s, percent, true},
                              {f.et_zz->text(), u"杂质"_s, percent, true},
                              {f.et_sml->text(), u"生霉率"_s, percent, true},
                              {f.et_cml->text(), u"出米率"_s, percent, true},
                              {f.et_dj->text(), kPriceCaption, NumberKind::UnitPrice}});
}

} // namespace granary::purchase
