#pragma once

#include <QString>
#include <QWidget>

#include <exception>
#include <utility>

// Message boxes, the standard error message and file dialogs, all through one
// point that a test can take over (DialogResponder), so that no test ever
// waits on a modal box.
namespace granary::ui {

enum class MessageKind {
    Notice, // the system's own notices and confirmations (ShowMessageBox)
    Error,  // the standard error message of a failed step
};

struct MessageRequest {
    MessageKind kind = MessageKind::Notice;
    QString caption;
    QString text;
    int flags = 0; // 0: OK; 4: Yes and No
};

// Button identifiers, as the message box returns them.
constexpr int kFlagsOk = 0;
constexpr int kFlagsYesNo = 4;
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    // The button the operator would press.
    virtual int answerMessage(const MessageRequest &request) = 0;
    // The file name the operator would choose (presetName is the name the
    // dialog opens with); empty: cancelled.
    virtual QString answerSaveFileName(const QString &caption, const QString &filter, const QString &presetName)
    {
        Q_UNUSED(caption)
        Q_UNUSED(filter)
        Q_UNUSED(presetName)
        return {};
    }
};

// nullptr restores the real dialogs.
void setDialogResponder(DialogResponder *responder);
DialogResponder *dialogResponder();

// The program's main window, over which every box belongs; nullptr: none
// (a program without one, or the window has gone).
void setMainWindow(QWidget *window);
QWidget *mainWindow();

// Shows a modal message box and returns the button id. The box belongs to
// the modal dialog up at the time, else to the main window (else, in a
// program without one, to the active window), so it always carries the skin
// of the window it comes from; its buttons keep one order and place ("是"
// before "否") whatever desktop the program runs on.
int showMessage(const MessageRequest &request);

// The standard error message: an error box with the error's text.
void showStandardError(const QString &text);
void showStandardError(const std::exception &error);

// The save-file dialog; an empty result means the operator cancelled. With
// askBeforeOverwrite false an existing file is chosen without a question.
// presetName is the file name the dialog opens with; a name chosen without
// an extension gets defaultSuffix (when given) added after a ".".
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &filter, bool askBeforeOverwrite = true,
                        const QString &presetName = {}, const QString &defaultSuffix = {});

// Runs one step of an event handler. An exception stops it and is shown as the
// standard error message; it never reaches Qt's event loop. Returns false when
// the step failed.
template <typename F>
bool guarded(F &&step)
{
    try {
        std::forward<F>(step)();
        return true;
    } catch (const std::exception &error) {
        showStandardError(error);
    } catch (...) {
        showStandardError(QStringLiteral("未知错误"));
    }
    return false;
}

} // namespace granary::ui
