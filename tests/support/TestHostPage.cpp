/*
 * Puts module libraries to work inside a small main window. openModule() is the main path:
 * library() loads or reuses the shared object, newPage() adds a tab, and the resolved entry
 * function fills that tab with a form, which form() then finds by object name. The tabs, the pages
 * and the weight edit all belong to m_window, so the raw pointers to them hold until the
 * destructor resets it. A form's code lies in its library, which is why teardown removes the forms
 * before it unloads.
 */
#include "TestHostPage.h"

#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/WeighbridgeReading.h"
#include "granary/platform/Error.h"
#include "granary/ui/Dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibrary>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace granary::test {

struct TestHostPage::LoadedModule {
    QString path;
    std::unique_ptr<QLibrary> library;
};

TestHostPage::TestHostPage(db::Connection &connection, int operatorId)
    : m_connection(connection), m_operatorId(operatorId), m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(u"fm_main"_s);
    m_window->resize(1000, 640);

    m_tabs = new QTabWidget(m_window.get());
    m_tabs->setObjectName(u"pg"_s);
    auto *welcome = new QWidget;
    welcome->setObjectName(u"sht_log"_s);
    m_tabs->addTab(welcome, u"欢迎使用穗川软件"_s);

    m_weightEdit = new QLineEdit(u"0"_s, welcome);
    m_weightEdit->setObjectName(u"et_my_db"_s);
    m_weightEdit->hide();

    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    m_window->show();
    // As the host's main window, the window the message boxes belong to.
    ui::setMainWindow(m_window.get());
}

void TestHostPage::receiveReading(const QString &reading)
{
    m_weightEdit->setText(reading);
    MarkReadingReceived(m_weightEdit);
}

TestHostPage::~TestHostPage()
{
    // As the host shuts down: close the forms still in their pages, let the
    // closed forms go, and only then release the libraries their code is in.
    QList<QPointer<QWidget>> forms;
    // Tab 0 is the welcome page from the constructor, so module pages start at 1.
    for (int i = 1; i < m_tabs->count(); ++i) {
        for (QWidget *child : m_tabs->widget(i)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            forms.append(child);
    }
    // Closing one form may delete another; the QPointer then reads null and is skipped.
    for (const QPointer<QWidget> &form : forms) {
        if (form)
            form->close();
    }
    flushDeferredDeletes();
    m_window.reset();
    // Catches deletes that were posted while the window was being destroyed.
    flushDeferredDeletes();
    for (const auto &module : m_modules)
        module->library->unload();
}

QLibrary &TestHostPage::library(const QString &group, const QString &module)
{
    const QByteArray buildDir = qgetenv("GRANARY_PROGRAM_BUILD_DIR");
    if (buildDir.isEmpty())
        throw Error(u"GRANARY_PROGRAM_BUILD_DIR is not set: run the test through CTest"_s);
    // The full path identifies a library, so equal module names in two groups load separately:
    // group "a", module "b" gives "<build dir>/a/b.so".
    const QString path = QString::fromLocal8Bit(buildDir) + u'/' + group + u'/' + module + u".so"_s;
    for (const auto &loaded : m_modules) {
        if (loaded->path == path)
            return *loaded->library;
    }
    auto loaded = std::make_shared<LoadedModule>();
    loaded->path = path;
    loaded->library = std::make_unique<QLibrary>(path);
    if (!loaded->library->load())
        throw Error(u"cannot load "_s + path + u": "_s + loaded->library->errorString());
    // Stored only after load() succeeded, so a failed load leaves no entry and the next call tries
    // again.
    m_modules.append(loaded);
    return *loaded->library;
}

QWidget *TestHostPage::openModule(const QString &group, const QString &module, const QString &caption)
{
    // Resolved before newPage(), so a missing entry throws without leaving an empty tab behind.
    auto entry = reinterpret_cast<ShowMDIFormFunction>(library(group, module).resolve(kModuleEntryName));
    if (!entry)
        throw Error(module + u" has no ShowMDIForm"_s);
    QWidget *page = newPage(caption.isEmpty() ? module : caption);
    entry(&m_connection, page, m_weightEdit, m_operatorId);
    return page;
}

QWidget *TestHostPage::newPage(const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(u"sheet"_s);
    m_tabs->addTab(page, caption);
    return page;
}

QWidget *TestHostPage::form(QWidget *page, const QString &objectName) const
{
    return page ? page->findChild<QWidget *>(objectName, Qt::FindDirectChildrenOnly) : nullptr;
}

bool TestHostPage::hasPage(const QPointer<QWidget> &page) const
{
    // A deleted page reads as null; a page that lives on but was taken out of the tabs gives index
    // -1.
    return page && m_tabs->indexOf(page) >= 0;
}

bool TestHostPage::isCurrent(const QPointer<QWidget> &page) const
{
    return hasPage(page) && m_tabs->currentWidget() == page;
}

void TestHostPage::flushDeferredDeletes()
{
    // The null receiver means the deferred deletes of any object in this thread, which would
    // otherwise wait for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace granary::test
