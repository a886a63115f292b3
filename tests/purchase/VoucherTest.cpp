// The printed payment voucher, drawn into a PDF by the pay desk's own drawing
// code and read back: both copies, every caption and value where the form
// puts it, at the offset of the settings file.

#include "../../modules/purchase/paysettle/PaymentVoucher.h"

#include "PdfPages.h"
#include "TestProgramFolder.h"

#include "granary/print/Printout.h"

#include <QApplication>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using granary::purchase::VoucherOffset;
using granary::purchase::VoucherTexts;
using granary::test::PdfPage;

namespace {

VoucherTexts filledVoucher()
{
    VoucherTexts t;
    t.l_pz1 = u"1219-001"_s;
    t.l_xm = u"王五"_s;
    t.l_rq = u"2026-12-18"_s;
    t.l_jbr = u"张三"_s;
    t.l_dh = u"13800000000"_s;
    t.l_pm = u"小麦"_s;
    t.l_dja = u"一等"_s;
    t.l_yfk = u"1234.5"_s;
    t.et_bz = u"现金付清"_s;
    t.l_sfz = u"110101199001011234"_s;
    t.l_zz = u"1"_s;
    t.l_dj = u"1.25"_s;
    t.et_sfk = u"1235"_s;
    t.l_sf = u"13"_s;
    t.l_mz = u"1500"_s;
    t.l_jedx = u"壹仟贰佰叁拾伍元整"_s;
    t.l_vehiclemodels = u"四轮车"_s;
    t.l_cml = u"70"_s;
    t.l_pz2 = u"1006.2"_s;
    t.l_cph = u"豫A12345"_s;
    t.l_sml = u"2"_s;
    t.l_jz = u"493.8"_s;
    return t;
}

// Where a text centred by the voucher's rule starts: the truncated width in
// the printed font, the integer halving toward zero.
int centredLeft(const QString &text, double points, int left, int width)
{
    int tw = 0;
    QTemporaryDir dir;
    granary::print::DrawToPdf(dir.filePath(u"m.pdf"_s), u"m"_s, [&](granary::print::Surface &s) {
        s.SetFontSize(points);
        tw = int(std::trunc(s.TextWidth(text)));
    });
    return left + (width - tw) / 2;
}

struct Expected {
    QString text;
    int x;
    int y; // baseline
};

QList<Expected> expectedTexts(const VoucherTexts &t)
{
    // clang-format off
    QList<Expected> e = {
        {u"销售付款凭证"_s, 70, 2},
        {u"品种编号："_s + t.l_pz1, 0, 8},
        {u"姓名："_s + t.l_xm, 70, 8},
        {u"日期："_s + t.l_rq, 150, 8},
        {u"经办人："_s + t.l_jbr, 0, 75},
    };
    const struct {
        QString text;
        int left, width, y;
    } centred[] = {
        {u"金额大写"_s, 70, 35, 47},   {u"生霉率(%)"_s, 150, 20, 27}, {u"电话"_s, 0, 15, 17},
        {u"备注"_s, 0, 15, 62},        {t.l_jedx, 105, 80, 47},       {t.et_bz, 15, 170, 62},
        {t.et_sfk, 50, 20, 47},        {t.l_yfk, 15, 20, 47},         {t.l_sfz, 50, 55, 17},
        {t.l_cph, 170, 20, 17},        {t.l_jz, 170, 20, 37},         {t.l_vehiclemodels, 125, 25, 17},
    };
    // clang-format on
    for (const auto &c : centred)
        e.append({c.text, centredLeft(c.text, 12, c.left, c.width), c.y});
    return e;
}

// The voucher as the print button draws it (offset from the settings file),
// into a PDF in dir.
QString printToPdf(const QTemporaryDir &dir, const VoucherTexts &texts)
{
    const QString file = dir.filePath(u"voucher.pdf"_s);
    granary::print::DrawToPdf(file, u"付款凭证"_s, [&](granary::print::Surface &s) {
        DrawPaymentVoucher(s, texts, granary::purchase::ReadVoucherOffset());
    });
    return file;
}

// The baseline of a pdftotext box: its bottom less the face's descent.
double baselineOf(const QRectF &box, double points)
{
    const double descentMm = 0.2 * points * 25.4 / 72.0;
    return box.bottom() - descentMm;
}

} // namespace

class VoucherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copiesAtTheirMillimetres_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::newRow("no offset section") << QByteArray() << 0 << 0;
        QTest::newRow("IX 5, IY -3") << QByteArray("[PJPY]\r\nIX=5\r\nIY=-3\r\n") << 5 << -3;
        QTest::newRow("not numbers") << QByteArray("[PJPY]\r\nIX=abc\r\nIY=\r\n") << 0 << 0;
        QTest::newRow("IX 12, IY 20") << QByteArray("[pjpy]\r\nix=12\r\niy=20\r\n") << 12 << 20;
    }
    void copiesAtTheirMillimetres()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, dx);
        QFETCH(int, dy);
        granary::test::TestProgramFolder folder;
        if (!settings.isEmpty())
            folder.writeSettingsFile(settings);

        const VoucherTexts texts = filledVoucher();
        QTemporaryDir dir;
        const QString file = printToPdf(dir, texts);

        const QList<PdfPage> pages = granary::test::pdfWords(file);
        QCOMPARE(pages.size(), 2);
        const QStringList copies = {u"客户联"_s, u"存根联"_s};
        // The title line stands 2 mm below the paper's edge: shifted upwards
        // it leaves the paper, and only what stays on it can be found.
        const bool titleOnPaper = 2 + dy >= 2;
        for (int p = 0; p < 2; ++p) {
            const auto name = granary::test::findWord(pages[p], copies[p]);
            QCOMPARE(name.size(), titleOnPaper ? 1 : 0);
            if (titleOnPaper) {
                QVERIFY(qAbs(name[0].left() - dx) < 1.0);
                QVERIFY(qAbs(baselineOf(name[0], 17) - (2 + dy)) < 1.0);
            }
            QVERIFY(granary::test::findWord(pages[p], copies[1 - p]).isEmpty());
            for (const Expected &e : expectedTexts(texts)) {
                if (e.y == 2 && !titleOnPaper)
                    continue;
                const auto boxes = granary::test::findWord(pages[p], e.text);
                QVERIFY2(boxes.size() == 1, qPrintable(e.text));
                const double points = e.y == 2 ? 17 : 12;
                QVERIFY2(qAbs(boxes[0].left() - (e.x + dx)) < 1.0,
                         qPrintable(u"%1 x %2, expected %3"_s.arg(e.text).arg(boxes[0].left()).arg(e.x + dx)));
                QVERIFY2(
                    qAbs(baselineOf(boxes[0], points) - (e.y + dy)) < 1.0,
                    qPrintable(u"%1 y %2, expected %3"_s.arg(e.text).arg(baselineOf(boxes[0], points)).arg(e.y + dy)));
            }
        }

        // The frame's top and left lines and the rule under the grade row,
        // on the page image (ten pixels per millimetre).
        const auto images = granary::test::pdfImages(file, dir.path());
        QCOMPARE(images.size(), 2);
        for (const QImage &page : images) {
            auto dark = [&](double x, double y) { return qGray(page.pixel(qRound(x * 10), qRound(y * 10))) < 128; };
            QVERIFY(dark(dx + 95, dy + 10));
            QVERIFY(dark(dx + 95, dy + 70));
            QVERIFY(dark(dx + 190, dy + 60));
            QVERIFY(dark(dx + 15, dy + 65));
            QVERIFY(dark(dx + 60, dy + 40));
            QVERIFY(!dark(dx + 60, dy + 45));
        }
        if (!qEnvironmentVariableIsEmpty("GRANARY_SHOT_DIR")) {
            for (int p = 0; p < images.size(); ++p)
                images[p].save(qEnvironmentVariable("GRANARY_SHOT_DIR")
                               + u"/voucher-%1-%2-%3.png"_s.arg(dx).arg(dy).arg(p + 1));
        }
    }

    // The offsets that docs/operations.md gives for A4 paper on a printer
    // that cannot print the outer 5 mm: the whole voucher, every line and
    // every text's box, lies on the printable part of the sheet; outside
    // that range some of it is lost in the margin.
    void wholeVoucherWithinPrinterMargins_data()
    {
        QTest::addColumn<int>("ix");
        QTest::addColumn<int>("iy");
        QTest::addColumn<bool>("printable");
        QTest::newRow("IX 10, IY 10 (the example)") << 10 << 10 << true;
        QTest::newRow("IX 6, IY 9 (the top left corner)") << 6 << 9 << true;
        QTest::newRow("IX 14, IY 9 (the top right corner)") << 14 << 9 << true;
        QTest::newRow("IX 14, IY 216 (the bottom right corner)") << 14 << 216 << true;
        QTest::newRow("IX 0, IY 0") << 0 << 0 << false;
        QTest::newRow("IX 5") << 5 << 10 << false;
        QTest::newRow("IX 15") << 15 << 10 << false;
        QTest::newRow("IY 8") << 10 << 8 << false;
        QTest::newRow("IY 217") << 10 << 217 << false;
    }
    void wholeVoucherWithinPrinterMargins()
    {
        QFETCH(int, ix);
        QFETCH(int, iy);
        QFETCH(bool, printable);
        granary::test::TestProgramFolder folder;
        folder.writeSettingsFile(u"[PJPY]\r\nIX=%1\r\nIY=%2\r\n"_s.arg(ix).arg(iy).toLatin1());
        VoucherTexts texts = filledVoucher();
        texts.et_sfk = u"-21474836"_s;
        texts.l_jedx = u"负贰仟壹佰肆拾柒万肆仟捌佰叁拾陆元整"_s;
        QTemporaryDir dir;
        const QString file = printToPdf(dir, texts);

        const QList<PdfPage> pages = granary::test::pdfWords(file);
        const auto images = granary::test::pdfImages(file, dir.path());
        QCOMPARE(pages.size(), 2);
        QCOMPARE(images.size(), 2);
        const QRectF a4(0, 0, 210, 297);
        // Half a pixel of the page image more, for the rounding of its pixels.
        const QRectF printableArea = a4.adjusted(4.95, 4.95, -4.95, -4.95);
        for (int p = 0; p < 2; ++p) {
            // Every text's box, and the ink of the page image (lines and
            // glyphs; ten pixels per millimetre).
            QRectF voucher;
            for (const auto &word : pages[p])
                voucher |= word.box;
            const QImage &page = images[p];
            for (int y = 0; y < page.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
                for (int x = 0; x < page.width(); ++x) {
                    if (qGray(line[x]) < 200)
                        voucher |= QRectF(x / 10.0, y / 10.0, 0.1, 0.1);
                }
            }
            QCOMPARE(page.width(), 2100);
            qInfo("page %d: voucher from %.1f, %.1f to %.1f, %.1f mm", p + 1, voucher.left(), voucher.top(),
                  voucher.right(), voucher.bottom());
            QCOMPARE(printableArea.contains(voucher), printable);
            if (!qEnvironmentVariableIsEmpty("GRANARY_SHOT_DIR"))
                page.save(qEnvironmentVariable("GRANARY_SHOT_DIR")
                          + u"/voucher-a4-%1-%2-%3.png"_s.arg(ix).arg(iy).arg(p + 1));
        }
    }

    // Nothing picked: frame, captions, copy names and the operator only.
    void emptyVoucherPrintsTheForm()
    {
        granary::test::TestProgramFolder folder;
        VoucherTexts texts;
        texts.l_jbr = u"张三"_s;
        QTemporaryDir dir;
        const QString file = printToPdf(dir, texts);
        const QList<PdfPage> pages = granary::test::pdfWords(file);
        QCOMPARE(pages.size(), 2);
        QStringList words;
        for (const auto &word : pages[1])
            words.append(word.text);
        words.sort();
        QStringList expected = {u"存根联"_s,       u"销售付款凭证"_s, u"品种编号："_s, u"姓名："_s,   u"日期："_s,
                                u"经办人：张三"_s, u"电话"_s,         u"品名"_s,       u"等级"_s,     u"应付款"_s,
                                u"备注"_s,         u"身份证"_s,       u"杂质"_s,       u"单价"_s,     u"实付款"_s,
                                u"水分"_s,         u"毛重"_s,         u"(公斤)"_s,     u"金额大写"_s, u"车辆型号"_s,
                                u"出率(%)"_s,      u"皮重"_s,         u"(公斤)"_s,     u"车牌号"_s,   u"生霉率(%)"_s,
                                u"净重"_s,         u"(公斤)"_s};
        expected.sort();
        QCOMPARE(words, expected);
    }
};

QTEST_MAIN(VoucherTest)
#include "VoucherTest.moc"
