// Grabs the host page with each parameter module open, a few values in its
// list, into PNG files: admin_screens <folder>. Not a test; for looking at.
#include "AdminFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

int main(int argc, char **argv)
{
    // A caller's own choice of engine stands; SQLite is the fallback. Set before the application
    // and the first fixture exist, so that both see it.
    if (qEnvironmentVariableIsEmpty("GRANARY_TEST_ENGINE"))
        qputenv("GRANARY_TEST_ENGINE", "sqlite");
    QApplication app(argc, argv);
    // Without an argument the pictures go to the current directory. mkpath() also succeeds for a
    // folder that exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    struct Screen {
        QString module;
        QString caption;
        QString item;
        QString content;
    };
    // The module name also names the PNG. The lists are written with slashes around each entry,
    // while settlemodes takes one plain value.
    const QList<Screen> screens = {
        {u"grainvarieties"_s, u"粮食品种参数"_s, u"粮食品种"_s, u"/小麦/玉米/大豆/稻谷/高粱/"_s},
        {u"graingrades"_s, u"粮食等级参数"_s, u"粮食等级"_s, u"/一等/二等/三等/等外/"_s},
        {u"vehiclemodels"_s, u"车辆型号参数"_s, u"车辆型号"_s, u"/农用三轮/小四轮/解放/东风/"_s},
        {u"salecustomers"_s, u"参数设置>>销售客户名称"_s, u"销售客户"_s, u"/华丰面粉厂/永兴饲料/"_s},
        {u"salevehicles"_s, u"参数设置>>销售车辆车号"_s, u"销售车号"_s, u"/豫A12345/豫B67890/"_s},
        {u"settlemodes"_s, u"数据设置>>结算方式"_s, u"结算方式"_s, u"去尾法"_s},
    };

    int failures = 0;
    for (const Screen &screen : screens) {
        // A fresh fixture for each screen keeps pages and dialogs from carrying over. The item is
        // set before the module opens, so the page finds it on loading.
        AdminFixture f;
        f.setItem(screen.item, screen.content);
        try {
            f.host->openModule(u"cssz"_s, screen.module, screen.caption);
        } catch (const std::exception &error) {
            // One module that throws counts as a failure, but the remaining screens are still
            // grabbed.
            qWarning("%s: %s", qPrintable(screen.module), error.what());
            ++failures;
            continue;
        }
        // Lets pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        const QString file = folder + u'/' + screen.module + u".png"_s;
        if (!f.host->window()->grab().save(file))
            ++failures;
        // Dialogs are reported but do not count as failures; the exit code reflects exceptions and
        // pictures that could not be saved.
        if (!f.dialogs.messages().isEmpty())
            qWarning("%s: %s", qPrintable(screen.module), qPrintable(f.dialogs.texts().join(u" | "_s)));
    }
    return failures == 0 ? 0 : 1;
}
