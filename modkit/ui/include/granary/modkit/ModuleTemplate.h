#pragma once

#include "granary/db/Connection.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/db/Query.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/Skin.h"

#include <QFont>
#include <QString>
#include <QWidget>

class QLineEdit;

// The module template: how every module library opens its form inside the
// host's tab page, and how the form leaves it again.
//
// A module's form is a plain QWidget subclass. There is no base class; the
// template works on whatever members the form has:
//
//   required
//     Form()                  builds the controls with their objectNames (the
//                             form's own objectName is its form variable's name,
//                             e.g. "fm_grainvarieties") and the design size.
//                             It runs no SQL and loads nothing.
//     db::Query pQuery        every statement of the form runs on it.
//     ui::SkinData sDt        the form's skin.
//     hostSheet               QPointer<QWidget> (or QWidget *): the page the
//                             form lives in.
//     void FormCreate()       starts with LoadFormSkin(this, sDt), then the
//                             form's own set-up (grid columns and headers, the
//                             camera SDK, the permission key list, ...).
//     void FormClose()        called from the form's closeEvent(); at least
//                             CloseModuleForm(this, hostSheet).
//
//   optional, picked up when present
//     void FormShow()         runs once per opening, before the form enters
//                             its page (the camera logins).
//     QLineEdit *weightEdit   receives the host's weighbridge edit.
//     int Tag                 receives operatorId (the screens that keep it).
//     void LoadOpeningData(int operatorId) or void LoadOpeningData()
//                             the module's own opening work: its lists and
//                             grids, the day picture table, the operator's
//                             data. Errors are not caught: they end the
//                             opening and reach the host.
//
// ShowModuleForm<Form>(connection, hostSheet, weightEdit, operatorId), in order:
//   1. creates the form; FormCreate runs, then FormShow; an error in either
//      is shown as the standard error message and the opening goes on;
//   2. makes the form a borderless child of hostSheet and shows it there;
//   3. keeps hostSheet (and weightEdit), binds pQuery to connection, puts
//      operatorId into Tag;
//   4. runs LoadOpeningData;
//   5. runs "select LF,TP from a_fmsz", sizes the form once to the page (it
//      does not follow later size changes), places it at LF, TP of the first
//      row (0, 0 without a row) and makes the page the current tab.
// A failing statement in 4 or 5 leaves the form in the page, unsized and
// unplaced, the page not current, and the error propagates to the host.
//
// A module library then needs only its entry and its form variable:
//
//   GRANARY_MODULE_EXPORT Tfm_buyticket *fm_buyticket; // nothing reads it
//   Tfm_buyticket *fm_buyticket = nullptr;
//   GRANARY_MODULE_ENTRY(Tfm_buyticket)
//
// and each form:
//
//   void Tfm_buyticket::FormCreate() { granary::LoadFormSkin(this, sDt); ... }
//   void Tfm_buyticket::closeEvent(QCloseEvent *event) { FormClose(); QWidget::closeEvent(event); }
//   void Tfm_buyticket::FormClose() { granary::CloseModuleForm(this, hostSheet); }
//   bt_gb: connect(bt_gb, &QPushButton::clicked, this, [this] { ui::guarded([this] { bt_gbClick(); }); });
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

template <class Form>
void ShowModuleForm(db::Connection *connection, QWidget *hostSheet, QLineEdit *weightEdit,
                    int operatorId)
{
    // Owned by hostSheet from AttachToSheet on; until then nothing can fail
    // outside the guards, so the form is never lost.
    Form *form = new Form();
    ui::guarded([form] { form->FormCreate(); });
    if constexpr (requires { form->FormShow(); })
        ui::guarded([form] { form->FormShow(); });

    AttachToSheet(form, hostSheet);
    form->hostSheet = hostSheet;
    if constexpr (requires { form->weightEdit = weightEdit; })
        form->weightEdit = weightEdit;
    form->pQuery.setConnection(connection);
    if constexpr (requires { form->Tag = operatorId; })
        form->Tag = operatorId;

    if constexpr (requires { form->LoadOpeningData(operatorId); })
        form->LoadOpeningData(operatorId);
    else if constexpr (requires { form->LoadOpeningData(); })
        form->LoadOpeningData();

    PlaceModuleForm(form, form->pQuery, hostSheet);
}

} // namespace granary

// The exported entry of a module library whose main form is Form.
#define GRANARY_MODULE_ENTRY(Form)                                                              \
    GRANARY_MODULE_EXPORT void ShowMDIForm(granary::db::Connection *connection, QWidget *hostSheet, \
                                           QLineEdit *weightEdit, int operatorId)                \
    {                                                                                           \
        granary::ShowModuleForm<Form>(connection, hostSheet, weightEdit, operatorId);           \
    }
