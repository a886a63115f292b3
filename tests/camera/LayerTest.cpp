// The camera layer against cameras started inside the test: an RTSP server
// with an H.264 test pattern and an HTTP MJPEG server, both with basic
// authentication, plus a closed port and a listener that never answers.

#include "MjpegTestServer.h"
#include "PictureChecks.h"
#include "RtspTestServer.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraAddress.h"
#include "granary/camera/Jpeg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace granary::camera;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Both test servers demand these credentials. The password contains '#', which would start a
// fragment if it were put into a URL unescaped.
const QByteArray kUser = "admin";
const QByteArray kPassword = "Kc7#pw";
// The gap limit equals five ticks of the 10 ms timer in UiGapMeter. Giving up may take ten times
// the 500 ms connect time-out that the tests normally set, which leaves room for tearing down.
constexpr int kMaxUiGapMs = 50;
constexpr int kVideoWithinMs = 2000;
constexpr int kGiveUpWithinMs = 5000;

// The longest time the UI thread went without serving a 10 ms timer.
class UiGapMeter {
public:
    // Each tick measures the time since the previous one and keeps the maximum: ticks at 10, 20
    // and 95 ms give 75. The clock starts before the timer so that the first tick has a valid time
    // to read.
    UiGapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    // Also counts the time since the last tick; otherwise a block still going on when the value is
    // read would be missed.
    qint64 longestGapMs() const { return std::max(m_longest, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// A window holding one camera panel, as a weighing screen holds its slots.
struct PanelWindow {
    // The panel is a child of the window and is deleted with it, so the pointer is good only as
    // long as this object lives.
    QWidget window;
    CameraPanel *panel;

    explicit PanelWindow(const QString &caption = QStringLiteral("摄像头通道1"),
                         const QString &name = QStringLiteral("p_a"))
    {
        window.resize(320, 240);
        panel = new CameraPanel(caption, &window);
        panel->setObjectName(name);
        // Font and colour shape the caption picture, the baseline that liveVideo() measures the
        // video against.
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(21);
        font.setBold(true);
        font.setItalic(true);
        panel->setFont(font);
        QPalette colours = panel->palette();
        colours.setColor(QPalette::WindowText, Qt::red);
        panel->setPalette(colours);
        panel->setGeometry(0, 0, 320, 240);
        window.show();
    }
    CameraPanel *slot(const QString &name) { return window.findChild<CameraPanel *>(name); }
};

// Taken before and after a failed connection, the list reveals a message box or other window that
// was opened on the way.
QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            windows.append(widget);
    return windows;
}

// Pipelines may end some time after their view, so this runs the event loop until none is left.
// The count covers the whole process, not one panel.
bool pipelinesGone(int withinMs)
{
    return QTest::qWaitFor([] { return livePipelineCount() == 0; }, withinMs);
}

} // namespace

// The servers are started once and shared by all tests. A typical test logs in, starts a view on a
// panel and lets the event loop run until video shows or the pipeline is gone. The connect
// time-out and the pipeline count are global, so cleanup() resets the one and waits for the other
// to reach zero before the next test begins.
class LayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void addressForms_data();
    void addressForms();

    void liveVideo_data();
    void liveVideo();
    void mjpegCredentialsStayOutOfTheUrl();
    void unreachableCamera_data();
    void unreachableCamera();

    void destroyingPanelStopsItsPipeline_data();
    void destroyingPanelStopsItsPipeline();
    void replacingHandleReleasesOldLogin();
    void logoutEndsEveryViewOfTheHandle();
    void newViewReplacesPanelsOldView();

private:
    // Host and path without scheme or port: the RTSP tests pass the port to CameraLogin()
    // separately. The MJPEG address is a full URL with its own port, so those logins pass 0.
    QString rtspHostAddress() const { return QStringLiteral("127.0.0.1") + QLatin1String(RtspTestServer::kPath); }
    QString mjpegUrl() const { return QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(m_mjpeg->port()); }

    std::unique_ptr<RtspTestServer> m_rtsp;
    std::unique_ptr<MjpegTestServer> m_mjpeg;
    QTcpServer m_silent; // accepts and never speaks
    // The sockets are children of m_silent, so the list does not own them. Keeping them unanswered
    // holds the clients in their wait.
    QList<QTcpSocket *> m_silentClients;
    int m_closedPort = 0;
};

void LayerTest::initTestCase()
{
    // Called twice because a repeated initialisation must report success as well.
    QVERIFY(CameraSdkInit() != 0);
    QVERIFY(CameraSdkInit() != 0);
    // Short, so that the rows with a silent listener reach their time-out quickly.
    setConnectTimeout(500ms);

    // Started here because the data functions, which run later, already ask for the ports.
    m_rtsp = std::make_unique<RtspTestServer>(kUser, kPassword);
    QVERIFY2(m_rtsp->port() > 0, "the RTSP test camera did not start (is an H.264 encoder installed?)");
    m_mjpeg = std::make_unique<MjpegTestServer>(kUser, kPassword);
    QVERIFY(m_mjpeg->port() > 0);

    QVERIFY(m_silent.listen(QHostAddress::LocalHost, 0));
    // One signal may stand for several waiting connections, hence the loop until none is left.
    connect(&m_silent, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = m_silent.nextPendingConnection())
            m_silentClients.append(client);
    });
    // Listening on port 0 makes the system pick a free port; closing the server leaves a number
    // where connections are refused. The number is read before close(), since a server that does
    // not listen reports 0.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    m_closedPort = closed.serverPort();
    closed.close();
}

void LayerTest::cleanup()
{
    // destroyingPanelStopsItsPipeline() raises the time-out to 30 s; the next test must not
    // inherit that.
    setConnectTimeout(500ms);
    // Every test ends with its panels and handles gone; their pipelines must
    // follow, or the next test's counts mean nothing.
    QVERIFY2(pipelinesGone(kGiveUpWithinMs), "pipelines still alive after the test");
}

void LayerTest::cleanupTestCase()
{
    // cleanup() has already waited for the pipelines of the last test, so the servers go after
    // their clients.
    m_mjpeg.reset();
    m_rtsp.reset();
}

void LayerTest::addressForms_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("url"); // empty: cannot be played

    // A plain address becomes an RTSP URL, with the row's port placed between host and path.
    QTest::newRow("host and path") << u"192.168.1.64/Streaming/Channels/101"_s << 554
                                   << u"rtsp://192.168.1.64:554/Streaming/Channels/101"_s;
    QTest::newRow("bare host") << u"192.168.1.64"_s << 8554 << u"rtsp://192.168.1.64:8554"_s;
    QTest::newRow("path with query") << u"10.0.0.5/cam/realmonitor?channel=1&subtype=0"_s << 554
                                     << u"rtsp://10.0.0.5:554/cam/realmonitor?channel=1&subtype=0"_s;
    QTest::newRow("blanks around") << u"  192.168.1.64/a \t"_s << 554 << u"rtsp://192.168.1.64:554/a"_s;
    // The 8000 written in the address gives way to the row's 554.
    QTest::newRow("row port replaces a written one")
        << u"192.168.1.64:8000/a"_s << 554 << u"rtsp://192.168.1.64:554/a"_s;
    // A complete URL keeps its own 8554 and ignores the row's 554. For the same reason the HTTP
    // row below works with port 0.
    QTest::newRow("rtsp URL as it stands") << u"rtsp://cam.local:8554/live"_s << 554 << u"rtsp://cam.local:8554/live"_s;
    QTest::newRow("http MJPEG URL as it stands")
        << u"http://192.168.1.70/mjpg/video.mjpg"_s << 0 << u"http://192.168.1.70/mjpg/video.mjpg"_s;
    // From here on the expected URL is empty: the address is refused as a whole and not repaired.
    QTest::newRow("empty") << QString() << 554 << QString();
    QTest::newRow("only blanks") << u"   "_s << 554 << QString();
    QTest::newRow("credentials in the host") << u"admin:123@192.168.1.64/a"_s << 554 << QString();
    // 0 and 65536 lie just outside the valid ports 1 to 65535.
    QTest::newRow("port zero") << u"192.168.1.64"_s << 0 << QString();
    QTest::newRow("port too large") << u"192.168.1.64"_s << 65536 << QString();
    // Well formed, but not a camera stream: having a scheme is not enough to be taken as it
    // stands.
    QTest::newRow("file URL") << u"file:///etc/passwd"_s << 0 << QString();
    QTest::newRow("other scheme") << u"ftp://192.168.1.64/a"_s << 21 << QString();
    // Blanks are trimmed at the ends only; one inside the host makes the address unusable.
    QTest::newRow("blank inside") << u"192.168 .1.64/a"_s << 554 << QString();
    QTest::newRow("no host") << u"/Streaming/Channels/101"_s << 554 << QString();
}

void LayerTest::addressForms()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, url);
    // Fully encoded, so the comparison sees the URL as it would be sent. A refused address gives
    // an empty QUrl, whose text is empty too.
    QCOMPARE(cameraUrl(address, port).toString(QUrl::FullyEncoded), url);
}

void LayerTest::liveVideo_data()
{
    QTest::addColumn<bool>("rtsp");
    QTest::addColumn<double>("redBarX"); // where the test pattern has a red bar, as a fraction of the width
    QTest::addColumn<double>("redBarY");
    // Both points lie in the middle of the sixth bar, of seven in one pattern and of eight in the
    // other. On a panel 320 wide that is x = 251 and x = 220.
    QTest::newRow("RTSP H.264") << true << 5.5 / 7 << 0.3;
    QTest::newRow("HTTP MJPEG") << false << 5.5 / 8 << 0.5;
}

void LayerTest::liveVideo()
{
    QFETCH(bool, rtsp);
    QFETCH(double, redBarX);
    QFETCH(double, redBarY);

    PanelWindow screen;
    CameraPanel *panel = screen.slot(QStringLiteral("p_a"));
    // Taken before the login, while the caption still shows. It passes through the codec like the
    // later snapshot, so both carry the same kind of loss when their variances are compared.
    const QImage captionOnly = decodeJpeg(encodeJpeg(panel->currentPicture(), 60));

    CameraHandle handle =
        rtsp ? CameraLogin(rtspHostAddress(), m_rtsp->port(), QString::fromUtf8(kUser), QString::fromUtf8(kPassword))
             : CameraLogin(mjpegUrl(), 0, QString::fromUtf8(kUser), QString::fromUtf8(kPassword));
    QVERIFY(handle);
    CameraStartLiveView(handle, panel);
    // Starting a view returns without waiting for the camera; the video arrives later, while the
    // event loop runs.
    QVERIFY(!panel->showsVideo());
    QVERIFY2(QTest::qWaitFor([panel] { return panel->showsVideo(); }, kVideoWithinMs), "no video within 2 s");

    // The snapshot is the live picture at the panel's size, not the caption.
    const QImage snapshot = decodeJpeg(encodeJpeg(panel->currentPicture(), 60));
    QCOMPARE(snapshot.size(), panel->size());
    const double videoVariance = luminanceVariance(snapshot);
    const double captionVariance = luminanceVariance(captionOnly);
    // The caption is a little text on a plain ground, the test pattern has strong contrast. The
    // factor 4 keeps a snapshot of the caption from passing as video.
    QVERIFY2(videoVariance > 4 * captionVariance,
             qPrintable(QStringLiteral("video %1, caption %2").arg(videoVariance).arg(captionVariance)));
    // Red stays red: the colour channels are not swapped on the way.
    const QRgb red = snapshot.pixel(int(redBarX * snapshot.width()), int(redBarY * snapshot.height()));
    // The limits allow for two lossy codings. With red and blue swapped the bar would come out
    // blue and fail both outer conditions.
    QVERIFY2(qRed(red) > 150 && qGreen(red) < 60 && qBlue(red) < 60, qPrintable(QColor(red).name()));

    // Logging out empties the handle passed in and ends the view before it returns, so no wait is
    // needed before the checks.
    CameraLogout(handle);
    QVERIFY(!handle);
    QVERIFY(!panel->showsVideo());
}

void LayerTest::mjpegCredentialsStayOutOfTheUrl()
{
    PanelWindow screen;
    CameraHandle handle = CameraLogin(mjpegUrl(), 0, QString::fromUtf8(kUser), QString::fromUtf8(kPassword));
    CameraStartLiveView(handle, screen.panel);
    QVERIFY(QTest::qWaitFor([&] { return screen.panel->showsVideo(); }, kVideoWithinMs));
    // Shows that the credentials did reach the server, so their absence from the request lines is
    // not due to a login without them.
    QVERIFY(m_mjpeg->authorisedRequests() > 0);
    const QList<QByteArray> lines = m_mjpeg->requestLines();
    QVERIFY(!lines.isEmpty());
    for (const QByteArray &line : lines) {
        // The blank after the path matters: it rules out a query string added to the URL.
        QVERIFY2(line.startsWith("GET /video.mjpg "), line.constData());
        QVERIFY2(!line.contains(kPassword) && !line.contains(kUser), line.constData());
    }
}

void LayerTest::unreachableCamera_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("tries"); // whether a pipeline is started at all

    // The failures differ in kind: a server that answers and refuses, a port that refuses the
    // connection, and a listener whose silence only the time-out can end.
    QTest::newRow("RTSP, wrong password") << rtspHostAddress() << m_rtsp->port() << QByteArray("wrong") << true;
    QTest::newRow("RTSP, closed port") << rtspHostAddress() << m_closedPort << kPassword << true;
    QTest::newRow("RTSP, listener never answers")
        << rtspHostAddress() << int(m_silent.serverPort()) << kPassword << true;
    QTest::newRow("HTTP, wrong password") << mjpegUrl() << 0 << QByteArray("wrong") << true;
    QTest::newRow("HTTP, listener never answers")
        << QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(m_silent.serverPort()) << 0 << kPassword << true;
    // cameraUrl() refuses ftp, so no pipeline may even be started.
    QTest::newRow("address that cannot be played") << QStringLiteral("ftp://127.0.0.1/a") << 21 << kPassword << false;
}

// The caption stays, nothing is reported, the view gives up by itself, and
// the UI thread never waits for the network on the way.
void LayerTest::unreachableCamera()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QByteArray, password);
    QFETCH(bool, tries);

    // Created first, so that building the window, logging in, starting the view and tearing down
    // all fall within the measured time.
    UiGapMeter meter;
    auto screen = std::make_unique<PanelWindow>();
    CameraPanel *panel = screen->panel;
    const QImage captionOnly = panel->currentPicture();
    const QList<QWidget *> windowsBefore = visibleWindows();

    CameraHandle handle = CameraLogin(address, port, QString::fromUtf8(kUser), QString::fromUtf8(password));
    CameraStartLiveView(handle, panel);
    // Checked before the event loop runs again: the pipeline counts from the moment the view is
    // started.
    QCOMPARE(livePipelineCount(), tries ? 1 : 0);
    // Handle and panel both still exist here, so the pipeline can only have ended by itself.
    QVERIFY2(pipelinesGone(kGiveUpWithinMs), "the view did not give up");
    // Leaves time for late events of the ended pipeline, which could still change the panel or
    // open a window.
    QTest::qWait(100);

    QVERIFY(!panel->showsVideo());
    // Exact equality is possible because neither picture has been through the JPEG codec.
    QCOMPARE(panel->currentPicture(), captionOnly);
    QCOMPARE(visibleWindows(), windowsBefore);

    CameraLogout(handle);
    screen.reset();
    // Gives the meter a few more ticks after the logout and the destruction of the window.
    QTest::qWait(30);
    QVERIFY2(meter.longestGapMs() < kMaxUiGapMs, qPrintable(QString::number(meter.longestGapMs())));
}

void LayerTest::destroyingPanelStopsItsPipeline_data()
{
    QTest::addColumn<bool>("connecting"); // destroyed while still waiting for the camera
    QTest::newRow("showing video") << false;
    QTest::newRow("still connecting") << true;
}

void LayerTest::destroyingPanelStopsItsPipeline()
{
    QFETCH(bool, connecting);
    // A time-out far beyond the test's waits: only the panel's end may stop it.
    setConnectTimeout(30s);

    UiGapMeter meter;
    auto screen = std::make_unique<PanelWindow>();
    // The silent listener accepts the connection and then keeps the view waiting; the real server
    // lets it reach video.
    const int port = connecting ? m_silent.serverPort() : m_rtsp->port();
    CameraHandle handle = CameraLogin(rtspHostAddress(), port, QString::fromUtf8(kUser), QString::fromUtf8(kPassword));
    CameraStartLiveView(handle, screen->panel);
    QCOMPARE(livePipelineCount(), 1);
    if (connecting)
        QVERIFY(QTest::qWaitFor([this] { return !m_silentClients.isEmpty(); }, kVideoWithinMs));
    else
        QVERIFY(QTest::qWaitFor([&] { return screen->panel->showsVideo(); }, kVideoWithinMs));

    screen.reset(); // the handle stays, as in a module variable
    // 3 s is far below the time-out of 30 s, so a pipeline that merely timed out would not pass.
    QVERIFY2(pipelinesGone(3000), "the pipeline outlived its panel");
    // The login does not depend on the panel and stays usable after it is gone.
    QVERIFY(handle);
    QTest::qWait(30);
    QVERIFY2(meter.longestGapMs() < kMaxUiGapMs, qPrintable(QString::number(meter.longestGapMs())));

    // The handle no longer refers to the panel: logging out touches nothing.
    CameraLogout(handle);
}

void LayerTest::replacingHandleReleasesOldLogin()
{
    PanelWindow screen;
    CameraHandle slot =
        CameraLogin(rtspHostAddress(), m_rtsp->port(), QString::fromUtf8(kUser), QString::fromUtf8(kPassword));
    CameraStartLiveView(slot, screen.panel);
    QVERIFY(QTest::qWaitFor([&] { return screen.panel->showsVideo(); }, kVideoWithinMs));

    // The next opening of a screen logs in again into the same variable.
    slot = CameraLogin(rtspHostAddress(), m_rtsp->port(), QString::fromUtf8(kUser), QString::fromUtf8(kPassword));
    QVERIFY(slot);
    // The assignment itself ended the old view; nobody called CameraLogout(). The caption is back
    // at once, while the pipeline may take a moment to go.
    QVERIFY(!screen.panel->showsVideo());
    QVERIFY2(pipelinesGone(3000), "the replaced login still receives");

    // A new login does not take over the panel of the old one; the view has to be started again.
    CameraStartLiveView(slot, screen.panel);
    QVERIFY(QTest::qWaitFor([&] { return screen.panel->showsVideo(); }, kVideoWithinMs));
    QCOMPARE(livePipelineCount(), 1);
}

void LayerTest::logoutEndsEveryViewOfTheHandle()
{
    PanelWindow first(QStringLiteral("摄像头通道1"), QStringLiteral("p_a"));
    PanelWindow second(QStringLiteral("摄像头通道2"), QStringLiteral("p_b"));
    CameraHandle handle =
        CameraLogin(rtspHostAddress(), m_rtsp->port(), QString::fromUtf8(kUser), QString::fromUtf8(kPassword));
    CameraStartLiveView(handle, first.panel);
    CameraStartLiveView(handle, second.panel);
    QVERIFY(QTest::qWaitFor([&] { return first.panel->showsVideo() && second.panel->showsVideo(); }, kVideoWithinMs));
    // One login feeds both panels, but each view has a pipeline of its own.
    QCOMPARE(livePipelineCount(), 2);

    CameraLogout(handle);
    QVERIFY(!handle);
    QVERIFY(!first.panel->showsVideo());
    QVERIFY(!second.panel->showsVideo());
    QVERIFY(pipelinesGone(3000));

    // Logging out an empty handle, or starting a view with one, does nothing.
    CameraLogout(handle);
    CameraStartLiveView(handle, first.panel);
    CameraStartLiveView(CameraHandle(), nullptr);
    // Checked without a wait: a started view counts at once, as unreachableCamera() relies on, so
    // a pipeline started by mistake would show here.
    QCOMPARE(livePipelineCount(), 0);
}

void LayerTest::newViewReplacesPanelsOldView()
{
    PanelWindow screen;
    CameraHandle earlier =
        CameraLogin(rtspHostAddress(), m_rtsp->port(), QString::fromUtf8(kUser), QString::fromUtf8(kPassword));
    CameraHandle later = CameraLogin(mjpegUrl(), 0, QString::fromUtf8(kUser), QString::fromUtf8(kPassword));
    // Both views start without the event loop running in between, so the second replaces one that
    // is still connecting.
    CameraStartLiveView(earlier, screen.panel);
    CameraStartLiveView(later, screen.panel);
    QVERIFY(QTest::qWaitFor([&] { return screen.panel->showsVideo(); }, kVideoWithinMs));
    // The replaced pipeline may take a while to end, so the test waits for the count to fall to
    // one. Which login the remaining view belongs to is settled by logging out the earlier one.
    QVERIFY(QTest::qWaitFor([] { return livePipelineCount() == 1; }, 3000));

    // The earlier login no longer owns the panel's view.
    CameraLogout(earlier);
    QVERIFY(screen.panel->showsVideo());
    // Catches a view that would end with a delay after the other login is gone.
    QTest::qWait(300);
    QVERIFY(screen.panel->showsVideo());
    QCOMPARE(livePipelineCount(), 1);
}

QTEST_MAIN(LayerTest)
#include "LayerTest.moc"
