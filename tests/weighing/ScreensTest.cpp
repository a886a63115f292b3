// The purchase weighing screens, gross and tare, opened through their real
// ShowMDIForm from the build's program folder and driven by their
// components' names, on both engines; the weighbridge read-out also on the
// sales weighing screens, which share it. The cameras here have no address, so
// the panels show their captions (the live cameras: CamerasTest).

#include "ScreenTest.h"
#include "WeighingFixture.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/modkit/WeighbridgeReading.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;
using Rows = QList<QStringList>;

Q_DECLARE_METATYPE(granary::test::WeighingBuild)

namespace {

const QString kChangedElsewhere = u"该票据已在其他电脑上被修改，请重新选择。"_s;
const QString kNoReading = u"地磅没有数据，不能称重，请检查地磅连接！"_s;
const QString kNotLive = u"------"_s; // the read-out without a current reading

QString noTicketNotice(const WeighingBuild &build)
{
    return build.module == u"buyweighgross"_s ? u"请选择你要称量毛重的收购单号！"_s
                                              : u"请选择你要称量皮重的收购单号！"_s;
}

// Some of the widget's pixels, as painted, are red: the read-out's digits.
bool paintsRed(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() < 80 && colour.blue() < 80)
                return true;
        }
    }
    return false;
}

// No row is shown selected and none is current: nothing looks picked.
bool gridShowsNoPick(QWidget *form)
{
    ui::StringGrid *g = grid(form);
    return !g->selectionModel()->hasSelection() && g->row() == -1;
}

void addBuildRows()
{
    QTest::addColumn<WeighingBuild>("build");
    QTest::newRow("gross") << grossBuild();
    QTest::newRow("tare") << tareBuild();
}

} // namespace

class ScreensTest : public ScreenTestBase<WeighingFixture> {
    Q_OBJECT

private:
    QWidget *open(const WeighingBuild &build, QPointer<QWidget> *page = nullptr)
    {
        return f->open(u"korb"_s, build.module, build.form, page);
    }
    // Picks the ticket, lets the read-out take the host's reading and weighs.
    void weigh(QWidget *form, const QString &id, const QString &reading)
    {
        QVERIFY(pickTicket(form, id));
        f->host->receiveReading(reading);
        QTRY_COMPARE_WITH_TIMEOUT(readOut(form), reading, 2000);
        ScreenFixture::click(form, u"bt_cz"_s);
    }

private Q_SLOTS:
    void cleanup()
    {
        SetReadingCurrentMs(0);
        tearDownFixture();
    }

    void design_data() { addBuildRows(); }
    void design();
    void listsTodaysTicketsOfItsStatus_data() { addBuildRows(); }
    void listsTodaysTicketsOfItsStatus();
    void weighAndSubmit_data() { addBuildRows(); }
    void weighAndSubmit();
    void typingNeedsThePermission_data();
    void typingNeedsThePermission();
    void refreshRereadsAndClears();
    void emptyListPicksAnEmptyTicket();
    void ticketMovedOnElsewhereIsLeftAlone_data();
    void ticketMovedOnElsewhereIsLeftAlone();
    void submitWithoutTicketIsRefused_data();
    void submitWithoutTicketIsRefused();
    void staleReadingIsNeitherShownNorCopied_data();
    void staleReadingIsNeitherShownNorCopied();
    void captureRecreatesADroppedDayTable();
    void weightOutsideItsRangeSendsNothing_data();
    void weightOutsideItsRangeSendsNothing();
};

void ScreensTest::design()
{
    QFETCH(WeighingBuild, build);
    const bool gross = build.module == u"buyweighgross"_s;
    QWidget *form = open(build);
    QVERIFY(form);
    QVERIFY(f->dialogs.messages().isEmpty());
    QCOMPARE(form->windowTitle(), gross ? u"过磅称重"_s : u"过磅称重皮重"_s);
    QCOMPARE(component<QPushButton>(form, u"bt_tj"_s)->text(), gross ? u"提交毛重"_s : u"提交皮重"_s);

    const QStringList headers =
        gross ? QStringList{u""_s,     u"序号"_s, u"收购单号"_s, u"姓名"_s, u"车辆类别"_s, u"车牌号"_s, u"品种"_s,
                            u"单价"_s, u"等级"_s, u"水分"_s,     u"杂质"_s, u"生霉率"_s,   u"出米率"_s, u"ID"_s}
              : QStringList{u""_s,     u"序号"_s, u"收购单号"_s, u"姓名"_s, u"车牌号"_s, u"品种"_s,   u"单价"_s,
                            u"毛重"_s, u"等级"_s, u"水分"_s,     u"杂质"_s, u"生霉率"_s, u"出米率"_s, u"ID"_s};
    const QList<int> widths = gross ? QList<int>{5, 40, 100, 80, 80, 70, 60, 60, 60, 60, 60, 60, 60, 60}
                                    : QList<int>{5, 40, 100, 80, 80, 70, 60, 100, 60, 60, 60, 60, 60, 60};
    ui::StringGrid *g = grid(form);
    QCOMPARE(g->colCount(), 14);
    for (int col = 0; col < 14; ++col) {
        QCOMPARE(g->cell(col, 0), headers[col]);
        QVERIFY(g->colWidth(col) >= widths[col]);
    }
    // A plate, a vehicle model and a ticket number show whole, and so does
    // every header, in the grid's 19-pixel font.
    f->insertTicket(u"1219-005"_s, build.statusListed, today());
    f->execute(u"update b_slinfo set 车牌号='豫A12345', 车辆类别='小型货车'"_s);
    ScreenFixture::click(form, u"bt_sx"_s);
    QCOMPARE(g->cell(gross ? 5 : 4, 1), u"豫A12345"_s);
    for (int col = 1; col < 14; ++col)
        QVERIFY2(columnShowsWhole(g, col), qPrintable(headers[col]));
    f->saveShot(u"weighing-"_s + build.module);

    // The form fills its page; p2 is docked right, p1 holds a 2 x 2 grid
    // of camera panels with 5-pixel gaps.
    QCoreApplication::processEvents();
    auto *p1 = component<QWidget>(form, u"p1"_s);
    auto *p2 = component<QWidget>(form, u"p2"_s);
    QCOMPARE(p2->width(), gross ? form->width() / 2 : 620);
    QCOMPARE(p2->geometry().right(), form->width() - 1);
    QCOMPARE(p1->geometry(), QRect(0, 0, form->width() - p2->width(), form->height()));
    const int w = (p1->width() - 15) / 2;
    const int h = (p1->height() - 15) / 2;
    const QList<QRect> panels = {{5, 5, w, h}, {w + 10, 5, w, h}, {5, h + 10, w, h}, {w + 10, h + 10, w, h}};
    for (int slot = 0; slot < 4; ++slot) {
        camera::CameraPanel *panel = slotPanel(form, slot);
        QCOMPARE(panel->geometry(), panels[slot]);
        QCOMPARE(panel->caption(), u"摄像头通道"_s + QString::number(slot + 1));
        QCOMPARE(panel->font().pixelSize(), slot == 3 ? 19 : 21);
        QVERIFY(panel->font().bold() && panel->font().italic());
        QCOMPARE(panel->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    // No frame has come yet: no weight, greyed; red digits once one comes.
    auto *readOutPanel = component<QLabel>(form, u"p_dbsj"_s);
    QCOMPARE(readOutPanel->text(), kNotLive);
    QVERIFY(!readOutPanel->isEnabled());
    QCOMPARE(readOutPanel->font().pixelSize(), 96);
    QVERIFY(readOutPanel->font().bold());
    QCOMPARE(readOutPanel->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(readOutPanel->geometry(), QRect(88, 26, 505, 135));
    QVERIFY(lineEdit(form, u"et_sgdh"_s)->isReadOnly());
    QVERIFY(!lineEdit(form, u"et_qx"_s)->isVisible());
    const QStringList buttons = {u"bt_sx"_s, u"bt_cz"_s, u"bt_tj"_s, u"bt_qx"_s};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(component<QPushButton>(form, buttons[i])->geometry(), QRect(104 + 128 * i, 234, 100, 35));

    // The close button closes the form and its tab.
    QPointer<QWidget> page;
    QWidget *again = open(build, &page);
    ScreenFixture::click(again, u"bt_qx"_s);
    QVERIFY(!f->host->hasPage(page));
}

void ScreensTest::listsTodaysTicketsOfItsStatus()
{
    QFETCH(WeighingBuild, build);
    const bool gross = build.module == u"buyweighgross"_s;
    const QString first = f->insertTicket(u"1219-001"_s, build.statusListed, today(), u"12000"_s);
    f->insertTicket(u"1219-002"_s, build.statusWritten, today());
    f->insertTicket(u"1218-005"_s, build.statusListed, today(-1)); // issued yesterday
    f->insertTicket(u"1219-003"_s, gross ? status::kTare : status::kIssued, today());
    const QString second = f->insertTicket(u"1219-004"_s, build.statusListed, today(), u"13000"_s);

    QWidget *form = open(build);
    QVERIFY(form);
    QCOMPARE(gridColumn(form, 1), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(gridColumn(form, 2), (QStringList{u"1219-001"_s, u"1219-004"_s}));
    QCOMPARE(gridColumn(form, 13), (QStringList{first, second}));
    // Column 7 shows the unit price in the gross build, the gross weight in the tare build.
    QCOMPARE(gridColumn(form, 7), gross ? (QStringList{u"1.25"_s, u"1.25"_s}) : (QStringList{u"12000"_s, u"13000"_s}));
    QCOMPARE(gridColumn(form, 8), (QStringList{u"一等"_s, u"一等"_s}));
    QCOMPARE(grid(form)->cell(4, 1), gross ? u"三轮车"_s : u"苏A12345"_s);
    // The opening has made today's picture table.
    QVERIFY(f->dayTableExists());
}

void ScreensTest::weighAndSubmit()
{
    QFETCH(WeighingBuild, build);
    const QString other = f->insertTicket(u"1219-001"_s, build.statusListed, today(), u"15000"_s);
    const QString id = f->insertTicket(u"1219-002"_s, build.statusListed, today(), u"15000"_s);
    QWidget *form = open(build);
    QVERIFY(form);
    // A sales ticket with the same ID keeps its own picture row.
    f->execute(u"insert into "_s + f->dayTable() + u" (CZMS,SJID,m1,p1) values ('销售',?,?,?)"_s,
               {id.toInt(), QByteArray("sale-m1"), QByteArray("sale-p1")});

    // Before any weighbridge data there is nothing to copy.
    ScreenFixture::click(form, u"bt_cz"_s);
    QCOMPARE(f->dialogs.texts(), QStringList{kNoReading});
    QCOMPARE(lineEdit(form, u"et_clzl"_s)->text(), QString());
    f->dialogs.clear();

    QVERIFY(pickTicket(form, id));
    QCOMPARE(lineEdit(form, u"et_sgdh"_s)->text(), u"1219-002"_s);
    QCOMPARE(pickedKey(form), id);
    QCOMPARE(f->pictureRows(id), (Rows{{u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}}));
    QVERIFY(pickTicket(form, id)); // a second pick adds no row
    QCOMPARE(f->pictureRows(id).size(), 1);

    weigh(form, id, u"012340"_s);
    QCOMPARE(lineEdit(form, u"et_clzl"_s)->text(), u"012340"_s);
    ScreenFixture::click(form, u"bt_tj"_s);

    QCOMPARE(f->dialogs.texts(), QStringList());
    const bool gross = build.module == u"buyweighgross"_s;
    QCOMPARE(f->ticket(id), gross ? (QStringList{status::kGross, u"12340"_s, u"0"_s})
                                  : (QStringList{status::kTare, u"15000"_s, u"12340"_s}));
    QCOMPARE(f->ticket(other), (QStringList{build.statusListed, u"15000"_s, u"0"_s}));
    QStringList filled(9, u"-"_s);
    for (int slot = 0; slot < 4; ++slot)
        filled[(gross ? 0 : 4) + slot] = build.pictureColumns[slot];
    QCOMPARE(f->pictureRows(id), Rows{filled});
    for (int slot = 0; slot < 4; ++slot) {
        const QImage picture = f->picture(id, build.pictureColumns[slot]);
        QVERIFY2(!picture.isNull(), qPrintable(build.pictureColumns[slot]));
        QCOMPARE(picture.size(), slotPanel(form, slot)->size());
    }
    db::Query sales(&f->connection());
    RunSql(sales, u"select m1,p1,m2 from "_s + f->dayTable() + u" where CZMS='销售'"_s, {}, true);
    QCOMPARE(sales.recordCount(), 1);
    QCOMPARE(sales.bytes(u"m1"_s), QByteArray("sale-m1"));
    QCOMPARE(sales.bytes(u"p1"_s), QByteArray("sale-p1"));
    QVERIFY(sales.isNull(u"m2"_s));

    // The ticket has left the list; the inputs start afresh, and no row
    // looks picked.
    QCOMPARE(gridColumn(form, 13), QStringList{other});
    QCOMPARE(lineEdit(form, u"et_clzl"_s)->text(), QString());
    QCOMPARE(lineEdit(form, u"et_sgdh"_s)->text(), QString());
    QCOMPARE(pickedKey(form), QString());
    QVERIFY(gridShowsNoPick(form));
}

void ScreensTest::typingNeedsThePermission_data()
{
    QTest::addColumn<QString>("permissions"); // null: the operator has no row
    QTest::addColumn<bool>("granted");
    QTest::newRow("with the key") << u"★称量毛重★手录称重★"_s << true;
    QTest::newRow("other keys only") << u"★称量毛重★称量皮重★"_s << false;
    QTest::newRow("no operator row") << QString() << false;
}

void ScreensTest::typingNeedsThePermission()
{
    QFETCH(QString, permissions);
    QFETCH(bool, granted);
    if (permissions.isNull())
        f->execute(u"delete from a_czyh where ID=1"_s);
    else
        f->execute(u"update a_czyh set 权限=? where ID=1"_s, {permissions});
    QWidget *form = open(grossBuild());
    QVERIFY(form);
    // Read once per opening: a change made now counts from the next opening.
    f->execute(u"update a_czyh set 权限=? where ID=1"_s, {granted ? u"★称量毛重★"_s : u"★手录称重★"_s});
    QLineEdit *weight = lineEdit(form, u"et_clzl"_s);
    weight->setFocus();
    // Read-only: no typing, paste, drop, input method or middle-click
    // selection reaches it.
    QCOMPARE(weight->isReadOnly(), !granted);

    typeText(weight, u"12a吨"_s);
    QCOMPARE(weight->text(), granted ? u"12a吨"_s : QString());
    QCOMPARE(weight->testAttribute(Qt::WA_InputMethodEnabled), granted);
    weight->clear();

    // The weigh button fills the field in any case.
    f->host->receiveReading(u"004560"_s);
    QTRY_COMPARE_WITH_TIMEOUT(readOut(form), u"004560"_s, 2000);
    ScreenFixture::click(form, u"bt_cz"_s);
    QCOMPARE(weight->text(), u"004560"_s);

    // Deleting and pasting are typing too.
    weight->end(false);
    QTest::keyClick(weight, Qt::Key_Backspace);
    weight->home(false);
    QTest::keyClick(weight, Qt::Key_Delete);
    QApplication::clipboard()->setText(u"9"_s);
    QTest::keySequence(weight, QKeySequence::Paste);
    QCOMPARE(weight->text(), granted ? u"90456"_s : u"004560"_s);

    // Tab is no typing: it moves on to the next control in any case.
    weight->setFocus();
    QTest::keyClick(weight, Qt::Key_Tab);
    QVERIFY(weight->window()->focusWidget() != weight);
    QTest::keyClick(weight->window()->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(weight->window()->focusWidget(), weight);
    QCOMPARE(weight->text(), granted ? u"90456"_s : u"004560"_s);
}

void ScreensTest::refreshRereadsAndClears()
{
    const QString id = f->insertTicket(u"1219-001"_s, status::kIssued, today());
    QWidget *form = open(grossBuild());
    QVERIFY(form);
    weigh(form, id, u"001000"_s);
    const QString later = f->insertTicket(u"1219-002"_s, status::kIssued, today());
    QCOMPARE(gridColumn(form, 13), QStringList{id});

    ScreenFixture::click(form, u"bt_sx"_s);
    QCOMPARE(gridColumn(form, 13), (QStringList{id, later}));
    QCOMPARE(lineEdit(form, u"et_clzl"_s)->text(), QString());
    QCOMPARE(lineEdit(form, u"et_sgdh"_s)->text(), QString());
    QCOMPARE(pickedKey(form), QString());
    QVERIFY(gridShowsNoPick(form));
    QCOMPARE(f->ticket(id), (QStringList{status::kIssued, u"0"_s, u"0"_s}));
}

void ScreensTest::emptyListPicksAnEmptyTicket()
{
    f->insertTicket(u"1218-001"_s, status::kIssued, today(-1)); // yesterday's: not offered
    QWidget *form = open(grossBuild());
    QVERIFY(form);
    QCOMPARE(grid(form)->rowCount(), 2);
    QCOMPARE(gridColumn(form, 2), QStringList{QString()});

    QVERIFY(pickTicket(form, QString()));
    QCOMPARE(f->dialogs.texts(), QStringList());
    QCOMPARE(lineEdit(form, u"et_sgdh"_s)->text(), QString());
    QCOMPARE(pickedKey(form), QString());
    // The empty key is the SJID 0 of no ticket, as in the submit without a pick.
    QCOMPARE(f->pictureRows(u"0"_s).size(), 1);
    QVERIFY(pickTicket(form, QString()));
    QCOMPARE(f->select(u"select count(*) from "_s + f->dayTable()), Rows{{u"1"_s}});
}

void ScreensTest::ticketMovedOnElsewhereIsLeftAlone_data()
{
    QTest::addColumn<WeighingBuild>("build");
    QTest::addColumn<QString>("elsewhere"); // what another PC did after this list was read
    QTest::newRow("gross, weighed gross elsewhere")
        << grossBuild() << u"update b_slinfo set 状态='称毛重',毛重=9000 where ID=?"_s;
    QTest::newRow("gross, weighed tare elsewhere")
        << grossBuild() << u"update b_slinfo set 状态='称皮重',毛重=9000,皮重=3000 where ID=?"_s;
    QTest::newRow("gross, deleted elsewhere") << grossBuild() << u"delete from b_slinfo where ID=?"_s;
    QTest::newRow("tare, weighed tare elsewhere")
        << tareBuild() << u"update b_slinfo set 状态='称皮重',毛重=9000,皮重=3000 where ID=?"_s;
    QTest::newRow("tare, gross revoked elsewhere")
        << tareBuild() << u"update b_slinfo set 状态='发号',毛重=0 where ID=?"_s;
}

void ScreensTest::ticketMovedOnElsewhereIsLeftAlone()
{
    QFETCH(WeighingBuild, build);
    QFETCH(QString, elsewhere);
    const QString id = f->insertTicket(u"1219-001"_s, build.statusListed, today(), u"9000"_s);
    const QString waiting = f->insertTicket(u"1219-002"_s, build.statusListed, today(), u"9500"_s);
    QWidget *form = open(build);
    QVERIFY(form);
    weigh(form, id, u"012340"_s);
    f->execute(elsewhere, {id.toInt()});
    const QStringList before = f->ticket(id);

    ScreenFixture::click(form, u"bt_tj"_s);

    QCOMPARE(f->dialogs.texts(), QStringList{kChangedElsewhere});
    QCOMPARE(f->ticket(id), before);
    QCOMPARE(f->pictureRows(id), (Rows{{u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}}));
    QCOMPARE(f->select(u"select count(*) from "_s + f->dayTable()), Rows{{u"1"_s}});
    QCOMPARE(gridColumn(form, 13), QStringList{waiting});
    QCOMPARE(pickedKey(form), QString());
    QCOMPARE(lineEdit(form, u"et_sgdh"_s)->text(), QString());
    QCOMPARE(f->ticket(waiting).constFirst(), build.statusListed);
}

void ScreensTest::submitWithoutTicketIsRefused_data()
{
    QTest::addColumn<WeighingBuild>("build");
    QTest::addColumn<QString>("weight"); // typed (the seed operator may type)
    for (const WeighingBuild &build : {grossBuild(), tareBuild()}) {
        const QByteArray name = build.module.toUtf8();
        QTest::addRow("%s, a reading", name.constData()) << build << u"001000"_s;
        QTest::addRow("%s, nothing", name.constData()) << build << QString();
    }
}

// Also after a submit or a refresh, when the grid still holds rows but the
// pick is gone.
void ScreensTest::submitWithoutTicketIsRefused()
{
    QFETCH(WeighingBuild, build);
    QFETCH(QString, weight);
    const QString id = f->insertTicket(u"1219-001"_s, build.statusListed, today(), u"9000"_s);
    QWidget *form = open(build);
    QVERIFY(form);
    QVERIFY(pickTicket(form, id));
    ScreenFixture::click(form, u"bt_sx"_s);
    typeText(lineEdit(form, u"et_clzl"_s), weight);
    const QStringList before = f->ticket(id);

    ScreenFixture::click(form, u"bt_tj"_s);

    QCOMPARE(f->dialogs.texts(), QStringList{noTicketNotice(build)});
    QCOMPARE(f->ticket(id), before);
    QCOMPARE(gridColumn(form, 13), QStringList{id});
    QCOMPARE(lineEdit(form, u"et_clzl"_s)->text(), weight);
    // No pictures: the ticket keeps its empty row, and no row of no ticket.
    QCOMPARE(f->pictureRows(id), (Rows{{u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}}));
    QCOMPARE(f->pictureRows(u"0"_s), Rows());
}

void ScreensTest::staleReadingIsNeitherShownNorCopied_data()
{
    // Every weighing screen, purchase and sales, has this read-out.
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("formName");
    QTest::newRow("purchase gross") << u"korb"_s << u"buyweighgross"_s << u"fm_buyweigh"_s;
    QTest::newRow("purchase tare") << u"korb"_s << u"buyweightare"_s << u"fm_buyweightare"_s;
    QTest::newRow("sales gross") << u"xsgl"_s << u"saleweighgross"_s << u"fm_saleweighgross"_s;
    QTest::newRow("sales tare") << u"xsgl"_s << u"saleweightare"_s << u"fm_saleweightare"_s;
}

// While the weighbridge sends nothing the read-out shows no weight, greyed,
// and the weigh button copies nothing; the next frame brings both back.
void ScreensTest::staleReadingIsNeitherShownNorCopied()
{
    QFETCH(QString, group);
    QFETCH(QString, module);
    QFETCH(QString, formName);
    QWidget *form = f->open(group, module, formName);
    QVERIFY(form);
    auto *panel = component<QLabel>(form, u"p_dbsj"_s);
    QLineEdit *weight = lineEdit(form, u"et_clzl"_s);
    const auto showsLive = [&](const QString &reading) { return readOut(form) == reading && panel->isEnabled(); };
    const auto showsNotLive = [&] { return readOut(form) == kNotLive && !panel->isEnabled(); };
    // Before the first frame there is no live weight either.
    QVERIFY(showsNotLive());

    f->host->receiveReading(u"008000"_s);
    QTRY_VERIFY_WITH_TIMEOUT(showsLive(u"008000"_s), 2000);
    ScreenFixture::click(form, u"bt_cz"_s);
    QCOMPARE(weight->text(), u"008000"_s);
    weight->clear();

    // The indicator stops sending: past the stale time its last value is no
    // weight any more, though the host's edit still holds it.
    SetReadingCurrentMs(1);
    QTRY_VERIFY_WITH_TIMEOUT(showsNotLive(), 2000);
    QCOMPARE(f->host->weightEdit()->text(), u"008000"_s);
    QVERIFY(!paintsRed(panel));
    ScreenFixture::click(form, u"bt_cz"_s);
    QCOMPARE(f->dialogs.texts(), QStringList{kNoReading});
    QCOMPARE(weight->text(), QString());

    // It sends again: the read-out follows by itself, red as before.
    SetReadingCurrentMs(0);
    f->host->receiveReading(u"008100"_s);
    QTRY_VERIFY_WITH_TIMEOUT(showsLive(u"008100"_s), 2000);
    QVERIFY(paintsRed(panel));
    ScreenFixture::click(form, u"bt_cz"_s);
    QCOMPARE(weight->text(), u"008100"_s);

    // A weigh in the moment between a frame and the read-out's next refresh
    // copies the new reading, never the dashes.
    SetReadingCurrentMs(1);
    QTRY_VERIFY_WITH_TIMEOUT(showsNotLive(), 2000);
    SetReadingCurrentMs(0);
    f->host->receiveReading(u"008200"_s);
    ScreenFixture::click(form, u"bt_cz"_s);
    QCOMPARE(weight->text(), u"008200"_s);
    QVERIFY(showsLive(u"008200"_s));
    QCOMPARE(f->dialogs.texts().size(), 1);
}

void ScreensTest::captureRecreatesADroppedDayTable()
{
    const QString id = f->insertTicket(u"1219-001"_s, status::kIssued, today());
    QWidget *form = open(grossBuild());
    QVERIFY(form);
    weigh(form, id, u"012340"_s);
    // The day changed, or the table went, while the screen stayed open.
    f->execute(u"drop table "_s + f->dayTable());

    ScreenFixture::click(form, u"bt_tj"_s);
    QCOMPARE(f->dialogs.texts(), QStringList());
    QCOMPARE(f->ticket(id), (QStringList{status::kGross, u"12340"_s, u"0"_s}));
    QCOMPARE(f->pictureRows(id), (Rows{{u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}}));
}

void ScreensTest::weightOutsideItsRangeSendsNothing_data()
{
    QTest::addColumn<WeighingBuild>("build");
    QTest::addColumn<QString>("weight"); // typed (the seed operator may type)
    QTest::addColumn<QString>("notice");
    const QString noNumber = u"“称量重量”必须是数字，请重新输入！"_s;
    const QString outOfRange = u"“称量重量”超出范围，必须在 0 到 100000 之间，请重新输入！"_s;
    for (const WeighingBuild &build : {grossBuild(), tareBuild()}) {
        for (const QString &weight : {u"12吨"_s, u"7,5t"_s, u"abc"_s, u"1e3"_s, QString()})
            QTest::addRow("%s, \"%s\"", qPrintable(build.module), qPrintable(weight)) << build << weight << noNumber;
        // Beyond a weighbridge, or below nothing.
        for (const QString &weight : {u"100000.5"_s, u"99999999999999999999999999"_s, u"-20"_s})
            QTest::addRow("%s, \"%s\"", qPrintable(build.module), qPrintable(weight)) << build << weight << outOfRange;
    }
}

void ScreensTest::weightOutsideItsRangeSendsNothing()
{
    QFETCH(WeighingBuild, build);
    QFETCH(QString, weight);
    QFETCH(QString, notice);
    const QString id = f->insertTicket(u"1219-001"_s, build.statusListed, today(), u"9000"_s);
    QWidget *form = open(build);
    QVERIFY(form);
    QVERIFY(pickTicket(form, id));
    QLineEdit *typed = lineEdit(form, u"et_clzl"_s);
    typeText(typed, weight);
    const QStringList before = f->ticket(id);

    ScreenFixture::click(form, u"bt_tj"_s);
    QCOMPARE(f->dialogs.texts(), QStringList{notice});
    QCOMPARE(f->ticket(id), before);
    QCOMPARE(f->pictureRows(id), (Rows{{u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}}));
    // The list stays as it was, and so do the inputs.
    QCOMPARE(gridColumn(form, 13), QStringList{id});
    QCOMPARE(typed->text(), weight);
    QCOMPARE(pickedKey(form), id);

    // Corrected, it goes through.
    typed->clear();
    typeText(typed, u" 7500 "_s);
    ScreenFixture::click(form, u"bt_tj"_s);
    QCOMPARE(f->dialogs.texts().size(), 1);
    QCOMPARE(f->ticket(id).constFirst(), build.statusWritten);
}

QTEST_MAIN(ScreensTest)
#include "ScreensTest.moc"
