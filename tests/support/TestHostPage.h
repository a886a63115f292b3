#pragma once

#include "granary/db/Connection.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLibrary;
class QLineEdit;
class QTabWidget;

namespace granary::test {

// A stand-in for the host's main window: a tab widget whose first tab is a
// welcome page, the hidden weighbridge edit holding "0", and a loader that
// opens a module library of the build's program folder
// (GRANARY_PROGRAM_BUILD_DIR) the way the host does: a new tab page, then the
// module's "ShowMDIForm" with the connection, the page, the edit and the
// operator's ID. Libraries stay loaded until the page object goes; it closes
// the forms still open and flushes deferred deletes before unloading them.
class TestHostPage {
public:
    explicit TestHostPage(db::Connection &connection, int operatorId = 1);
    ~TestHostPage();
    TestHostPage(const TestHostPage &) = delete;
    TestHostPage &operator=(const TestHostPage &) = delete;

    QWidget *window() const { return m_window.get(); }
    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *weightEdit() const { return m_weightEdit; }
    // A frame from the indicator, as the host's weighbridge poll takes it.
    void receiveReading(const QString &reading);
    db::Connection &connection() const { return m_connection; }
    int operatorId() const { return m_operatorId; }

    // Opens "<group>/<module>.so" in a new tab page with the caption (the
    // module name when empty) and returns the page. An error of the module's
    // entry propagates; the page then stays, as the host keeps it.
    QWidget *openModule(const QString &group, const QString &module, const QString &caption = {});
    // A new, empty tab page as the host creates it for a module: last tab, not current.
    QWidget *newPage(const QString &caption);
    // The loaded library of a module, loading it when needed.
    QLibrary &library(const QString &group, const QString &module);

    // The module form with that objectName inside the page, or nullptr.
    QWidget *form(QWidget *page, const QString &objectName) const;
    // A component of the form by its objectName; nullptr when there is none.
    template <class W>
    W *component(QWidget *form, const QString &objectName) const
    {
        return form ? form->findChild<W *>(objectName) : nullptr;
    }

    // The page still exists and is a tab of the tab widget.
    bool hasPage(const QPointer<QWidget> &page) const;
    bool isCurrent(const QPointer<QWidget> &page) const;

    // Runs deferred deletes (closed forms delete themselves that way).
    static void flushDeferredDeletes();

private:
    struct LoadedModule;

    db::Connection &m_connection;
    int m_operatorId;
    std::unique_ptr<QWidget> m_window;
    QTabWidget *m_tabs;
    QLineEdit *m_weightEdit;
    QList<std::shared_ptr<LoadedModule>> m_modules;
};

} // namespace granary::test
