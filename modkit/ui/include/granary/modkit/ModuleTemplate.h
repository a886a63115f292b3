#pragma once

#include "granary/db/Connection.h"
#include "granary/db/Query.h"
#include "granary/modkit/Log.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleForm.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/Skin.h"

#include <QFont>
#include <QString>
#include <QWidget>

class QLineEdit;

// The module template's routines: how a module's form enters the host's tab
// page and leaves it again. ModuleForm (ModuleForm.h) runs them in order;
// a module library needs only its entry and its form variable:
//
//   GRANARY_MODULE(Tfm_buyticket, fm_buyticket)
//
// Closing deletes the page at once (which removes the tab) and the form with
// deleteLater(); a host that unloads module libraries first flushes deferred
// deletes (QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete)).
// The next opening creates a new form that loads its data afresh.
namespace granary {

// Loads ProgramFolder() + "/a_skin.skn" into sDt and applies it to the form.
// A missing or damaged skin file is shown as the standard error message and
// the form goes on without the skin; returns false then.
bool LoadFormSkin(QWidget *form, ui::SkinData &sDt);

// Makes the form a borderless child of the page and shows it there.
void AttachToSheet(QWidget *form, QWidget *hostSheet);

// Reads a_fmsz on the query, sizes the form once to the page, places it at
// LF, TP and makes the page the current tab of its tab widget.
void PlaceModuleForm(QWidget *form, db::Query &query, QWidget *hostSheet);

// Detaches the form from its page, deletes the page (removing the tab) and
// deletes the form once control is back in the event loop.
void CloseModuleForm(QWidget *form, QWidget *hostSheet);

// The page made the current page of the tab widget it belongs to.
void ShowHostSheet(QWidget *hostSheet);

// A form font: the named family at a pixel size, or, where that family is not
// installed, the system's Chinese font at the same size.
QFont DesignFont(const QString &family, int pixelSize);

} // namespace granary

// The exported entry of a module library whose main form is Form, with the
// library's log category (lcModule, granary/modkit/Log.h).
#define GRANARY_MODULE_ENTRY(Form)                                                                  \
    GRANARY_DEFINE_MODULE_LOG()                                                                     \
    GRANARY_MODULE_EXPORT void ShowMDIForm(granary::db::Connection *connection, QWidget *hostSheet, \
                                           QLineEdit *weightEdit, int operatorId)                   \
    {                                                                                               \
        granary::ShowModuleForm(new Form(), connection, hostSheet, weightEdit, operatorId);         \
    }

// An exported form variable of the library; nothing reads it. The _AS form
// exports it under the symbol name given (a string), for a screen built
// several times whose variable is named after each build's module.
#define GRANARY_FORM_VARIABLE_OF(Form, variable) \
    GRANARY_MODULE_EXPORT Form *variable;        \
    Form *variable = nullptr;
#define GRANARY_FORM_VARIABLE_AS(Form, variable, symbol)  \
    GRANARY_MODULE_EXPORT Form *variable __asm__(symbol); \
    Form *variable = nullptr;

// A module library's main form: its form variable and its entry.
#define GRANARY_MODULE(Form, variable)       \
    GRANARY_FORM_VARIABLE_OF(Form, variable) \
    GRANARY_MODULE_ENTRY(Form)
#define GRANARY_MODULE_AS(Form, variable, symbol)    \
    GRANARY_FORM_VARIABLE_AS(Form, variable, symbol) \
    GRANARY_MODULE_ENTRY(Form)
