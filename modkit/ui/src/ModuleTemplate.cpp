#include "granary/modkit/ModuleTemplate.h"

#include "granary/modkit/Subsoft.h"

#include <QFontDatabase>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace granary {

namespace {

// The stacked layout of a tab widget sizes only its current page, so a page
// that was just added has no geometry of its own yet. Give it the area the
// tab widget shows its pages in, which is what the form is sized to.
void GiveSheetItsPageGeometry(QWidget *hostSheet)
{
    auto *stack = qobject_cast<QStackedWidget *>(hostSheet->parentWidget());
    if (stack && stack->indexOf(hostSheet) >= 0)
        hostSheet->setGeometry(stack->contentsRect());
}

} // namespace

bool LoadFormSkin(QWidget *form, ui::SkinData &sDt)
{
    return ui::guarded([&] {
        sDt.loadFromCompressedFile(ProgramFolder() + u"/a_skin.skn"_s);
        sDt.applyTo(form);
    });
}

void AttachToSheet(QWidget *form, QWidget *hostSheet)
{
    // setParent() turns the form into a plain child widget: no frame, no
    // caption buttons; it closes through its own close button only.
    form->setParent(hostSheet);
    form->setAttribute(Qt::WA_QuitOnClose, false);
    form->show();
}

void PlaceModuleForm(QWidget *form, db::Query &query, QWidget *hostSheet)
{
    RunSql(query, u"select LF,TP from a_fmsz"_s, {}, true);

    GiveSheetItsPageGeometry(hostSheet);
    form->resize(hostSheet->size());

    int left = 0;
    int top = 0;
    if (!query.eof()) {
        left = query.asInteger(u"LF"_s);
        top = query.asInteger(u"TP"_s);
    }
    form->move(left, top);

    form->show();
    ShowHostSheet(hostSheet);
}

void CloseModuleForm(QWidget *form, QWidget *hostSheet)
{
    // The form leaves the page first: deleting the page would otherwise delete
    // the form in the middle of its own close handler.
    form->hide();
    form->setParent(nullptr);
    delete hostSheet;
    form->deleteLater();
}

void ShowHostSheet(QWidget *hostSheet)
{
    for (QWidget *ancestor = hostSheet->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(ancestor); tabs && tabs->indexOf(hostSheet) >= 0) {
            tabs->setCurrentWidget(hostSheet);
            return;
        }
    }
    hostSheet->show();
}

QFont DesignFont(const QString &family, int pixelSize)
{
    QFont font(family);
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        // A sans-serif face drawn for simplified Chinese reads closest to the
        // design font; any Chinese face beats one without the glyphs.
        const auto preferred = std::find_if(chinese.cbegin(), chinese.cend(), [](const QString &name) {
            return name.contains(u"Sans"_s) && name.endsWith(u" SC"_s) && !name.contains(u"Mono"_s);
        });
        if (preferred != chinese.cend())
            font = QFont(*preferred);
        else if (!chinese.isEmpty())
            font = QFont(chinese.first());
    }
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace granary
