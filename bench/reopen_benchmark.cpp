// Opens and closes the purchase gross weighing screen again and again, its
// four camera slots pointing at an MJPEG camera that sends damaged frames or
// at a port where nothing listens, and prints how much the process's resident
// memory grew after a warm-up. Usage: granary_bench_reopen [rounds] [warm-up]

#include "BenchDatabases.h"
#include "BenchScreens.h"

#include "MjpegTestServer.h"

#include "granary/camera/Camera.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/schema/Schema.h"

#include <QApplication>
#include <QFile>
#include <QTcpServer>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;
using granary::bench::waitFor;

namespace {

double residentMb()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The program folder's settings are the screen's only source of camera
// addresses; the folder's own file comes back when the run ends.
class CameraSettings {
public:
    explicit CameraSettings(const QString &path) : m_path(path)
    {
        QFile file(m_path);
        m_existed = file.open(QIODevice::ReadOnly);
        if (m_existed)
            m_saved = file.readAll();
    }
    ~CameraSettings()
    {
        if (!m_existed) {
            QFile::remove(m_path);
            return;
        }
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(m_saved);
    }
    void pointAt(const QString &address, int port)
    {
        QByteArray text;
        for (const char *section : {"TDA", "TDB", "TDC", "TDD"})
            text += QByteArray("[") + section + "]\r\nIP=" + address.toUtf8() + "\r\nDK=" + QByteArray::number(port)
                    + "\r\nUS=bench\r\nPW=bench\r\n";
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw granary::Error(u"cannot write "_s + m_path);
        file.write(text);
    }

private:
    QString m_path;
    QByteArray m_saved;
    bool m_existed = false;
};

// The round gives the pipelines time to connect and to meet the damaged
// frames, as a user who looks at the screen for a moment does.
void reopen(granary::bench::ScreenHost &host, int rounds, int dwellMs)
{
    for (int round = 0; round < rounds; ++round) {
        QWidget *form = host.open(u"korb"_s, u"buyweighgross"_s, u"fm_buyweigh"_s);
        waitFor([] { return false; }, dwellMs);
        host.close(form);
    }
}

void runCase(const char *what, granary::db::Connection &connection, const QString &programFolder, int rounds,
             int warmUp, int dwellMs)
{
    granary::bench::ScreenHost host(connection, programFolder);
    reopen(host, warmUp, dwellMs);
    // Pipelines shut down on a worker thread; the figure counts only what
    // stays once they are gone.
    waitFor([] { return granary::camera::livePipelineCount() == 0; }, 15000);
    const double before = residentMb();
    reopen(host, rounds, dwellMs);
    waitFor([] { return granary::camera::livePipelineCount() == 0; }, 15000);
    waitFor([] { return false; }, 500);
    const double after = residentMb();
    std::printf("%-34s %4d reopenings: %7.1f MB -> %7.1f MB, growth %6.1f MB (%d pipelines left)\n", what, rounds,
                before, after, after - before, granary::camera::livePipelineCount());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int warmUp = argc > 2 ? std::max(0, atoi(argv[2])) : 20;
    const int dwellMs = 300;
    QString programFolder = qEnvironmentVariable("GRANARY_PROGRAM_BUILD_DIR");
    if (programFolder.isEmpty())
        programFolder = QStringLiteral(GRANARY_PROGRAM_DIR_DEFAULT);
    try {
        if (granary::camera::CameraSdkInit() == 0)
            throw granary::Error(u"GStreamer did not start"_s);
        granary::bench::ErrorRecorder errors;
        CameraSettings settings(programFolder + u"/a_info.ini"_s);
        MjpegTestServer damaged("bench", "bench");
        damaged.setDamaged(true);
        // A port just given up: connections to it are refused.
        int closedPort = 0;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            closedPort = probe.serverPort();
        }
        granary::bench::withSqliteDatabase([&](granary::db::Connection &connection) {
            granary::schema::createTables(connection);
            granary::schema::insertSeeds(connection, {});
            settings.pointAt(u"http://127.0.0.1:%1/video.mjpg"_s.arg(damaged.port()), 0);
            runCase("damaged MJPEG camera", connection, programFolder, rounds, warmUp, dwellMs);
            std::printf("  (the camera answered %d authorised requests)\n", damaged.authorisedRequests());
            settings.pointAt(u"127.0.0.1"_s, closedPort);
            runCase("unreachable camera (refused port)", connection, programFolder, rounds, warmUp, dwellMs);
        });
        for (const QString &error : std::as_const(errors.errors))
            std::fprintf(stderr, "screen error: %s\n", qPrintable(error));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
