#pragma once

#include "granary/db/Connection.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/ui/Dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibrary>
#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>

#include <memory>

// What the timed programs need to open a screen the way the host does: the
// module library loaded from the build's program folder and its entry called
// with a tab page; dialogs answered without waiting, errors kept.
namespace granary::bench {

class ErrorRecorder : public ui::DialogResponder {
public:
    ErrorRecorder() { ui::setDialogResponder(this); }
    ~ErrorRecorder() override { ui::setDialogResponder(nullptr); }
    int answerMessage(const ui::MessageRequest &request) override
    {
        if (request.kind == ui::MessageKind::Error)
            errors.append(request.text);
        return request.flags == ui::kFlagsYesNo ? ui::kIdYes : ui::kIdOk;
    }
    QStringList errors;
};

class ScreenHost {
public:
    // programFolder: the build's program folder (skin, module libraries).
    ScreenHost(db::Connection &connection, const QString &programFolder) : m_connection(connection)
    {
        SetProgramFolder(programFolder);
        m_window.resize(1320, 620);
        m_window.show();
    }
    ~ScreenHost() { SetProgramFolder({}); }

    // The module's form, opened in a new page.
    QWidget *open(const QString &group, const QString &module, const QString &formName)
    {
        auto library = std::make_unique<QLibrary>(ProgramFolder() + u'/' + group + u'/' + module);
        auto entry = reinterpret_cast<ShowMDIFormFunction>(library->resolve(kModuleEntryName));
        if (!entry)
            throw Error(QStringLiteral("cannot load %1/%2: %3").arg(group, module, library->errorString()));
        auto *page = new QWidget;
        m_window.addTab(page, module);
        entry(&m_connection, page, &m_weight, 1);
        m_libraries.push_back(std::move(library));
        QWidget *form = page->findChild<QWidget *>(formName);
        if (!form)
            throw Error(QStringLiteral("no form %1 in %2").arg(formName, module));
        return form;
    }

    // Closes a form open() gave and deletes its page the way the host does,
    // deferred deletes included, so that only what the screen leaves behind
    // stays.
    void close(QWidget *form)
    {
        QWidget *page = form->parentWidget();
        while (page && page->parentWidget() && m_window.indexOf(page) < 0)
            page = page->parentWidget();
        form->close();
        if (page && m_window.indexOf(page) >= 0) {
            m_window.removeTab(m_window.indexOf(page));
            page->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    db::Connection &m_connection;
    QTabWidget m_window;
    QLineEdit m_weight;
    std::vector<std::unique_ptr<QLibrary>> m_libraries;
};

} // namespace granary::bench
