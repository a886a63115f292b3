#pragma once

#include "granary/db/Query.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/Skin.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <type_traits>

class QCloseEvent;

namespace granary {

// The base of every module's main form: what the module template hands a
// form (the query on the host's connection, the page it lives in, the
// weighbridge edit, the operator) and the steps the template runs, as
// virtual functions that a screen overrides. A misspelled override is a
// compile error instead of a step silently skipped, and so is one without
// `override` (the build refuses it). The steps are protected: only the
// template and the close path run them, never a screen's caller.
//
// The template (ShowModuleForm) runs, in order:
//   FormCreate, then FormShow: an error in either is shown as the standard
//     error message and the opening goes on;
//   the form becomes a borderless child of the page; hostSheet, weightEdit,
//     the query's connection and Tag are set;
//   LoadOpeningData(operatorId): the module's lists and grids; an error ends
//     the opening and reaches the host;
//   placing from a_fmsz.
// Closing the form (its close button calls close()) runs FormClose, which
// removes the page.
class ModuleForm : public QWidget {
    Q_OBJECT
public:
    explicit ModuleForm(QWidget *parent = nullptr);
    ~ModuleForm() override;

    db::Query pQuery;
    ui::SkinData sDt;
    QPointer<QWidget> hostSheet;
    QPointer<QLineEdit> weightEdit;
    int Tag = 0; // the logged-in operator's ID

    // The handler of a screen's close button (bt_gb): closes the form.
    void bt_gbClick();

protected:
    // Loads the skin into sDt and applies it; an override calls it first.
    virtual void FormCreate();
    // Runs once per opening before the form enters its page (camera logins).
    virtual void FormShow() {}
    // The module's own opening work, on the host's connection.
    virtual void LoadOpeningData(int operatorId);
    // Removes the form's page; an override releases its own resources, then
    // calls it.
    virtual void FormClose();

    void closeEvent(QCloseEvent *event) override;

private:
    friend void ShowModuleForm(ModuleForm *form, db::Connection *connection, QWidget *hostSheet, QLineEdit *weightEdit,
                               int operatorId);
};

// Opens form inside hostSheet as described above. The form is owned by the
// page from the moment it enters it.
void ShowModuleForm(ModuleForm *form, db::Connection *connection, QWidget *hostSheet, QLineEdit *weightEdit,
                    int operatorId);

// Connects signal to a handler of receiver that runs inside the handler
// guard: an error stops the handler with the standard error message and
// never reaches Qt's event loop. The handler takes the signal's arguments or
// none.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto &&...args) {
        ui::guarded([&] {
            if constexpr (std::is_invocable_v<Handler, Receiver *, decltype(args)...>)
                std::invoke(handler, receiver, std::forward<decltype(args)>(args)...);
            else
                std::invoke(handler, receiver);
        });
    });
}

} // namespace granary
