// The four camera slots of the purchase weighing screens with live test
// cameras: the logins from the settings file's sections "TDA" to "TDD", the
// live video in the panels, the snapshots of a submit, and a slot whose port
// cannot be read among slots that can.

#include "MjpegTestServer.h"
#include "PictureChecks.h"
#include "RtspTestServer.h"
#include "ScreenTest.h"
#include "WeighingFixture.h"

#include "granary/camera/Camera.h"
#include "granary/modkit/TicketStatus.h"

#include <QDir>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace granary;
using namespace granary::test;

// Runs weighing screens against an RTSP and an MJPEG server that live in the test process and
// serve the whole run. Each test writes the camera sections and inserts its tickets first, then
// opens the screen, waits for video and checks the panels or the stored pictures. The servers and
// the settings sections share one user and password, so a login works only while both sides use
// the same constants. After each test the fixture goes first, and the count of live pipelines must
// then fall to zero.
Q_DECLARE_METATYPE(granary::test::WeighingBuild)

namespace {

const QByteArray kUser = "admin";
const QByteArray kPassword = "Kc7#pw";
constexpr int kVideoWithinMs = 5000;

} // namespace

class CamerasTest : public ScreenTestBase<WeighingFixture> {
    Q_OBJECT

private:
    std::unique_ptr<RtspTestServer> m_rtsp;
    std::unique_ptr<MjpegTestServer> m_mjpeg;

    // Host and path without scheme or port; the port is written to the section's own field by
    // writeRtspCamera.
    QString rtspAddress() const { return u"127.0.0.1"_s + QLatin1StringView(RtspTestServer::kPath); }
    void writeRtspCamera(const QString &section)
    {
        f->writeCamera(section, rtspAddress(), QString::fromUtf8(kUser), QString::fromUtf8(kPassword),
                       QString::number(m_rtsp->port()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(camera::CameraSdkInit() != 0);
        // Set before a screen opens, so that it covers each connection the tests make.
        camera::setConnectTimeout(500ms);
        m_rtsp = std::make_unique<RtspTestServer>(kUser, kPassword);
        QVERIFY2(m_rtsp->port() > 0, "the RTSP test camera did not start (is an H.264 encoder installed?)");
        m_mjpeg = std::make_unique<MjpegTestServer>(kUser, kPassword);
        QVERIFY(m_mjpeg->port() > 0);
    }
    void cleanup()
    {
        // The screen must be gone before the wait, since its open panels would keep the count
        // above zero. The wait allows 5 seconds for the pipelines to end, so none carries over
        // into the next test's count.
        tearDownFixture();
        QVERIFY2(QTest::qWaitFor([] { return camera::livePipelineCount() == 0; }, 5000),
                 "live views outlived their screen");
    }
    void cleanupTestCase()
    {
        m_mjpeg.reset();
        m_rtsp.reset();
    }

    void liveCamerasGiveTheSnapshots_data();
    void liveCamerasGiveTheSnapshots();
    void unreadablePortStopsOnlyItsSlot();
};

void CamerasTest::liveCamerasGiveTheSnapshots_data()
{
    QTest::addColumn<WeighingBuild>("build");
    QTest::newRow("gross") << grossBuild();
    QTest::newRow("tare") << tareBuild();
}

void CamerasTest::liveCamerasGiveTheSnapshots()
{
    QFETCH(WeighingBuild, build);
    // Slots 1 to 3 on the RTSP camera, slot 4 on the MJPEG camera, each
    // password protected in the settings file.
    for (int slot = 0; slot < 3; ++slot)
        writeRtspCamera(kSlotSections[slot]);
    // Unlike the RTSP address, this one is a full URL with its port inside. The port field holds
    // 0, and the test expects no notice about it.
    f->writeCamera(u"TDD"_s, u"http://127.0.0.1:%1/video.mjpg"_s.arg(m_mjpeg->port()), QString::fromUtf8(kUser),
                   QString::fromUtf8(kPassword), u"0"_s);
    const QString id = f->insertTicket(u"1219-001"_s, build.statusListed, today(), u"21460"_s);
    f->insertTicket(u"1219-002"_s, build.statusListed, today(), u"18720"_s);

    QWidget *form = f->open(u"korb"_s, build.module, build.form);
    QVERIFY(form);
    QVERIFY(f->dialogs.messages().isEmpty());
    // Grabbed before the wait for video, as the still caption that the stored pictures are
    // compared with.
    const QImage caption = slotPanel(form, 0)->currentPicture();
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     for (int slot = 0; slot < 4; ++slot)
                         if (!slotPanel(form, slot)->showsVideo())
                             return false;
                     return true;
                 },
                 kVideoWithinMs),
             "not every slot shows video");

    QVERIFY(pickTicket(form, id));
    f->host->receiveReading(u"008000"_s);
    // The read-out must show the reading before the clicks below, or they could run with no weight
    // in place.
    QTRY_COMPARE_WITH_TIMEOUT(readOut(form), u"008000"_s, 2000);
    ScreenFixture::click(form, u"bt_cz"_s);
    f->saveShot(build.module);
    ScreenFixture::click(form, u"bt_tj"_s);
    QCOMPARE(f->dialogs.texts(), QStringList());

    const double captionVariance = luminanceVariance(caption);
    for (int slot = 0; slot < 4; ++slot) {
        const QImage picture = f->picture(id, build.pictureColumns[slot]);
        QCOMPARE(picture.size(), slotPanel(form, slot)->size());
        // The test pattern, not the caption.
        const double variance = luminanceVariance(picture);
        // A snapshot of the caption would have about the caption's own variance and fail. With a
        // caption variance of 300, for example, a picture must exceed 1200.
        QVERIFY2(variance > 4 * captionVariance,
                 qPrintable(u"slot %1: video %2, caption %3"_s.arg(slot + 1).arg(variance).arg(captionVariance)));
    }
}

// A section without a port number stops that slot alone: the other slots
// show video, the screen names the slot once and works otherwise.
void CamerasTest::unreadablePortStopsOnlyItsSlot()
{
    for (const QString &section : kSlotSections)
        writeRtspCamera(section);
    // Writes slot 3's section again after the loop, now with a null port, so the other three keep
    // their working logins.
    f->writeCamera(u"TDC"_s, rtspAddress(), QString::fromUtf8(kUser), QString::fromUtf8(kPassword), QString());
    const QString id = f->insertTicket(u"1219-001"_s, status::kIssued, today());

    QWidget *form = f->open(u"korb"_s, u"buyweighgross"_s, u"fm_buyweigh"_s);
    QVERIFY(form);
    QCOMPARE(f->dialogs.texts(),
             QStringList{u"摄像头通道3没有填写端口。\n该通道的摄像头没有启动，请在“摄像头设置”中改正。"_s});
    QVERIFY(QTest::qWaitFor(
        [&] {
            return slotPanel(form, 0)->showsVideo() && slotPanel(form, 1)->showsVideo()
                   && slotPanel(form, 3)->showsVideo();
        },
        kVideoWithinMs));
    // One pipeline for each slot that shows video. Checked only after the other three are up, so
    // slot 3 had the same time to start and did not.
    QCOMPARE(camera::livePipelineCount(), 3);
    QVERIFY(!slotPanel(form, 2)->showsVideo());
    QCOMPARE(slotPanel(form, 2)->note(), u"摄像头端口有误"_s);
    QCOMPARE(gridColumn(form, 13), QStringList{id});
    f->saveShot(u"buyweighgross-slot3-without-port"_s);
}

QTEST_MAIN(CamerasTest)
#include "CamerasTest.moc"
