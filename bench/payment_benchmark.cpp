// Times a payment at the pay desk step by step, as the screen runs it: the
// batch that pays the ticket, writes its record and reads the payable list
// again (200 tickets waiting), then the pay-desk picture of a 430 x 363 panel
// showing live video (the grab, the JPEG at quality 60, the store into
// today's picture table); and the voucher's two pages drawn into a PDF.
//
//   granary_bench_payment [sqlite|pgsql|all] [rounds]
//
// PostgreSQL uses the server of GRANARY_TEST_PG_HOST/PORT/USER/PASSWORD.

#include "RtspTestServer.h"

#include "../modules/purchase/paysettle/PaymentVoucher.h"
#include "BenchDatabases.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"
#include "granary/camera/Jpeg.h"
#include "granary/db/Connection.h"
#include "granary/db/Query.h"
#include "granary/modkit/DayPictures.h"
#include "granary/modkit/Payments.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/print/Printout.h"
#include "granary/schema/Schema.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using granary::bench::median;
using granary::bench::msSince;
using granary::db::Connection;
using granary::db::Query;

namespace {

// Sets three things at once: the tickets inserted, the cycle in which the rounds pick them, and
// the list length expected after a payment, one less than this.
constexpr int kWaiting = 200;
// Goes to StorePayment as the list to read after the payment. Its state condition drops the ticket
// just paid, and run() checks for that.
const QString kPayableSelect =
    u"select 序号,收购单号,姓名,身份证,电话,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,单价,毛重,皮重,净重,应付金额,日期,ID from  b_slinfo where 状态='称皮重' order by ID"_s;

// The window owns the panel as its child, so the raw pointer stays valid for as long as the desk
// does.
struct PayDesk {
    QWidget window;
    granary::camera::CameraPanel *panel;
    granary::camera::CameraHandle handle;

    // The server must already be listening, since its port is read here. Live video arrives only
    // while the event loop runs, so main() waits for it before timing anything.
    explicit PayDesk(const RtspTestServer &server)
    {
        window.resize(440, 373);
        panel = new granary::camera::CameraPanel(u"摄像头通道5"_s, &window);
        panel->setGeometry(5, 5, 430, 363);
        handle = granary::camera::CameraLogin(u"127.0.0.1"_s + QLatin1StringView(RtspTestServer::kPath), server.port(),
                                              u"admin"_s, u"bench-pw"_s);
        granary::camera::CameraStartLiveView(handle, panel);
        window.show();
    }
};

// Expects a fresh database, because the row count check allows for no other waiting tickets. The
// desk is shared by the engines.
void run(const QString &name, Connection &connection, PayDesk &desk, int rounds)
{
    granary::schema::createTables(connection);
    Query query(&connection);
    for (int i = 0; i < kWaiting; ++i) {
        // The weights give 1500 - 1006.2 = 493.8, and 493.8 * 1.25 * 2 = 1234.5; the rounds pay it
        // as 1235. Numbers run from 1219-001 to 1219-200.
        granary::RunSql(
            query,
            u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
            u"单价,日期,状态,毛重,皮重) values (?,'王五','13800000000','110101199001011234','四轮车','豫A12345',"
            u"'小麦','一等','13','1','2','70',1.25,?,'称皮重',1500,1006.2)"_s,
            {u"1219-%1"_s.arg(i + 1, 3, 10, QChar(u'0')), QDate::currentDate().toString(u"yyyy-MM-dd"_s)});
    }
    // The tickets are addressed by ID, counted up from the lowest one the engine assigned.
    granary::RunSql(query, u"select min(ID) from b_slinfo"_s, {}, true);
    const int firstId = query.value(0).toInt();
    // Done ahead of the rounds so that the store step does not include it.
    granary::EnsureDayPictureTable(query);

    std::vector<double> batch, grab, jpeg, store, total;
    for (int round = -2; round < rounds; ++round) { // two rounds to warm up
        // Round -2 takes the first ticket and round 0 the third; round 198 is back at the first,
        // which works because each round undoes its payment.
        const QString ticket = QString::number(firstId + (round + 2) % kWaiting);
        QElapsedTimer all;
        all.start();
        QElapsedTimer step;
        step.start();
        const granary::tickets::Payment payment{granary::tickets::TicketKey::fromText(ticket), u"1235"_s, u"张三"_s,
                                                QDate::currentDate().toString(u"yyyy-MM-dd"_s), u"现金"_s};
        // After the call the query holds the list read again, so 199 rows show that the ticket
        // left it. This also relies on the undo: a payment left standing would make the next round
        // see 198 and stop.
        if (granary::tickets::StorePayment(query, payment, kPayableSelect) != granary::tickets::Outcome::Applied
            || query.recordCount() != kWaiting - 1)
            throw granary::Error(u"the payment did not pay the ticket"_s);
        const double batchMs = msSince(step);
        step.restart();
        const QImage picture = desk.panel->currentPicture();
        const double grabMs = msSince(step);
        step.restart();
        const QByteArray file = granary::camera::encodeJpeg(picture, 60);
        const double jpegMs = msSince(step);
        step.restart();
        granary::StorePicture(query, file, u"fk"_s, ticket);
        const double storeMs = msSince(step);
        const double totalMs = msSince(all);
        // Undoes the payment after the total is taken, warm-up rounds included. The stored picture
        // stays.
        granary::RunSql(query,
                        u"update b_slinfo set 状态='称皮重',实付金额=0 where ID=?;delete from b_fkinfo where FKID=?"_s,
                        {granary::db::keyParam(ticket), granary::db::keyParam(ticket)});
        if (round < 0)
            continue;
        batch.push_back(batchMs);
        grab.push_back(grabMs);
        jpeg.push_back(jpegMs);
        store.push_back(storeMs);
        total.push_back(totalMs);
        // Runs between rounds, so handling the frames does not count in any timing.
        QCoreApplication::processEvents(); // the panel keeps receiving frames
    }
    std::printf("%s, %d rounds, medians in ms\n", qPrintable(name), rounds);
    // Each median is taken on its own, so the steps need not add up exactly to the total.
    std::printf("  payment + list of %d   %7.2f\n", kWaiting, median(batch));
    std::printf("  fk grab %6.2f  JPEG %6.2f  store %6.2f\n", median(grab), median(jpeg), median(store));
    std::printf("  payment total           %7.2f\n", median(total));
    std::fflush(stdout);
}

// Needs neither database nor camera. The texts belong together: 1234.5 due, 1235 paid, and 1235
// again written out in characters.
void runVoucher(int rounds)
{
    granary::purchase::VoucherTexts texts;
    texts.l_pz1 = u"1219-001"_s;
    texts.l_xm = u"王五"_s;
    texts.l_rq = u"2026-12-19"_s;
    texts.l_jbr = u"张三"_s;
    texts.l_yfk = u"1234.5"_s;
    texts.et_sfk = u"1235"_s;
    texts.l_jedx = u"壹仟贰佰叁拾伍元整"_s;
    texts.et_bz = u"现金"_s;
    QTemporaryDir folder;
    std::vector<double> times;
    for (int round = -2; round < rounds; ++round) {
        QElapsedTimer step;
        step.start();
        // Each round writes the same path in the temporary folder, which is removed with its
        // contents at the end.
        granary::print::DrawToPdf(folder.filePath(u"voucher.pdf"_s), u"付款凭证"_s, [&](granary::print::Surface &s) {
            granary::purchase::DrawPaymentVoucher(s, texts, {});
        });
        if (round >= 0)
            times.push_back(msSince(step));
    }
    std::printf("voucher, two pages into a PDF, %d rounds: median %.2f ms\n", rounds, median(times));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString which = args.value(1, u"all"_s);
    // At least one round, since median() cannot take an empty series; text that is not a number
    // counts as 0 and becomes 1. With 21 rounds the median is the eleventh value in order.
    const int rounds = std::max(1, args.value(2, u"21"_s).toInt());
    try {
        if (granary::camera::CameraSdkInit() == 0)
            throw granary::Error(u"GStreamer did not start"_s);
        // Takes the same login as PayDesk uses. Declared before the desk, so it outlives the
        // desk's live view.
        RtspTestServer server("admin", "bench-pw");
        if (server.port() == 0)
            throw granary::Error(u"the RTSP test camera did not start"_s);
        PayDesk desk(server);
        // Keeps the event loop running for up to ten seconds until video shows; otherwise the grab
        // and the JPEG would be timed on a panel without a live picture.
        if (!granary::bench::waitFor([&] { return desk.panel->showsVideo(); }, 10000))
            throw granary::Error(u"the panel shows no video"_s);
        // A name that is no engine runs none, and only the voucher is timed.
        granary::bench::forEachEngine(which,
                                      [&](const QString &engine, Connection &c) { run(engine, c, desk, rounds); });
        runVoucher(rounds);
    } catch (const granary::Error &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
