/*
 * One form that edits any of several reference lists as plain text, one value a line. The row of
 * kBuilds chosen for the build supplies the form's name, its caption, the database item and the
 * saving notice. Opening reads the stored text through ReadReferenceList into the box, and saving
 * passes the displayed lines through WriteReferenceList back to the same item.
 */
#include "ListEditor.h"

#include "granary/modkit/MessageBox.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/Dialogs.h"

#include <QFrame>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace granary::admin {

namespace {

// The aliases below pick their row by position, so a new or moved row needs its index there
// changed as well. The first text also forms the object name: "grainvarieties" becomes
// "fm_grainvarieties".
constexpr ListEditorTexts kBuilds[] = {
    {"grainvarieties", u"粮食品种设置", u"粮食品种", u"粮食品种参数信息保存成功！"},
    {"graingrades", u"粮食等级设置", u"粮食等级", u"粮食等级参数信息保存成功！"},
    {"vehiclemodels", u"车辆型号设置", u"车辆型号", u"车辆型号参数信息保存成功！"},
    {"salecustomers", u"销售客户设置", u"销售客户", u"销售客户名称信息保存成功！"},
    {"salevehicles", u"销售车号设置", u"销售车号", u"销售车辆车号参数信息保存成功！"},
};

} // namespace

// Each build's form class, under the name its screen is known by.
using Tfm_grainvarieties = BuildOf<ListEditorForm, kBuilds, 0>;
using Tfm_graingrades = BuildOf<ListEditorForm, kBuilds, 1>;
using Tfm_vehiclemodels = BuildOf<ListEditorForm, kBuilds, 2>;
using Tfm_salecustomers = BuildOf<ListEditorForm, kBuilds, 3>;
using Tfm_salevehicles = BuildOf<ListEditorForm, kBuilds, 4>;
using ThisBuildForm = ThisBuildOf<ListEditorForm, kBuilds>;

// The form keeps a reference to the texts and reads them again on loading and saving, so they must
// outlive it; the constant table does.
ListEditorForm::ListEditorForm(const ListEditorTexts &texts) : m_texts(texts)
{
    setObjectName(u"fm_"_s + QLatin1StringView(texts.module));
    setWindowTitle(texts.caption.toString());
    resize(656, 352);

    m_pz = new QPlainTextEdit(this);
    m_pz->setObjectName(u"m_pz"_s);
    m_pz->setFont(DesignFont(u"Tahoma"_s, 15));
    // Wrapping affects the data as well as the look: DisplayedLines saves each wrapped part as a
    // value, so the font and the box width decide where a long line is divided.
    m_pz->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A text box of the system's forms moves on with Tab; a tab inside a
    // value would only split it when the list is read.
    m_pz->setTabChangesFocus(true);

    P = new QFrame(this);
    P->setObjectName(u"P"_s);
    P->setFrameShape(QFrame::StyledPanel);
    P->setFixedHeight(80);
    // The handler moves both buttons, so P must not be resized before they exist.
    OnResize(P, [this] { PResize(); });

    bt_bc = new QPushButton(u"保存"_s, P);
    bt_bc->setObjectName(u"bt_bc"_s);
    bt_bc->resize(74, 25);
    bt_gb = new QPushButton(u"关闭"_s, P);
    bt_gb->setObjectName(u"bt_gb"_s);
    bt_gb->resize(73, 25);
    PResize();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pz);
    layout->addWidget(P);

    connectGuarded(bt_bc, &QPushButton::clicked, this, &ListEditorForm::bt_bcClick);
    connectGuarded(bt_gb, &QPushButton::clicked, this, &ListEditorForm::bt_gbClick);
}

void ListEditorForm::LoadOpeningData(int)
{
    RunSql(pQuery, u"select 内容 from a_zcxx where 项目=?"_s, {m_texts.item.toString()}, true);
    // An item without a row opens as an empty list.
    const QString stored = pQuery.eof() ? QString() : pQuery.text(u"内容"_s);
    m_pz->setPlainText(ReadReferenceList(stored).join(u'\n'));
}

// Walks the document block by block, a block being what the user ended with Enter, and takes from
// its layout the parts it is shown in. A block of 100 characters wrapped after 60 gives two
// entries, of 60 and 40 characters.
QStringList ListEditorForm::DisplayedLines() const
{
    QStringList lines;
    const auto *documentLayout = qobject_cast<const QPlainTextDocumentLayout *>(m_pz->document()->documentLayout());
    for (QTextBlock block = m_pz->document()->begin(); block.isValid(); block = block.next()) {
        // Plain text layout is done on demand, so a block that has not been displayed may have no
        // lines yet; without this its wrapping would be missed.
        if (documentLayout)
            documentLayout->ensureBlockLayout(block);
        const QString text = block.text();
        const QTextLayout *textLayout = block.layout();
        // A block that still has no lines is taken whole, so its text is not dropped from the
        // list.
        if (!textLayout || textLayout->lineCount() == 0) {
            lines.append(text);
            continue;
        }
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            QString part = text.mid(line.textStart(), line.textLength());
            // A soft line break (Shift+Enter) ends its part; it is no character of the value.
            if (part.endsWith(QChar::LineSeparator))
                part.chop(1);
            lines.append(part);
        }
    }
    return lines;
}

void ListEditorForm::bt_bcClick()
{
    RunSql(pQuery, u"update a_zcxx set 内容=? where 项目=?"_s,
           {WriteReferenceList(DisplayedLines()), m_texts.item.toString()}, false);
    ShowMessageBox(m_texts.notice.toString(), ui::kFlagsOk);
}

void ListEditorForm::PResize()
{
    // At the opening width of 656 the buttons stand at 656 - 120 - 80 = 456 and at 536.
    PlaceButtonsFromRight(P, {bt_bc, bt_gb}, 26, 120);
}

} // namespace granary::admin

GRANARY_MODULE_AS(granary::admin::ThisBuildForm, fm_listeditor, GRANARY_FORM_VARIABLE)
