// The sales weighing screens, gross and tare in either order, through their
// real ShowMDIForm on both engines: the lists of each build, the status the
// database decides, the shared picture row, a ticket changed on another PC,
// and the four camera panels with live test cameras.

#include "../weighing/WeighingFixture.h"
#include "MjpegTestServer.h"
#include "PictureChecks.h"
#include "RtspTestServer.h"
#include "SalesFixture.h"
#include "ScreenTest.h"

#include "granary/camera/Camera.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/NumberFields.h"
#include "granary/platform/Error.h"

#include <QDateTime>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace granary;
using namespace granary::test;

namespace {

// One description per sales screen, so that a test body is written once and runs for either by
// taking it as a data column. The two are mirror images: what one build calls firstStatus is the
// other's secondListed.
struct SaleBuild {
    QString module;
    QString form;
    QString firstStatus;
    QString secondListed; // the other build's first status
    // Joined into SQL text as an identifier, since a column name cannot be bound to a placeholder;
    // it has to be a plain column of c_slingo.
    QString weightColumn;
    QString submitCaption;
    QString noTicketNotice;
    // In the order of the camera panels: entry 0 belongs to slot 0 and entry 3 to slot 3, as the
    // live camera test indexes both with the same number.
    QStringList pictureColumns;
};

// clang-format off
SaleBuild saleGross()
{
    return {u"saleweighgross"_s, u"fm_saleweighgross"_s, u"称毛重"_s, u"称皮重"_s, u"本地毛重"_s, u"提交毛重"_s,
            u"请选择你要称量毛重的收购单号！"_s, {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s}};
}

SaleBuild saleTare()
{
    return {u"saleweightare"_s, u"fm_saleweightare"_s, u"称皮重"_s, u"称毛重"_s, u"本地皮重"_s, u"提交皮重"_s,
            u"请选择你要称量皮重的收购单号！"_s, {u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s}};
}
// clang-format on

const QStringList kAllPictures = {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s, u"-"_s};
// The test cameras are started with this pair and the camera entries are written with it, so both
// sides have to use these constants.
const QByteArray kUser = "admin";
const QByteArray kPassword = "Kc7#pw";

// The other PC's weighing of the same kind of build: its own conditional
// statement, as the screens send it.
QString weighingStatement(const SaleBuild &build)
{
    // Placeholders are the weight, then the ID. The case expression sees the status from before
    // the update: for saleTare a ticket at 发号 becomes 称皮重, one at 称毛重 becomes 结算. In any other
    // status no row matches, and OtherPcStatement reports that as a failure because it expects
    // exactly one row.
    return u"update c_slingo set "_s + build.weightColumn + u"=?,状态=case when 状态='发号' then '"_s
           + build.firstStatus + u"' else '结算' end where ID=? and (状态='发号' or 状态='"_s + build.secondListed
           + u"')"_s;
}

} // namespace

// Lets Qt Test carry the struct through addColumn and QFETCH. The macro specialises a Qt template,
// so it stands at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(SaleBuild)

class WeighingTest : public ScreenTestBase<WeighingFixture> {
    Q_OBJECT

private:
    // Started by the live camera test when it first needs them and kept until cleanupTestCase,
    // while the fixture is taken down after each test.
    std::unique_ptr<RtspTestServer> m_rtsp;
    std::unique_ptr<MjpegTestServer> m_mjpeg;

    QWidget *open(const SaleBuild &build) { return f->open(u"xsgl"_s, build.module, build.form); }

    // Inserts a ticket with no weights and returns its key as text, the form in which the grid
    // shows it. The key is looked up by number, so a test must give each of its tickets a
    // different one.
    QString ticket(const QString &number, const QString &status, const QString &time = SaleTime(),
                   const QString &customer = u"东方粮油"_s)
    {
        f->execute(
            u"insert into c_slingo (收购单号,客户名称,车辆牌号,品名,单价,销售日期,状态) values (?,?,'苏A12345','小麦',1.2,?,?)"_s,
            {number, customer, time, status});
        return f->select(u"select ID from c_slingo where 收购单号=?"_s, {number}).value(0).value(0);
    }

    // 状态, 本地毛重, 本地皮重.
    QStringList sale(const QString &id)
    {
        // A weight not yet taken is NULL and compares equal to QString() in the tests. If the
        // ticket has been deleted there is no first row, and value(0) gives an empty list.
        return f->select(u"select 状态,本地毛重,本地皮重 from c_slingo where ID=?"_s, {id.toInt()}).value(0);
    }

    // Finds the ticket by the ID in column 8 and clicks its row as an operator would; false when
    // the list does not hold it. Grid row 0 is the heading, which the model does not count, so
    // grid row 1 is model row 0.
    static bool pick(QWidget *form, const QString &id)
    {
        ui::StringGrid *g = grid(form);
        for (int row = 1; row < g->rowCount(); ++row) {
            if (g->cell(8, row) == id) {
                const QRect cell = g->visualRect(g->model()->index(row - 1, 2));
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
                return true;
            }
        }
        return false;
    }

    // The weighbridge shows the reading; the weigh button copies it.
    void weigh(QWidget *form, const QString &reading)
    {
        // The read-out is polled for up to two seconds before the button is pressed, so the button
        // cannot copy an earlier reading. Readings keep their leading zeros here; the database
        // gives "031250" back as "31250".
        f->host->receiveReading(reading);
        QTRY_COMPARE_WITH_TIMEOUT(readOut(form), reading, 2000);
        ScreenFixture::click(form, u"bt_cz"_s);
        QCOMPARE(lineEdit(form, u"et_clzl"_s)->text(), reading);
    }

    // One complete visit to a screen, from opening it to pressing bt_qx, so that two calls in a
    // row act as two separate weighings. The notices are left for the caller to check.
    void submit(const SaleBuild &build, const QString &id, const QString &reading)
    {
        QWidget *form = open(build);
        QVERIFY(form);
        QVERIFY2(pick(form, id), qPrintable(build.module));
        weigh(form, reading);
        ScreenFixture::click(form, u"bt_tj"_s);
        ScreenFixture::click(form, u"bt_qx"_s);
    }

private Q_SLOTS:
    void cleanup()
    {
        // The fixture goes first because its screens hold the live views. Their pipelines may need
        // a moment to end, hence the bounded wait; one left running would otherwise be counted
        // against the next test as well.
        tearDownFixture();
        QVERIFY2(QTest::qWaitFor([] { return camera::livePipelineCount() == 0; }, 5000),
                 "live views outlived their screen");
    }
    void cleanupTestCase()
    {
        // By now the last cleanup() has waited for the pipelines to end, so no view is still
        // reading from a server that goes away here.
        m_mjpeg.reset();
        m_rtsp.reset();
    }

    void eitherOrderIsSettled_data()
    {
        // Column names have to match the variable names in QFETCH, which looks the values up by
        // that text.
        QTest::addColumn<SaleBuild>("first");
        QTest::addColumn<SaleBuild>("second");
        QTest::newRow("gross, then tare") << saleGross() << saleTare();
        QTest::newRow("tare, then gross") << saleTare() << saleGross();
    }

    void eitherOrderIsSettled()
    {
        QFETCH(SaleBuild, first);
        QFETCH(SaleBuild, second);
        const QString id = ticket(u"1219-001"_s, u"发号"_s);

        // From 发号 the first submit leads to the build's own first status, and the second, finding
        // the other build's status, to 结算.
        submit(first, id, u"031250"_s);
        QCOMPARE(f->dialogs.messages().size(), 0);
        QCOMPARE(sale(id).value(0), first.firstStatus);
        submit(second, id, u"011200"_s);
        QCOMPARE(f->dialogs.messages().size(), 0);
        // The first reading goes into the first build's column whatever its kind. With tare first,
        // 本地皮重 becomes 31250 and 本地毛重 11200, so the expected weights change places.
        const bool grossFirst = first.module == u"saleweighgross";
        QCOMPARE(sale(id),
                 (QStringList{u"结算"_s, grossFirst ? u"31250"_s : u"11200"_s, grossFirst ? u"11200"_s : u"31250"_s}));
        // Both weighings of the day share the ticket's one sales row.
        QCOMPARE(f->pictureRows(id, u"销售"_s), QList<QStringList>{kAllPictures});
        // Picture rows are kept by kind as well as by ticket ID, so the same ID must find nothing
        // under the purchase kind.
        QCOMPARE(f->pictureRows(id, u"收购"_s), QList<QStringList>());
    }

    void listsOfEachBuild_data()
    {
        QTest::addColumn<SaleBuild>("build");
        QTest::newRow("gross") << saleGross();
        QTest::newRow("tare") << saleTare();
    }

    void listsOfEachBuild()
    {
        QFETCH(SaleBuild, build);
        QMap<QString, QString> ids;
        // One ticket in each status, all at 10:00 today. Two of the five belong in a build's list:
        // 发号 and the status left by the other weighing.
        for (const QString &status : {u"发号"_s, u"称毛重"_s, u"称皮重"_s, u"结算"_s, u"统计"_s})
            ids[status] = ticket(u"T-"_s + status, status);
        // The edges of the day: the first and last second of today are listed, the last second of
        // yesterday and the first of tomorrow are not. Tomorrow's ticket has the other listed
        // status, so the day limit is tried on both. The midnight ticket is inserted after those
        // of 10:00 and expected after them, so the order is that of the keys, not of the time.
        const QString midnight = ticket(u"T-0"_s, u"发号"_s, SaleTime(0, u"00:00:00"_s), QString());
        const QString late = ticket(u"T-1"_s, u"发号"_s, SaleTime(0, u"23:59:59"_s));
        ticket(u"T-2"_s, u"发号"_s, SaleTime(-1, u"23:59:59"_s));
        ticket(u"T-3"_s, build.secondListed, SaleTime(1, u"00:00:00"_s));

        QWidget *form = open(build);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"过磅称重"_s);
        QCOMPARE(component<QWidget>(form, u"bt_tj"_s)->property("text").toString(), build.submitCaption);
        QCOMPARE(component<QLabel>(form, u"bsSkinLabel1"_s)->text(), u"销售称重单号"_s);
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->colCount(), 9);
        QCOMPARE(gridRow(g, 0), (QStringList{u""_s, u"序号"_s, u"收购单号"_s, u"客户名称"_s, u"车辆牌号"_s, u"品名"_s,
                                             u"本地毛重"_s, u"本地皮重"_s, u"ID"_s}));
        // Issued today, and those the other weighing has had today.
        QCOMPARE(gridColumn(form, 8), (QStringList{ids[u"发号"_s], ids[build.secondListed], midnight, late}));

        // A ticket without a customer is picked like any other.
        QVERIFY(pick(form, midnight));
        // The Hint of et_xm carries the ID of the picked ticket, which is how these tests tell
        // what is picked; the visible text would not do for a ticket without a customer.
        QCOMPARE(lineEdit(form, u"et_xm"_s)->property("Hint").toString(), midnight);
        QCOMPARE(lineEdit(form, u"et_cp"_s)->text(), u"苏A12345"_s);
        QCOMPARE(lineEdit(form, u"et_pm"_s)->text(), u"小麦"_s);
        // Picking alone stores no pictures; the day's table stays empty until a weighing is
        // submitted.
        QCOMPARE(f->select(u"select CZMS from "_s + f->dayTable()), QList<QStringList>());
    }

    // Long values at the sizes a maximised host gives the screen: ticket
    // number, weights and key whole, the customer too while the grid has room.
    void longValuesShowWhole_data()
    {
        QTest::addColumn<SaleBuild>("build");
        QTest::addColumn<QSize>("window");
        // Two sizes by two builds make four rows. The size is part of the row's name and so of the
        // screenshot's, for example "saleweighgross-gross 1920x1000".
        for (const QSize &window : {QSize(1920, 1000), QSize(1366, 700)}) {
            const QString size = u"%1x%2"_s.arg(window.width()).arg(window.height());
            QTest::addRow("gross %s", qPrintable(size)) << saleGross() << window;
            QTest::addRow("tare %s", qPrintable(size)) << saleTare() << window;
        }
    }

    void longValuesShowWhole()
    {
        QFETCH(SaleBuild, build);
        QFETCH(QSize, window);
        // Sized before the screen is opened, so that the form is laid out for this window from the
        // start.
        f->host->window()->resize(window);
        const QString customer = u"城东粮食储备库有限责任公司"_s;
        const QStringList statuses{u"称毛重"_s, u"称皮重"_s};
        // Each build lists one of these two statuses, so either finds exactly one ticket and the
        // checks can read grid row 1. The numbers are padded to four digits: i = 0 gives
        // "20261219-0001".
        for (int i = 0; i < statuses.size(); ++i) {
            SalesTicket t{u"20261219-%1"_s.arg(i + 1, 4, 10, QChar(u'0')), customer, u"苏A12345"_s, statuses.at(i),
                          SaleTime()};
            // Both weights are filled whatever the status, so that both weight columns have a long
            // value to show in either build.
            t.localGross = u"36000.55"_s;
            t.localTare = u"12000.25"_s;
            InsertSalesTicket(*f, t);
        }

        QWidget *form = open(build);
        QVERIFY(form);
        // Handles the pending layout events before any column is measured.
        QCoreApplication::processEvents();
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->cell(3, 1), customer);
        QCOMPARE(g->cell(6, 1), u"36000.55"_s);
        QCOMPARE(columnsCut(g, {1, 2, 6, 7, 8}), QStringList());
        if (hasRoomLeft(g))
            QCOMPARE(columnsCut(g, {3, 4, 5}), QStringList());
        // Lower bounds, one for each of the nine columns: fitting long values may widen a column
        // but must not narrow it below these.
        const QList<int> widths{5, 70, 100, 100, 100, 100, 100, 100, 60};
        for (int col = 0; col < widths.size(); ++col)
            QVERIFY(g->colWidth(col) >= widths.at(col));
        f->saveShot(build.module + u'-' + QString::fromLatin1(QTest::currentDataTag()));
    }

    // The ticket changed on another PC after the list was read: left as it
    // is, no pictures, one notice, the list read again.
    void ticketChangedElsewhere_data()
    {
        // An empty statusMeanwhile stands for a ticket deleted on the other PC. The other values
        // are statuses from which the row's build may not weigh, so its conditional update must
        // find nothing.
        QTest::addColumn<SaleBuild>("build");
        QTest::addColumn<QString>("statusMeanwhile");
        QTest::newRow("gross: weighed gross elsewhere") << saleGross() << u"称毛重"_s;
        QTest::newRow("tare: weighed tare elsewhere") << saleTare() << u"称皮重"_s;
        QTest::newRow("gross: settled") << saleGross() << u"结算"_s;
        QTest::newRow("tare: tallied") << saleTare() << u"统计"_s;
        QTest::newRow("gross: gone") << saleGross() << QString();
    }

    void ticketChangedElsewhere()
    {
        QFETCH(SaleBuild, build);
        QFETCH(QString, statusMeanwhile);
        const QString id = ticket(u"1219-001"_s, u"发号"_s);
        // Stays at 发号 throughout. After the refusal it has to be the one row left, which shows
        // that the list was really read again.
        const QString other = ticket(u"1219-002"_s, u"发号"_s);
        QWidget *form = open(build);
        QVERIFY(form);
        QVERIFY(pick(form, id));
        weigh(form, u"020000"_s);
        // Has to come after the pick and the weighing, so that the screen still holds the old
        // state. The weight 123 differs from the reading 020000, so an overwritten ticket would
        // show.
        if (statusMeanwhile.isEmpty())
            f->execute(u"delete from c_slingo where ID=?"_s, {id.toInt()});
        else
            f->execute(u"update c_slingo set 状态=?,"_s + build.weightColumn + u"=123 where ID=?"_s,
                       {statusMeanwhile, id.toInt()});
        ScreenFixture::click(form, u"bt_tj"_s);

        QCOMPARE(f->dialogs.texts(), QStringList{kTicketChangedElsewhere});
        if (!statusMeanwhile.isEmpty())
            QCOMPARE(f->select(u"select 状态,"_s + build.weightColumn + u" from c_slingo where ID=?"_s, {id.toInt()}),
                     (QList<QStringList>{{statusMeanwhile, u"123"_s}}));
        QCOMPARE(f->select(u"select CZMS from "_s + f->dayTable()), QList<QStringList>());
        QCOMPARE(gridColumn(form, 8), QStringList{other});
        // The pick is dropped with the refusal, so a second click cannot submit the same stale
        // ticket.
        QCOMPARE(lineEdit(form, u"et_xm"_s)->property("Hint").toString(), QString());
    }

    // Another PC's other weighing meanwhile only makes this one the second.
    void otherWeighingMeanwhileSettles()
    {
        // The screen read the ticket at 发号, but it stands at 称皮重 when the gross weight arrives. As
        // the status is decided from the row itself, the ticket ends at 结算; decided from the list,
        // it would stay at 称毛重 with both weights.
        const QString id = ticket(u"1219-001"_s, u"发号"_s);
        QWidget *form = open(saleGross());
        QVERIFY(form);
        QVERIFY(pick(form, id));
        weigh(form, u"031250"_s);
        f->execute(u"update c_slingo set 状态='称皮重',本地皮重=11200 where ID=?"_s, {id.toInt()});
        ScreenFixture::click(form, u"bt_tj"_s);
        QCOMPARE(f->dialogs.messages().size(), 0);
        QCOMPARE(sale(id), (QStringList{u"结算"_s, u"31250"_s, u"11200"_s}));
    }

    // The weight comes from the weighbridge unless the operator may type it.
    void typingNeedsThePermission()
    {
        // The form is opened anew after each change of the permissions, and the weight field is
        // judged on that new form. The two texts differ just in 手录称重, so this alone makes the
        // field writable.
        f->execute(u"update a_czyh set 权限=? where ID=1"_s, {u"★称量毛重(销售)★"_s});
        QWidget *form = open(saleGross());
        QVERIFY(form);
        QVERIFY(lineEdit(form, u"et_clzl"_s)->isReadOnly());
        ScreenFixture::click(form, u"bt_qx"_s);
        f->execute(u"update a_czyh set 权限=? where ID=1"_s, {u"★称量毛重(销售)★手录称重★"_s});
        form = open(saleGross());
        QVERIFY(form);
        QVERIFY(!lineEdit(form, u"et_clzl"_s)->isReadOnly());
        // Without a frame from the weighbridge there is nothing to copy.
        ScreenFixture::click(form, u"bt_cz"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{u"地磅没有数据，不能称重，请检查地磅连接！"_s});
    }

    void refusedSubmits()
    {
        const QString id = ticket(u"1219-001"_s, u"发号"_s);
        QWidget *form = open(saleTare());
        QVERIFY(form);
        // A weight is present before the first submit, so the notice can only be about the missing
        // ticket.
        weigh(form, u"011200"_s);
        ScreenFixture::click(form, u"bt_tj"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{saleTare().noTicketNotice});

        // The refresh forgets the pick and keeps the weight.
        QVERIFY(pick(form, id));
        ScreenFixture::click(form, u"bsSkinButton1"_s);
        QCOMPARE(lineEdit(form, u"et_xm"_s)->text(), QString());
        QCOMPARE(lineEdit(form, u"et_xm"_s)->property("Hint").toString(), QString());
        QCOMPARE(lineEdit(form, u"et_clzl"_s)->text(), u"011200"_s);

        // A weight that is not a number is refused before anything is sent.
        QVERIFY(pick(form, id));
        lineEdit(form, u"et_clzl"_s)->setText(u"11 200"_s);
        ScreenFixture::click(form, u"bt_tj"_s);
        // The notices pile up over the whole test; mid(1) leaves out the one already checked, and
        // mid(2) further down the first two.
        QCOMPARE(f->dialogs.texts().mid(1), QStringList{NotANumberNotice(u"称量重量"_s)});
        QCOMPARE(sale(id), (QStringList{u"发号"_s, QString(), QString()}));
        // So is one beyond a weighbridge.
        lineEdit(form, u"et_clzl"_s)->setText(u"100000.5"_s);
        ScreenFixture::click(form, u"bt_tj"_s);
        QCOMPARE(f->dialogs.texts().mid(2), QStringList{OutOfRangeNotice(u"称量重量"_s, NumberKind::Weight)});
        QCOMPARE(sale(id), (QStringList{u"发号"_s, QString(), QString()}));

        // Submitted without picking again: the two refusals above must have kept the pick, so
        // correcting the weight is enough.
        lineEdit(form, u"et_clzl"_s)->setText(u"011200"_s);
        ScreenFixture::click(form, u"bt_tj"_s);
        QCOMPARE(sale(id), (QStringList{u"称皮重"_s, QString(), u"11200"_s}));
        QCOMPARE(lineEdit(form, u"et_clzl"_s)->text(), QString());
        // The ticket now stands at 称皮重, which the tare build does not list. An empty list still
        // shows one blank row, hence one empty string rather than an empty list.
        QCOMPARE(gridColumn(form, 8), QStringList{QString()});
    }

    // Two PCs weigh one ticket at the same moment: the other PC's weighing
    // is written but not yet committed when this one submits. The ticket
    // ends settled with both weights, or this weighing is refused; never a
    // first-weighing status with both weights.
    void twoPcsWeighAtOnce_data()
    {
        QTest::addColumn<SaleBuild>("otherPc");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("notices");
        // This PC always uses the gross screen. After a tare elsewhere it finds 称皮重 and settles
        // the ticket; after a gross elsewhere it finds 称毛重, which its condition does not accept,
        // so the other PC's 30000 stays and the notice appears.
        QTest::newRow("tare elsewhere") << saleTare() << QStringList{u"结算"_s, u"31250"_s, u"11200"_s}
                                        << QStringList();
        QTest::newRow("gross elsewhere") << saleGross() << QStringList{u"称毛重"_s, u"30000"_s, QString()}
                                         << QStringList{kTicketChangedElsewhere};
    }

    void twoPcsWeighAtOnce()
    {
        QFETCH(SaleBuild, otherPc);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, notices);
        if (f->database.engine() != db::Engine::PostgreSQL)
            QSKIP("needs a server that two PCs share");
        const QString id = ticket(u"1219-001"_s, u"发号"_s);
        QWidget *form = open(saleGross());
        QVERIFY(form);
        QVERIFY(pick(form, id));
        weigh(form, u"031250"_s);

        const QString reading = otherPc.module == u"saleweightare" ? u"11200"_s : u"30000"_s;
        // Started after the pick and the weighing, so that the form has read the ticket at 发号.
        // PostgreSQL makes a second update of a locked row wait, then tests its condition again on
        // the committed row, which is what this test relies on.
        OtherPcStatement other(f->database.settings(), weighingStatement(otherPc), {reading, id.toInt()});
        // The click must not come before the other update holds the row, or this PC would simply
        // be first and nothing would overlap.
        QVERIFY(other.written());
        // This PC's statement waits for the other's and decides on what
        // the other committed.
        ScreenFixture::click(form, u"bt_tj"_s);
        // Joins the thread before its failure text is read, and makes sure that the commit is over
        // before the ticket is compared.
        const QString failure = other.finish();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QCOMPARE(sale(id), expected);
        QCOMPARE(f->dialogs.texts(), notices);
    }

    // Four live cameras: the pictures of both weighings in the ticket's one
    // sales row are the cameras' video, not the panels' captions.
    void liveCamerasGiveTheSalesPictures()
    {
        QVERIFY(camera::CameraSdkInit() != 0);
        camera::setConnectTimeout(500ms);
        if (!m_rtsp) {
            m_rtsp = std::make_unique<RtspTestServer>(kUser, kPassword);
            m_mjpeg = std::make_unique<MjpegTestServer>(kUser, kPassword);
        }
        QVERIFY2(m_rtsp->port() > 0, "the RTSP test camera did not start");
        QVERIFY(m_mjpeg->port() > 0);
        // Slots 0 to 2 get the RTSP camera with its port in a field of its own; the fourth gets
        // the MJPEG camera, whose port is part of the URL. The entries are written before any
        // screen is opened.
        for (int slot = 0; slot < 3; ++slot)
            f->writeCamera(kSlotSections[slot], u"127.0.0.1"_s + QLatin1StringView(RtspTestServer::kPath),
                           QString::fromUtf8(kUser), QString::fromUtf8(kPassword), QString::number(m_rtsp->port()));
        f->writeCamera(u"TDD"_s, u"http://127.0.0.1:%1/video.mjpg"_s.arg(m_mjpeg->port()), QString::fromUtf8(kUser),
                       QString::fromUtf8(kPassword), u"0"_s);
        const QString id = ticket(u"1219-001"_s, u"发号"_s);
        ticket(u"1219-002"_s, u"称皮重"_s, SaleTime(0, u"09:30:00"_s), u"南方米业"_s);

        // Tare first, then gross, on the same ticket: each run fills its own four picture columns,
        // and the second settles the ticket. By then both tickets stand at 称皮重, so the pick has to
        // go by ID.
        for (const SaleBuild &build : {saleTare(), saleGross()}) {
            QWidget *form = open(build);
            QVERIFY(form);
            // All four panels must show video before the submit, otherwise a picture could be that
            // of a panel still showing its caption.
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             for (int slot = 0; slot < 4; ++slot)
                                 if (!slotPanel(form, slot)->showsVideo())
                                     return false;
                             return true;
                         },
                         5000),
                     "not every slot shows video");
            QVERIFY(pick(form, id));
            weigh(form, build.module == u"saleweightare" ? u"011200"_s : u"031250"_s);
            f->saveShot(build.module);
            ScreenFixture::click(form, u"bt_tj"_s);
            QCOMPARE(f->dialogs.messages().size(), 0);
            // Each picture is read back from the day's table and decoded, so what is checked is
            // the stored bytes and not the panel on the screen.
            for (int slot = 0; slot < 4; ++slot) {
                db::Query query(&f->connection());
                RunSql(query,
                       u"select "_s + build.pictureColumns[slot] + u" from "_s + f->dayTable()
                           + u" where CZMS='销售' and SJID=?"_s,
                       {id.toInt()}, true);
                QVERIFY(!query.eof());
                const QImage picture = camera::decodeJpeg(query.bytes(build.pictureColumns[slot]));
                QCOMPARE(picture.size(), slotPanel(form, slot)->size());
                // A picture of one flat colour has a variance of 0; the threshold asks for real
                // contrast in the stored frame.
                QVERIFY2(luminanceVariance(picture) > 100, qPrintable(build.pictureColumns[slot]));
            }
            ScreenFixture::click(form, u"bt_qx"_s);
        }
        QCOMPARE(sale(id), (QStringList{u"结算"_s, u"31250"_s, u"11200"_s}));
        QCOMPARE(f->pictureRows(id, u"销售"_s), QList<QStringList>{kAllPictures});
    }
};

// Gives the test a QApplication, which its widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WeighingTest)
#include "WeighingTest.moc"
