// Times the submit of the gross weighing screen step by step, as the screen
// runs it: the batch that updates the ticket and reads the list again (50
// tickets waiting), then for each of the four camera panels (704 x 576, live
// video from a test camera) the grab of its picture, the JPEG at quality 60
// and the store into today's picture table.
//
//   granary_bench_submit [sqlite|pgsql|all] [rounds]
//
// PostgreSQL uses the server of GRANARY_TEST_PG_HOST/PORT/USER/PASSWORD.

#include "RtspTestServer.h"

#include "BenchDatabases.h"
#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"
#include "granary/camera/Jpeg.h"

#include "granary/db/Connection.h"
#include "granary/db/Query.h"
#include "granary/modkit/DayPictures.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/schema/Schema.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using granary::bench::msSince;
using granary::db::Connection;
using granary::db::Query;

using granary::bench::median;

namespace {

// The tickets put in for each engine. The submit moves one of them out of the waiting state, so
// the list it reads back must hold one fewer, 49.
constexpr int kWaiting = 50;
const QString kList = u"select 序号,收购单号,姓名,车辆类别,车牌号,品种,单价,等级,水分,杂质,生霉率,出米率,ID "
                      u"from b_slinfo where 状态=? and 日期=? order by ID"_s;
// Ends in a semicolon so that the list query can be appended to make one batch. The old state in
// the condition makes the update touch no row if the ticket is no longer waiting, and the row
// count in run shows that.
const QString kUpdate = u"update b_slinfo set 毛重=?,状态=? where ID=? and 状态=?;"_s;
// Picture columns in panel order: the picture of panel i is stored in column i.
const std::array<QString, 4> kColumns = {u"M1"_s, u"M2"_s, u"M3"_s, u"M4"_s};

QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// Four panels as the screen lays them out, all showing the test camera.
struct Cameras {
    // Parent of the panels, so it deletes them and the array below holds plain pointers. Members
    // go in reverse order: the handles are destroyed while the panels still exist.
    QWidget window;
    std::array<granary::camera::CameraPanel *, 4> panels{};
    std::array<granary::camera::CameraHandle, 4> handles;

    explicit Cameras(const RtspTestServer &server)
    {
        window.resize(2 * 704 + 15, 2 * 576 + 15);
        for (int i = 0; i < 4; ++i) {
            panels[size_t(i)] = new granary::camera::CameraPanel(u"摄像头通道%1"_s.arg(i + 1), &window);
            // Two columns and two rows with 5 pixels around and between them. Panel 3 starts at x
            // = 5 + 709 = 714 and y = 5 + 581 = 586, and ends 5 pixels short of the window's 1423
            // x 1167.
            panels[size_t(i)]->setGeometry(5 + (i % 2) * 709, 5 + (i / 2) * 581, 704, 576);
            handles[size_t(i)] = granary::camera::CameraLogin(u"127.0.0.1"_s + QLatin1StringView(RtspTestServer::kPath),
                                                              server.port(), u"admin"_s, u"bench-pw"_s);
            granary::camera::CameraStartLiveView(handles[size_t(i)], panels[size_t(i)]);
        }
        window.show();
    }
    bool live() const
    {
        return std::all_of(panels.begin(), panels.end(), [](auto *panel) { return panel->showsVideo(); });
    }
};

void run(const QString &name, Connection &connection, Cameras &cameras, int rounds)
{
    granary::schema::createTables(connection);
    Query query(&connection);
    // Numbers run from 1219-001 to 1219-050. The state and day are those the list query asks for,
    // so all of these rows count as waiting.
    for (int i = 0; i < kWaiting; ++i) {
        granary::RunSql(
            query,
            u"insert into b_slinfo (收购单号,姓名,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,日期,状态) "
            u"values (?,'张三','三轮车','苏A12345','小麦','一等','13.5','1','0.5','70',1.25,?,'发号')"_s,
            {u"1219-%1"_s.arg(i + 1, 3, 10, QChar(u'0')), today()});
    }
    granary::RunSql(query, u"select min(ID) from b_slinfo"_s, {}, true);
    // The rounds count tickets up from this ID, which relies on the inserted rows having
    // consecutive IDs.
    const int firstId = query.value(0).toInt();
    granary::EnsureDayPictureTable(query);

    std::vector<double> batch;
    std::array<std::vector<double>, 4> grab, jpeg, store;
    std::vector<double> total;
    for (int round = -2; round < rounds; ++round) { // two rounds to warm up
        // Round -2 takes the first ticket and round 0 the third. From round 48 on the tickets come
        // round again, which works because each round puts its ticket back.
        const QString ticket = QString::number(firstId + (round + 2) % kWaiting);
        // Done before the clocks start, so that making the row is not counted as part of the
        // submit.
        granary::EnsurePictureRow(query, ticket); // the pick

        QElapsedTimer all;
        all.start();
        QElapsedTimer step;
        step.start();
        // The first four values belong to the update, the last two to the list. Their order must
        // follow the placeholders of the joined text.
        granary::RunSql(query, kUpdate + kList,
                        {u"012340"_s, u"称毛重"_s, granary::db::keyParam(ticket), u"发号"_s, u"发号"_s, today()}, true);
        // A batch that missed its ticket or read a wrong list would give a meaningless time, so
        // the run stops instead.
        if (query.numRowsAffected() != 1 || query.recordCount() != kWaiting - 1)
            throw granary::Error(u"the submit did not weigh the ticket"_s);
        const double batchMs = msSince(step);
        // Kept apart until the round is known to count, so a warm-up round leaves nothing in the
        // medians.
        std::array<double, 4> g{}, j{}, s{};
        for (size_t i = 0; i < 4; ++i) {
            step.restart();
            const QImage picture = cameras.panels[i]->currentPicture();
            g[i] = msSince(step);
            step.restart();
            const QByteArray file = granary::camera::encodeJpeg(picture, 60);
            j[i] = msSince(step);
            step.restart();
            granary::StorePicture(query, file, kColumns[i], ticket);
            s[i] = msSince(step);
        }
        const double totalMs = msSince(all);
        // Puts the ticket back, outside the measured time. Without this the next round would list
        // 48 tickets instead of 49 and throw.
        granary::RunSql(query, u"update b_slinfo set 状态='发号' where ID=?"_s, {granary::db::keyParam(ticket)});
        if (round < 0)
            continue;
        batch.push_back(batchMs);
        for (size_t i = 0; i < 4; ++i) {
            grab[i].push_back(g[i]);
            jpeg[i].push_back(j[i]);
            store[i].push_back(s[i]);
        }
        total.push_back(totalMs);
        QCoreApplication::processEvents(); // the panels keep receiving frames
    }

    std::printf("%s, %d rounds, medians in ms\n", qPrintable(name), rounds);
    std::printf("  update + list of %d     %7.2f\n", kWaiting, median(batch));
    for (size_t i = 0; i < 4; ++i)
        std::printf("  %s grab %6.2f  JPEG %6.2f  store %6.2f\n", qPrintable(kColumns[i]), median(grab[i]),
                    median(jpeg[i]), median(store[i]));
    // Measured over the whole round, not added up, so it can differ from the sum of the medians
    // above.
    std::printf("  submit total            %7.2f\n", median(total));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString which = args.value(1, u"all"_s);
    // Text that is no number gives 0 and is raised to 1, so the medians have at least one value.
    const int rounds = std::max(1, args.value(2, u"21"_s).toInt());
    try {
        // Comes before the test server, whose constructor already looks up GStreamer elements.
        if (granary::camera::CameraSdkInit() == 0)
            throw granary::Error(u"GStreamer did not start"_s);
        RtspTestServer server("admin", "bench-pw");
        if (server.port() == 0)
            throw granary::Error(u"the RTSP test camera did not start"_s);
        // Declared after the server, so the panels and their logins go first while the camera is
        // still running.
        Cameras cameras(server);
        if (!granary::bench::waitFor([&] { return cameras.live(); }, 10000))
            throw granary::Error(u"the panels show no video"_s);
        // Every engine is timed with the same running cameras, so the database is what differs
        // between the results.
        granary::bench::forEachEngine(
            which, [&](const QString &engine, Connection &connection) { run(engine, connection, cameras, rounds); });
    } catch (const granary::Error &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
