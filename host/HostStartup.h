#pragma once

#include "MainWindow.h"

#include <functional>
#include <memory>

namespace granary::host {

class Tfrm_dl;
class Tfrm_xtsz;

// Points at which a test can act on the start-up: each dialog hook runs once
// the modal dialog is up (inside its exec()), so the test can fill in fields
// and press buttons as the operator would.
struct StartupHooks {
    HostOptions options;
    std::function<void(Tfm_main &)> mainWindowCreated;
    std::function<void(Tfrm_xtsz &)> connectionDialogShown;
    std::function<void(Tfrm_dl &)> loginDialogShown;
};

// The way from the start to a running main window: Qt's translations,
// create the main window
// (it connects), then the connection-settings dialog when it could not, then
// the login. Returns the main window, shown maximised, once an operator has
// logged in; nullptr on every other path, the main window never shown.
std::unique_ptr<Tfm_main> StartHost(const StartupHooks &hooks = {});

// The program: StartHost, then the message loop until the main window
// closes. Needs the QApplication. Returns 0.
int RunHost();

} // namespace granary::host
