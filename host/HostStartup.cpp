#include "HostStartup.h"

#include "ConnectionDialog.h"
#include "LoginDialog.h"

#include "granary/ui/Dialogs.h"
#include "granary/ui/Translations.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace granary::host {

namespace {

template <typename Dialog>
void runModal(Dialog &dialog, const std::function<void(Dialog &)> &shown)
{
    if (shown)
        QTimer::singleShot(0, &dialog, [&dialog, &shown] { shown(dialog); });
    dialog.exec();
}

} // namespace

std::unique_ptr<Tfm_main> StartHost(const StartupHooks &hooks)
{
    // Without the package the menus stay in English; the program works all the same.
    ui::installQtTranslations();
    auto main = std::make_unique<Tfm_main>(hooks.options);
    if (hooks.mainWindowCreated)
        hooks.mainWindowCreated(*main);

    if (main->Hint == startup::Disconnected) {
        Tfrm_xtsz settings(*main);
        runModal(settings, hooks.connectionDialogShown);
    }
    if (main->Hint == startup::Connected) {
        Tfrm_dl login(*main);
        runModal(login, hooks.loginDialogShown);
    }
    // Every other state (settings dialog left, login cancelled or closed, a
    // creation that stopped early) ends the program unseen.
    if (main->Hint != startup::AppRun)
        return nullptr;
    // A display without a window manager maximises nothing; the window then
    // still fills the screen.
    if (const QScreen *screen = main->screen())
        main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    return main;
}

int RunHost()
{
    try {
        const std::unique_ptr<Tfm_main> main = StartHost();
        if (main)
            QApplication::exec();
    } catch (const std::exception &error) {
        ui::showStandardError(error);
    }
    return 0;
}

} // namespace granary::host
