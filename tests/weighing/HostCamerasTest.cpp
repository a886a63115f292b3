// The host's purchase weighing items with live test cameras: choosing
// "称量毛重" or "称量皮重" exports the camera table into the settings file's
// camera sections, and the weighing screen it opens logs its four panels in
// to those cameras.

#include "HostTestSupport.h"
#include "MainWindow.h"
#include "RtspTestServer.h"

#include "TestDatabase.h"
#include "TestDialogs.h"
#include "TestProgramFolder.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"
#include "granary/modkit/Subsoft.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace granary;
using namespace granary::host;
using namespace granary::test;

namespace {

// One budget for all four panels together, since the wait polls them as a group. It ends as soon
// as the last one shows video.
constexpr int kVideoWithinMs = 5000;

// The real weighing modules in the test's program folder, beside the
// build's kit libraries.
void installWeighingModules(const TestProgramFolder &folder)
{
    // A failed check in here returns from this helper only; the calling test goes on with the
    // failure already recorded.
    const QString build = qEnvironmentVariable("GRANARY_PROGRAM_BUILD_DIR");
    QVERIFY(!build.isEmpty());
    QVERIFY(QFile::link(build + u"/lib"_s, folder.filePath(u"lib"_s)));
    // QFile::copy creates no directories and overwrites nothing, so korb has to exist first and
    // must not hold the modules yet.
    QVERIFY(QDir().mkpath(folder.filePath(u"korb"_s)));
    for (const QString &module : {u"korb/buyweighgross.so"_s, u"korb/buyweightare.so"_s})
        QVERIFY2(QFile::copy(build + u'/' + module, folder.filePath(module)), qPrintable(module));
}

} // namespace

class HostCamerasTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, ahead of both data rows. A zero result fails the whole program here instead
        // of leaving each row to time out waiting for video.
        QVERIFY(camera::CameraSdkInit() != 0);
        // Half a second is a tenth of kVideoWithinMs, so one slow connection attempt cannot use up
        // the whole wait.
        camera::setConnectTimeout(500ms);
    }
    void weighingScreenLogsInToTheExportedCameras_data();
    void weighingScreenLogsInToTheExportedCameras();
};

void HostCamerasTest::weighingScreenLogsInToTheExportedCameras_data()
{
    // Both columns hold object names: the first finds the QAction in the main window, the second
    // the screen inside the current tab.
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("form");
    QTest::newRow("称量毛重") << u"N19"_s << u"fm_buyweigh"_s;
    QTest::newRow("称量皮重") << u"N36"_s << u"fm_buyweightare"_s;
}

void HostCamerasTest::weighingScreenLogsInToTheExportedCameras()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, form);
    // Two cameras with passwords of their own, each feeding two slots.
    RtspTestServer first("admin", "first-pw");
    RtspTestServer second("viewer", "second-pw");
    // The ports go into the camera rows below, so both servers must be listening before those rows
    // are built.
    QVERIFY2(first.port() > 0 && second.port() > 0, "the RTSP test cameras did not start");

    TestProgramFolder folder;
    TestDatabase database;
    RecordingResponder dialogs;
    installWeighingModules(folder);
    writeStoredConnection(folder, database.settings());
    const QString address = u"127.0.0.1"_s + QLatin1StringView(RtspTestServer::kPath);
    // As the camera setup stores them: the password protected, a slot per row.
    const QList<QVariantList> cameras = {
        {address, u"admin"_s, ProtectIniValue(u"first-pw"_s), QString::number(first.port()), u"1"_s},
        {address, u"viewer"_s, ProtectIniValue(u"second-pw"_s), QString::number(second.port()), u"2"_s},
        {address, u"admin"_s, ProtectIniValue(u"first-pw"_s), QString::number(first.port()), u"3"_s},
        {address, u"viewer"_s, ProtectIniValue(u"second-pw"_s), QString::number(second.port()), u"4"_s},
    };
    for (const QVariantList &camera : cameras)
        exec(database.connection(), u"insert into a_sxt (IP地址,用户名,密码,端口,通道) values (?,?,?,?,?)"_s, camera);

    auto main = std::make_unique<Tfm_main>(HostOptions{database.settings().database});
    main->Tag = 1;
    // Both permissions are granted in either data row, so one setup serves both menu items.
    main->et_qx->setText(ComposePermissionText({u"称量毛重"_s, u"称量皮重"_s}));
    main->resize(1320, 760);
    main->show();
    QAction *item = main->findChild<QAction *>(menuItem);
    QVERIFY(item);
    item->trigger();
    // Compared before the screen is looked up, so that a message raised while opening appears in
    // the failure output with its text.
    QCOMPARE(dialogs.texts(), QStringList());

    QWidget *screen = main->pg->currentWidget() ? main->pg->currentWidget()->findChild<QWidget *>(form) : nullptr;
    QVERIFY(screen);
    QList<camera::CameraPanel *> panels;
    for (const QString &name : {u"p_a"_s, u"p_b"_s, u"p_c"_s, u"p_d"_s})
        panels << screen->findChild<camera::CameraPanel *>(name);
    // findChild gives null for a missing name, and the polling lambda below dereferences every
    // entry.
    QVERIFY(!panels.contains(nullptr));
    QVERIFY2(QTest::qWaitFor(
                 [&] { return std::all_of(panels.begin(), panels.end(), [](auto *p) { return p->showsVideo(); }); },
                 kVideoWithinMs),
             "not every slot shows its camera's video");

    // Closes the window while both cameras still run. The pointers in panels dangle from here on.
    // Waiting for zero pipelines lets the next data row start without leftovers from this one.
    main.reset();
    QVERIFY(QTest::qWaitFor([] { return camera::livePipelineCount() == 0; }, 5000));
}

QTEST_MAIN(HostCamerasTest)
#include "HostCamerasTest.moc"
