// The pay desk opened through its real ShowMDIForm on both engines: the
// payable list computed by the database, the proposal of each settlement
// method, the amount in words, paying (and what is refused), a ticket changed
// on another PC, the pay-desk picture, the camera and the printed voucher.

#include "MjpegTestServer.h"
#include "PdfPages.h"
#include "ScreenFixture.h"
#include "ScreenTest.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"
#include "granary/camera/Jpeg.h"
#include "granary/db/Dialect.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/platform/IniFile.h"
#include "granary/ui/StringGrid.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QStyle>

#include <cups/cups.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace granary;
using namespace granary::test;

namespace {

const QString kNothingSelected = u"请选择你需要付款的记录！"_s;
const QString kChangedElsewhere = u"该票据已在其他电脑上被修改，请重新选择。"_s;
const QString kAmountNotANumber = u"“实付款”必须是数字，请重新输入！"_s;
const QString kAmountHasNoWords = u"实付款无法写成金额大写：金额须为整数元，最多21474836元，请重新输入！"_s;
const QString kWordsOfAnotherAmount = u"金额大写与实付款不一致，请重新输入实付款！"_s;
const QString kAmountOutOfRange = u"“实付款”超出范围，必须在 -21474836 到 21474836 之间，请重新输入！"_s;
const QByteArray kUser = "pay";
const QByteArray kPassword = "desk-5";

// clang-format off
const QStringList kHeaders = {u""_s,     u"序号"_s, u"收购单号"_s, u"姓名"_s, u"身份证"_s, u"电话"_s,  u"车辆类别"_s,
                              u"车牌号"_s, u"品种"_s, u"等级"_s,   u"水分"_s, u"杂质"_s,  u"生霉率"_s, u"出米率"_s,
                              u"单价"_s,  u"毛重"_s, u"皮重"_s,   u"净重"_s, u"应付金额"_s, u"日期"_s, u"ID"_s};

QString today() { return QDate::currentDate().toString(u"yyyy-MM-dd"_s); }

ui::StringGrid *grid(QWidget *form) { return component<ui::StringGrid>(form, u"g"_s); }
QString labelText(QWidget *form, const QString &name) { return component<QLabel>(form, name)->text(); }
QLineEdit *edit(QWidget *form, const QString &name) { return component<QLineEdit>(form, name); }
QString picked(QWidget *form) { return edit(form, u"et_sfk"_s)->property("Hint").toString(); }

QStringList gridColumn(QWidget *form, int col) { return granary::test::gridColumn(grid(form), col); }
// clang-format on

bool pickTicket(QWidget *form, const QString &id)
{
    ui::StringGrid *g = grid(form);
    for (int row = 1; row < g->rowCount(); ++row) {
        if (g->cell(20, row) == id) {
            const QRect cell = g->visualRect(g->model()->index(row - 1, 3));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            return true;
        }
    }
    return false;
}

// Where a label draws its text: the text's advance and line height, aligned
// in the label as the label aligns it; in the coordinates of its parent.
QRect textRect(const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    const QSize size(metrics.horizontalAdvance(label->text()), metrics.height());
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, label->contentsRect())
        .translated(label->pos());
}

double luminanceVariance(const QImage &image)
{
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const double v = qGray(image.pixel(x, y));
            sum += v;
            squares += v * v;
            ++n;
        }
    }
    return n ? squares / n - (sum / n) * (sum / n) : 0;
}

// A stored ticket with values beyond what the screens take in: its weights
// and price, the price as the list shows it and the payable proposed.
struct HugeStored {
    QString gross;
    QString tare;
    QString price;
    QString shownPrice;
    QString payable;
};

// An amount in the pay edit, typed key by key or set whole, with the words
// the screen shows for it, the refusal of paying and printing (empty: paid
// and printed) and the refusal of paying alone, which checks the amount's
// range and number form before its words.
struct AmountCase {
    bool typed;
    QString amount;
    QString words;
    QString refusal;
    QString payRefusal;
};

} // namespace

Q_DECLARE_METATYPE(HugeStored)
Q_DECLARE_METATYPE(AmountCase)

class PaySettleTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    QWidget *open() { return f->open(u"korb"_s, u"paysettle"_s, u"fm_paysettle"_s); }

    void writePayDeskCamera(const QString &address, const QString &port)
    {
        IniFile ini(f->programFolder.settingsFilePath());
        ini.writeString(u"TDE"_s, u"IP"_s, address);
        ini.writeString(u"TDE"_s, u"US"_s, QString::fromUtf8(kUser));
        ini.writeString(u"TDE"_s, u"PW"_s, ProtectIniValue(QString::fromUtf8(kPassword)));
        ini.writeString(u"TDE"_s, u"DK"_s, port);
    }

    // A ticket as the weighing screens leave it; its ID.
    QString insertTicket(const QString &number, const QString &status, const QString &gross, const QString &tare,
                         const QString &price, const QString &date = today())
    {
        f->execute(
            u"insert into b_slinfo (收购单号,姓名,电话,身份证,车辆类别,车牌号,品种,等级,水分,杂质,生霉率,出米率,"
            u"单价,日期,状态,毛重,皮重,净重,应付金额,实付金额) values (?,'王五','13800000000','110101199001011234',"
            u"'四轮车','豫A12345','小麦','一等','13','1','2','70',?,?,?,?,?,0,0,0)"_s,
            {number, price, date, status, gross, tare});
        return f->select(u"select max(ID) from b_slinfo"_s).constFirst().constFirst();
    }

    // A ticket whose payable amount (net weight × price × 2) is the amount.
    QString insertPayable(const QString &number, const QString &amount)
    {
        const bool negative = amount.startsWith(u'-');
        return insertTicket(number, status::kTare, negative ? u"0"_s : amount, negative ? amount.mid(1) : u"0"_s,
                            u"0.5"_s);
    }

    QStringList ticket(const QString &id)
    {
        return f->select(u"select 状态,实付金额 from b_slinfo where ID=?"_s, {id.toInt()}).value(0);
    }
    QList<QStringList> records()
    {
        return f->select(u"select 付款金额,付款人,付款日期,销账,备注,FKID from b_fkinfo order by ID"_s);
    }
    QString dayTable() const { return db::dialect::quoteName(DayPictureTableName()); }
    bool dayTableExists()
    {
        return !f->select(db::dialect::tableExistsSql(f->database.engine()), {DayPictureTableName()}).isEmpty();
    }
    QImage payDeskPicture(const QString &id)
    {
        db::Query query(&f->connection());
        RunSql(query, u"select fk from "_s + dayTable() + u" where CZMS='收购' and SJID=?"_s, {id.toInt()}, true);
        return query.eof() ? QImage() : camera::decodeJpeg(query.bytes(u"fk"_s));
    }
    void setSettlementMethod(const QVariant &method)
    {
        if (method.isNull())
            f->execute(u"delete from a_zcxx where 项目='结算方式'"_s);
        else
            f->execute(u"update a_zcxx set 内容=? where 项目='结算方式'"_s, {method});
    }
    // Pays what the voucher shows, answering the confirmation.
    void pay(QWidget *form, int answer = ui::kIdYes) { f->answerAndClick(form, u"bt_fk"_s, answer); }
    QStringList voucherTexts(QWidget *form)
    {
        QStringList texts;
        for (const QString &name : {u"l_pz1"_s, u"l_xm"_s, u"l_rq"_s, u"l_dh"_s, u"l_sfz"_s, u"l_pm"_s, u"l_dja"_s,
                                    u"l_mz"_s, u"l_pz2"_s, u"l_jz"_s, u"l_yfk"_s, u"l_jedx"_s})
            texts << labelText(form, name);
        return texts << edit(form, u"et_sfk"_s)->text() << picked(form) << edit(form, u"et_bz"_s)->text();
    }

private Q_SLOTS:
    void initTestCase() { camera::setConnectTimeout(500ms); }
    void init()
    {
        setUpFixture();
        // A pay-desk section without an address: the login succeeds and no
        // camera is contacted, so the panel shows its caption.
        writePayDeskCamera(QString(), u"0"_s);
    }

    void listsTareWeighedTicketsComputedByTheDatabase()
    {
        const QString payable = insertTicket(u"1219-001"_s, status::kTare, u"1500"_s, u"1006.2"_s, u"1.25"_s);
        insertTicket(u"1219-002"_s, status::kGross, u"1500"_s, u"0"_s, u"1.25"_s);
        insertTicket(u"1219-003"_s, status::kPaid, u"1500"_s, u"1000"_s, u"1.25"_s);
        insertTicket(u"1219-004"_s, status::kWrittenOff, u"1500"_s, u"1000"_s, u"1.25"_s);
        const QString older =
            insertTicket(u"1101-001"_s, status::kTare, u"800"_s, u"1000"_s, u"1.3"_s, u"2026-11-01"_s);

        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"付款结账"_s);
        QCOMPARE(f->dialogs.texts(), QStringList());
        QCOMPARE(grid(form)->colCount(), 21);
        QStringList headers;
        for (int col = 0; col < 21; ++col)
            headers << grid(form)->cell(col, 0);
        QCOMPARE(headers, kHeaders);
        QVERIFY(grid(form)->colWidth(4) >= 120);
        QCOMPARE(gridColumn(form, 20), (QStringList{payable, older}));
        QCOMPARE(gridColumn(form, 1), (QStringList{u"1"_s, u"2"_s}));
        QCOMPARE(gridColumn(form, 17), (QStringList{u"493.8"_s, u"-200"_s}));
        QCOMPARE(gridColumn(form, 18), (QStringList{u"1234.5"_s, u"-520"_s}));
        QCOMPARE(labelText(form, u"l_jbr"_s), u"admin"_s);
        QVERIFY(component<camera::CameraPanel>(form, u"p_e"_s));

        // A price changed since the weighing is taken up at the refresh.
        f->execute(u"update b_slinfo set 单价=1.333 where ID=?"_s, {payable.toInt()});
        QVERIFY(pickTicket(form, payable));
        ScreenFixture::click(form, u"bt_sx"_s);
        QCOMPARE(gridColumn(form, 18).value(0), u"1316.47"_s);
        QCOMPARE(f->select(u"select 净重,应付金额 from b_slinfo where ID=?"_s, {payable.toInt()}).value(0),
                 (QStringList{u"493.8"_s, u"1316.47"_s}));
        // The refresh keeps the voucher and the selection.
        QCOMPARE(picked(form), payable);
        QCOMPARE(labelText(form, u"l_yfk"_s), u"1234.5"_s);
        QCOMPARE(edit(form, u"et_sfk"_s)->text(), u"1235"_s);
    }

    // Long values at the sizes a maximised host gives the screen: no amount,
    // weight, price, date, key, identity or telephone number is cut, and the
    // seller's name neither while the grid has room.
    void longValuesShowWhole_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addRow("1920x1000") << QSize(1920, 1000);
        QTest::addRow("1366x700") << QSize(1366, 700);
    }

    void longValuesShowWhole()
    {
        QFETCH(QSize, window);
        f->host->window()->resize(window);
        insertTicket(u"1219-001"_s, status::kTare, u"1500"_s, u"1006.2"_s, u"1.25"_s);
        const QString id = insertTicket(u"1219-002"_s, status::kTare, u"36000.55"_s, u"12000.25"_s, u"0.6125"_s);
        f->execute(u"update b_slinfo set 姓名='欧阳慕容诸葛司马',身份证='51010219900101123X',电话='13800138000' "
                   u"where ID=?"_s,
                   {id.toInt()});

        QWidget *form = open();
        QVERIFY(form);
        QCoreApplication::processEvents();
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->cell(18, 2), u"29400.37"_s);
        QCOMPARE(columnsCut(g, {1, 2, 4, 5, 14, 15, 16, 17, 18, 19, 20}), QStringList());
        if (hasRoomLeft(g))
            QCOMPARE(columnsCut(g, {3}), QStringList());
        const QList<int> widths{5, 60, 90, 80, 120, 100, 70, 70, 60, 60, 60, 60, 70, 70, 60, 70, 70, 70, 80, 100, 60};
        for (int col = 0; col < widths.size(); ++col)
            QVERIFY(g->colWidth(col) >= widths.at(col));
        f->saveShot(u"paysettle-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    void proposesBySettlementMethod_data()
    {
        QTest::addColumn<QVariant>("method");
        QTest::addColumn<QString>("payable");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("words");
        const QVariant drop(u"去尾法"_s), round(u"四舍五入法"_s);
        QTest::newRow("drop 1234.99") << drop << u"1234.99"_s << u"1234"_s << u"壹仟贰佰叁拾肆元整"_s;
        QTest::newRow("drop 1234.00") << drop << u"1234"_s << u"1234"_s << u"壹仟贰佰叁拾肆元整"_s;
        QTest::newRow("drop -35.40") << drop << u"-35.4"_s << u"-36"_s << u"负叁拾陆元整"_s;
        QTest::newRow("round 1234.50") << round << u"1234.5"_s << u"1235"_s << u"壹仟贰佰叁拾伍元整"_s;
        QTest::newRow("round 1234.49") << round << u"1234.49"_s << u"1234"_s << u"壹仟贰佰叁拾肆元整"_s;
        QTest::newRow("round 0.5") << round << u"0.5"_s << u"1"_s << u"壹元整"_s;
        QTest::newRow("round 2.5") << round << u"2.5"_s << u"3"_s << u"叁元整"_s;
        QTest::newRow("round -35.40") << round << u"-35.4"_s << u"-35"_s << u"负叁拾伍元整"_s;
        QTest::newRow("round -35.5") << round << u"-35.5"_s << u"-36"_s << u"负叁拾陆元整"_s;
        QTest::newRow("empty method") << QVariant(u""_s) << u"1234.5"_s << u"1235"_s << u"壹仟贰佰叁拾伍元整"_s;
        QTest::newRow("missing method") << QVariant() << u"1234.5"_s << u"1235"_s << u"壹仟贰佰叁拾伍元整"_s;
        QTest::newRow("drop with a blank")
            << QVariant(u"去尾法 "_s) << u"1234.5"_s << u"1235"_s << u"壹仟贰佰叁拾伍元整"_s;
    }
    void proposesBySettlementMethod()
    {
        QFETCH(QVariant, method);
        QFETCH(QString, payable);
        QFETCH(QString, proposal);
        QFETCH(QString, words);
        setSettlementMethod(method);
        const QString id = insertPayable(u"1219-001"_s, payable);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        QCOMPARE(edit(form, u"et_sfk"_s)->text(), proposal);
        QCOMPARE(labelText(form, u"l_jedx"_s), words);
        QCOMPARE(picked(form), id);
        QCOMPARE(labelText(form, u"l_yfk"_s), payable);
        QCOMPARE(labelText(form, u"l_pz1"_s), u"1219-001"_s);
        QCOMPARE(labelText(form, u"l_rq"_s), today());
        QCOMPARE(f->dialogs.texts(), QStringList());
    }

    // The words follow every keystroke; only digits go in as typed; an
    // emptied edit keeps the last words; an amount past the limit keeps them
    // too and shows the conversion error.
    void wordsFollowTyping()
    {
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        QLineEdit *et_sfk = edit(form, u"et_sfk"_s);
        et_sfk->clear();
        QStringList seen;
        for (const char key : {'1', '0', 'x', '-', '.', '0', '0', '1'}) {
            QTest::keyClick(et_sfk, key);
            seen << labelText(form, u"l_jedx"_s);
        }
        QCOMPARE(et_sfk->text(), u"10001"_s);
        QCOMPARE(seen, (QStringList{u"壹元整"_s, u"壹拾元整"_s, u"壹拾元整"_s, u"壹拾元整"_s, u"壹拾元整"_s,
                                    u"壹佰元整"_s, u"壹仟元整"_s, u"壹万零壹元整"_s}));
        et_sfk->selectAll();
        QTest::keyClick(et_sfk, Qt::Key_Backspace);
        QCOMPARE(et_sfk->text(), QString());
        QCOMPARE(labelText(form, u"l_jedx"_s), u"壹万零壹元整"_s);

        f->dialogs.clear();
        retype(form, u"et_sfk"_s, u"21474837"_s);
        QCOMPARE(labelText(form, u"l_jedx"_s), QString());
        QCOMPARE(f->dialogs.errors(), QStringList{u"'21474837' 不是有效的整数值"_s});
    }

    // Nothing is paid or printed whose words name another amount than the
    // one on the voucher: an amount the words cannot reach (beyond them, or
    // with fen) clears them, and an emptied amount keeps the words before.
    void payAndPrintWaitForAmountAndWords_data()
    {
        QTest::addColumn<AmountCase>("row");
        QTest::addRow("largest typed") << AmountCase{true, u"21474836"_s, u"贰仟壹佰肆拾柒万肆仟捌佰叁拾陆元整"_s,
                                                     QString(), QString()};
        QTest::addRow("largest negative")
            << AmountCase{false, u"-21474836"_s, u"负贰仟壹佰肆拾柒万肆仟捌佰叁拾陆元整"_s, QString(), QString()};
        QTest::addRow("one above typed") << AmountCase{true, u"21474837"_s, QString(), kAmountHasNoWords,
                                                       kAmountOutOfRange};
        QTest::addRow("nine digits typed")
            << AmountCase{true, u"214748367"_s, QString(), kAmountHasNoWords, kAmountOutOfRange};
        QTest::addRow("negative one above")
            << AmountCase{false, u"-21474837"_s, QString(), kAmountHasNoWords, kAmountOutOfRange};
        QTest::addRow("with fen") << AmountCase{false, u"1234.5"_s, QString(), kAmountHasNoWords, kAmountHasNoWords};
        QTest::addRow("emptied") << AmountCase{true, QString(), u"壹仟贰佰叁拾伍元整"_s, kWordsOfAnotherAmount,
                                               kAmountNotANumber};
    }
    void payAndPrintWaitForAmountAndWords()
    {
        QFETCH(AmountCase, row);
        const bool typed = row.typed;
        const QString &amount = row.amount;
        const QString &words = row.words;
        const QString &refusal = row.refusal;
        const QString &payRefusal = row.payRefusal;
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        if (typed)
            retype(form, u"et_sfk"_s, amount);
        else
            edit(form, u"et_sfk"_s)->setText(amount);
        QCOMPARE(labelText(form, u"l_jedx"_s), words);

        cupsSetServer("/nonexistent/granary-no-print-system.sock");
        f->dialogs.clear();
        ScreenFixture::click(form, u"bt_dy"_s);
        cupsSetServer(nullptr);
        QCOMPARE(f->dialogs.texts(), QStringList{refusal.isEmpty() ? u"没有可用的打印机"_s : refusal});

        pay(form);
        if (refusal.isEmpty()) {
            QCOMPARE(f->dialogs.texts(), QStringList{u"实付金额为"_s + amount + u"元，确定现在付款结账？"_s});
            QCOMPARE(ticket(id), (QStringList{status::kPaid, amount}));
            return;
        }
        QCOMPARE(f->dialogs.texts(), QStringList{payRefusal});
        QCOMPARE(ticket(id), (QStringList{status::kTare, u"0"_s}));
        QVERIFY(records().isEmpty());
        QCOMPARE(picked(form), id);
    }

    // The amount edit shows the widest amount that paying takes whole: its
    // text stands in the same place with the cursor at its start or its end.
    void amountEditShowsTheWidestAmount_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("whole");
        QTest::newRow("widest negative") << u"-21474836"_s << true;
        QTest::newRow("widest") << u"21474836"_s << true;
        QTest::newRow("far beyond the words") << u"123456789012345678"_s << false;
    }
    void amountEditShowsTheWidestAmount()
    {
        QFETCH(QString, amount);
        QFETCH(bool, whole);
        QWidget *form = open();
        QLineEdit *et_sfk = edit(form, u"et_sfk"_s);
        et_sfk->setText(amount);
        et_sfk->clearFocus();
        et_sfk->setCursorPosition(0);
        const QImage atStart = et_sfk->grab().toImage();
        et_sfk->setCursorPosition(int(amount.size()));
        QCOMPARE(et_sfk->grab().toImage() == atStart, whole);
    }

    // The on-screen voucher in the fonts it is drawn with, filled with the
    // longest amount in words: every text lies whole in its label, inside the
    // frame and two pixels clear of every line; the edits clear them too.
    void voucherTextsStandClearOfTheLines()
    {
        const QString id = insertTicket(u"1219-001"_s, status::kTare, u"49980"_s, u"15020"_s, u"1.234"_s);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        edit(form, u"et_sfk"_s)->setText(u"-21474836"_s);
        retype(form, u"et_bz"_s, u"现金付清"_s);
        f->saveShot(u"paysettle-voucher"_s);
        auto *p_f = component<QFrame>(form, u"p_f"_s);
        QVERIFY(p_f && p_f->isVisible());

        // The lines alone: the panel drawn without its children.
        QImage lines(p_f->size(), QImage::Format_RGB32);
        lines.fill(Qt::white);
        p_f->render(&lines, {}, {}, QWidget::DrawWindowBackground);
        const auto darkIn = [&](const QRect &area) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (!lines.rect().contains(x, y) || qGray(lines.pixel(x, y)) < 160)
                        return QPoint(x, y);
                }
            }
            return QPoint(-1, -1);
        };
        // The frame: the box round every line, off the panel's own edge.
        QRect frame;
        for (int y = 4; y < lines.height() - 4; ++y) {
            for (int x = 4; x < lines.width() - 4; ++x) {
                if (qGray(lines.pixel(x, y)) < 160)
                    frame |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(frame.width() > 600 && frame.height() > 250);

        int texts = 0;
        for (const QLabel *label : p_f->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            if (label->text().isEmpty())
                continue;
            ++texts;
            const QRect text = textRect(label);
            const QRect clear = text.adjusted(-2, -2, 2, 2);
            const QString where = u"%1 at %2,%3 %4×%5"_s.arg(label->text())
                                      .arg(text.x())
                                      .arg(text.y())
                                      .arg(text.width())
                                      .arg(text.height());
            QVERIFY2(label->geometry().contains(text), qPrintable(where + u" cut by its label"_s));
            QVERIFY2(frame.adjusted(1, 1, -1, -1).contains(clear), qPrintable(where + u" touches the frame"_s));
            const QPoint line = darkIn(clear);
            QVERIFY2(line.x() < 0, qPrintable(where + u" touches the line at %1,%2"_s.arg(line.x()).arg(line.y())));
        }
        QCOMPARE(texts, 1 + 26 + 20); // the title, the captions, the labels filled
        for (const QString &name : {u"et_sfk"_s, u"et_bz"_s}) {
            const QRect place = edit(form, name)->geometry().adjusted(-1, -1, 1, 1);
            QVERIFY2(darkIn(place).x() < 0, qPrintable(name));
        }
    }

    void payingNeedsATicketAndAYes()
    {
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        QWidget *form = open();
        ScreenFixture::click(form, u"bt_fk"_s);
        QCOMPARE(f->dialogs.texts(), QStringList{kNothingSelected});

        QVERIFY(pickTicket(form, id));
        pay(form, ui::kIdNo);
        QCOMPARE(f->dialogs.texts(), QStringList{u"实付金额为1235元，确定现在付款结账？"_s});
        QCOMPARE(ticket(id), (QStringList{status::kTare, u"0"_s}));
        QVERIFY(records().isEmpty());
        QVERIFY(!dayTableExists());
        QCOMPARE(picked(form), id);
    }

    // On a day without a picture table: the payment creates it.
    void paymentStoresTicketRecordAndPicture()
    {
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        const QString other = insertPayable(u"1219-002"_s, u"80"_s);
        QWidget *form = open();
        QVERIFY(!dayTableExists());
        retype(form, u"et_bz"_s, u"现金付清"_s);
        QVERIFY(pickTicket(form, id));
        retype(form, u"et_sfk"_s, u"1230"_s);
        f->saveShot(u"paysettle-picked"_s);
        pay(form);
        QCOMPARE(f->dialogs.texts(), QStringList{u"实付金额为1230元，确定现在付款结账？"_s});
        QCOMPARE(ticket(id), (QStringList{status::kPaid, u"1230"_s}));
        QCOMPARE(records(), (QList<QStringList>{{u"1230"_s, u"admin"_s, today(), u"未销账"_s, u"现金付清"_s, id}}));
        QVERIFY(dayTableExists());
        const QImage picture = payDeskPicture(id);
        QCOMPARE(picture.size(), component<QWidget>(form, u"p_e"_s)->size());

        QCOMPARE(gridColumn(form, 20), QStringList{other});
        QCOMPARE(grid(form)->cell(2, 0), u"收购单号"_s);
        QCOMPARE(voucherTexts(form), QStringList(15));
        QCOMPARE(labelText(form, u"l_jbr"_s), u"admin"_s);
    }

    // A negative amount (tare above gross) is paid as it stands; an empty
    // one or one that is no number is refused, naming the field.
    void amountIsCheckedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("notice"); // none: paid
        QTest::newRow("negative") << u"-36"_s << QString();
        QTest::newRow("the largest worded") << u"21474836"_s << QString();
        QTest::newRow("empty") << u""_s << kAmountNotANumber;
        QTest::newRow("blank") << u"  "_s << kAmountNotANumber;
        QTest::newRow("pasted text") << u"12元"_s << kAmountNotANumber;
        QTest::newRow("exponent") << u"1e3"_s << kAmountNotANumber;
        QTest::newRow("above the capital numerals") << u"21474837"_s << kAmountOutOfRange;
        QTest::newRow("far below") << u"-99999999999999999999999999"_s << kAmountOutOfRange;
    }
    void amountIsCheckedBeforeAnythingIsSent()
    {
        QFETCH(QString, amount);
        QFETCH(QString, notice);
        const bool paid = notice.isEmpty();
        const QString id = insertPayable(u"1219-001"_s, u"-35.4"_s);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        edit(form, u"et_sfk"_s)->setText(amount);
        pay(form);
        if (paid) {
            QCOMPARE(ticket(id), (QStringList{status::kPaid, amount}));
            QCOMPARE(records().size(), 1);
            return;
        }
        QCOMPARE(f->dialogs.texts(), QStringList{notice});
        QCOMPARE(ticket(id), (QStringList{status::kTare, u"0"_s}));
        QVERIFY(records().isEmpty());
        QCOMPARE(picked(form), id);
    }

    // Values that an old database or another program left, far beyond what
    // can be typed: the list, the payable amount and the proposal are shown
    // without a conversion error; such an amount has no words and is not paid.
    void hugeStoredValuesAreListedAndProposed_data()
    {
        QTest::addColumn<HugeStored>("row");
        QTest::addRow("price of 26 digits")
            << HugeStored{u"20000"_s, u"0"_s, u"99999999999999999999999999"_s, u"1e+26"_s, u"4e+30"_s};
        QTest::addRow("price of 1e+26, tare above gross")
            << HugeStored{u"0"_s, u"20000"_s, u"1e26"_s, u"1e+26"_s, u"-4e+30"_s};
        // Beyond a double: SQLite keeps an infinity, PostgreSQL the number.
        const bool sqlite = engineUnderTest() == db::Engine::SQLite;
        QTest::addRow("payable beyond a double")
            << HugeStored{u"20000"_s, u"0"_s, u"1e305"_s, u"1e+305"_s, sqlite ? u"inf"_s : u"4e+309"_s};
        QTest::addRow("weight beyond a weighbridge") << HugeStored{u"1e20"_s, u"0"_s, u"1.5"_s, u"1.5"_s, u"3e+20"_s};
    }
    void hugeStoredValuesAreListedAndProposed()
    {
        QFETCH(HugeStored, row);
        const QString &gross = row.gross;
        const QString &tare = row.tare;
        const QString &price = row.price;
        const QString &shownPrice = row.shownPrice;
        const QString &payable = row.payable;
        const QString id = insertTicket(u"1219-001"_s, status::kTare, gross, tare, price);
        const QString other = insertPayable(u"1219-002"_s, u"80"_s);
        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(gridColumn(form, 20), (QStringList{id, other}));
        QCOMPARE(gridColumn(form, 14).value(0), shownPrice);
        QCOMPARE(gridColumn(form, 18), (QStringList{payable, u"80"_s}));

        QVERIFY(pickTicket(form, id));
        f->saveShot(u"paysettle-huge-stored"_s);
        QCOMPARE(edit(form, u"et_sfk"_s)->text(), payable);
        QCOMPARE(labelText(form, u"l_jedx"_s), QString());
        QCOMPARE(picked(form), id);
        QCOMPARE(f->dialogs.texts(), QStringList());

        pay(form);
        QCOMPARE(f->dialogs.texts(), QStringList{kAmountNotANumber});
        QCOMPARE(ticket(id), (QStringList{status::kTare, u"0"_s}));
        QVERIFY(records().isEmpty());

        // The next ticket is proposed and worded as ever.
        QVERIFY(pickTicket(form, other));
        QCOMPARE(edit(form, u"et_sfk"_s)->text(), u"80"_s);
        QCOMPARE(labelText(form, u"l_jedx"_s), u"捌拾元整"_s);
    }

    // A payment whose record cannot be written leaves the ticket unchanged.
    void paymentIsOneTransaction()
    {
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        f->execute(u"alter table b_fkinfo rename to b_fkinfo_away"_s);
        pay(form);
        f->execute(u"alter table b_fkinfo_away rename to b_fkinfo"_s);
        QCOMPARE(f->dialogs.errors().size(), 1);
        QCOMPARE(ticket(id), (QStringList{status::kTare, u"0"_s}));
        QVERIFY(records().isEmpty());
        QCOMPARE(picked(form), id);
    }

    // Paid, revoked or written off on another PC after this list was read:
    // nothing is stored, one notice, the list is read again.
    void ticketChangedOnAnotherPc_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("paid") << u"update b_slinfo set 状态='付款',实付金额=1000 where ID=?;"
                                 u"insert into b_fkinfo(付款金额,付款人,付款日期,销账,备注,FKID) "
                                 u"values (1000,'李四','2026-12-19','未销账','',?)"_s;
        QTest::newRow("paid and written off") << u"update b_slinfo set 状态='已销账' where ID=?"_s;
        QTest::newRow("tare revoked") << u"update b_slinfo set 状态='称毛重',皮重=0 where ID=?"_s;
    }
    void ticketChangedOnAnotherPc()
    {
        QFETCH(QString, elsewhere);
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        QVariantList ids;
        for (int i = 0; i < elsewhere.count(u'?'); ++i)
            ids << id.toInt();
        f->execute(elsewhere, ids);
        const QList<QStringList> before = records();
        const QStringList ticketBefore = ticket(id);

        pay(form);
        QCOMPARE(f->dialogs.texts(), (QStringList{u"实付金额为1235元，确定现在付款结账？"_s, kChangedElsewhere}));
        QCOMPARE(records(), before);
        QCOMPARE(ticket(id), ticketBefore);
        QVERIFY(!dayTableExists());
        QCOMPARE(gridColumn(form, 20), QStringList{QString()});
        QCOMPARE(picked(form), QString());
    }

    // The payment is stored even when its picture cannot be: the voucher is
    // cleared and the failure shown.
    void failedPictureStillClearsTheVoucher()
    {
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        f->execute(u"create table "_s + dayTable() + u" (CZMS varchar(10), SJID int)"_s);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        pay(form);
        QCOMPARE(f->dialogs.errors().size(), 1);
        QCOMPARE(ticket(id), (QStringList{status::kPaid, u"1235"_s}));
        QCOMPARE(records().size(), 1);
        QCOMPARE(voucherTexts(form), QStringList(15));
    }

    // The pay-desk camera of section "TDE": live in p_e, its picture stored
    // at the payment, released when the form closes.
    void payDeskCameraLiveStoredAndReleased()
    {
        MjpegTestServer camera(kUser, kPassword);
        QVERIFY(camera.port() > 0);
        writePayDeskCamera(u"http://127.0.0.1:%1/video.mjpg"_s.arg(camera.port()), u"0"_s);
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        QPointer<QWidget> page;
        QWidget *form = f->open(u"korb"_s, u"paysettle"_s, u"fm_paysettle"_s, &page);
        QVERIFY(form);
        auto *p_e = component<camera::CameraPanel>(form, u"p_e"_s);
        QVERIFY2(QTest::qWaitFor([&] { return p_e->showsVideo(); }, 10000), "the pay desk shows no video");
        QVERIFY(pickTicket(form, id));
        retype(form, u"et_bz"_s, u"现金"_s);
        f->saveShot(u"paysettle-live"_s);
        pay(form);
        const QImage picture = payDeskPicture(id);
        QCOMPARE(picture.size(), p_e->size());
        QVERIFY(luminanceVariance(picture) > 50);

        ScreenFixture::click(form, u"bt_gb"_s);
        QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), 2000);
        QVERIFY(QTest::qWaitFor([] { return camera::livePipelineCount() == 0; }, 5000));
    }

    // "打印" with no print system: one notice, nothing else changes.
    void printWithoutPrinterGivesTheNotice()
    {
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        const QStringList before = voucherTexts(form);
        cupsSetServer("/nonexistent/granary-no-print-system.sock");
        f->dialogs.clear();
        ScreenFixture::click(form, u"bt_dy"_s);
        cupsSetServer(nullptr);
        QCOMPARE(f->dialogs.texts(), QStringList{u"没有可用的打印机"_s});
        QCOMPARE(voucherTexts(form), before);
        QCOMPARE(ticket(id), (QStringList{status::kTare, u"0"_s}));
    }

    // "打印" through a real print system: the job holds both copies with
    // the edited amount and its words, at the configured offset.
    void printReachesThePrintSystem()
    {
        const QString capture = qEnvironmentVariable("GRANARY_TEST_CUPS_CAPTURE");
        if (capture.isEmpty())
            QSKIP("no private print system (cupsd could not be started)");
        IniFile(f->programFolder.settingsFilePath()).writeString(u"PJPY"_s, u"IY"_s, u"10"_s);
        const QStringList before = QDir(capture).entryList({u"job-*.pdf"_s}, QDir::Files);
        const QString id = insertPayable(u"1219-001"_s, u"1234.5"_s);
        QWidget *form = open();
        QVERIFY(pickTicket(form, id));
        retype(form, u"et_sfk"_s, u"1200"_s);
        retype(form, u"et_bz"_s, u"现金"_s);
        f->dialogs.clear();
        ScreenFixture::click(form, u"bt_dy"_s);
        QCOMPARE(f->dialogs.texts(), QStringList());

        QString job;
        QElapsedTimer clock;
        clock.start();
        while (job.isEmpty() && clock.elapsed() < 20000) {
            for (const QString &name : QDir(capture).entryList({u"job-*.pdf"_s}, QDir::Files))
                if (!before.contains(name))
                    job = QDir(capture).filePath(name);
            QTest::qWait(100);
        }
        QVERIFY2(!job.isEmpty(), "the print system wrote no job");
        const auto pages = pdfWords(job);
        QCOMPARE(pages.size(), 2);
        const QStringList copies = {u"客户联"_s, u"存根联"_s};
        for (int p = 0; p < 2; ++p) {
            const auto name = findWord(pages[p], copies[p]);
            QCOMPARE(name.size(), 1);
            QVERIFY(name[0].top() < 12 && name[0].bottom() > 12);
            QCOMPARE(findWord(pages[p], u"壹仟贰佰元整"_s).size(), 1);
            QCOMPARE(findWord(pages[p], u"1200"_s).size(), 1);
            QCOMPARE(findWord(pages[p], u"经办人：admin"_s).size(), 1);
            QCOMPARE(findWord(pages[p], u"现金"_s).size(), 1);
        }
    }
};

QTEST_MAIN(PaySettleTest)
#include "PaySettleTest.moc"
