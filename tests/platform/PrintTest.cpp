// The print layer: millimetre positions in the PDF, the same printout at every
// resolution, the Chinese text readable back, and the three destinations with
// a print system that is absent, that queues and that refuses.

#include "granary/platform/Error.h"
#include "granary/print/Printout.h"

#include "PdfPages.h"
#include "TestDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

using namespace Qt::StringLiterals;
using granary::print::Surface;

namespace {

// Two pages: a title and a copy name on each, a rule under them.
void twoPages(Surface &s)
{
    for (const QString &copy : {u"客户联"_s, u"存根联"_s}) {
        if (copy != u"客户联"_s)
            s.NewPage();
        s.SetFontSize(17);
        s.GotoXY(70, 12);
        s.Print(u"粮食收购付款凭证"_s);
        s.GotoXY(10, 12);
        s.Print(copy);
        s.MoveTo(10, 20);
        s.LineTo(200, 20);
        s.SetFontSize(12);
        s.GotoXY(25.5, 40);
        s.Print(u"经办人：张三"_s);
    }
}

// The words of a page, sorted (pdftotext orders them by its own layout).
QString joinedWords(const granary::test::PdfPage &page)
{
    QStringList words;
    for (const auto &word : page)
        words.append(word.text);
    words.sort();
    return words.join(u' ');
}

QString sortedWords(const QString &text)
{
    QStringList words = text.split(u' ');
    words.sort();
    return words.join(u' ');
}

// The folder of the jobs that the private print system copies out, empty
// when the test runs without one.
QString captureFolder()
{
    return qEnvironmentVariable("GRANARY_TEST_CUPS_CAPTURE");
}

// Waits (bounded) for the next captured job file beyond the ones known.
QString waitForJob(const QStringList &known)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        const QStringList jobs = QDir(captureFolder()).entryList({u"job-*.pdf"_s}, QDir::Files, QDir::Name);
        for (const QString &job : jobs) {
            if (!known.contains(job))
                return QDir(captureFolder()).filePath(job);
        }
        QTest::qWait(100);
    }
    return {};
}

QStringList capturedJobs()
{
    return QDir(captureFolder()).entryList({u"job-*.pdf"_s}, QDir::Files);
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void facePrintsChinese() { QCOMPARE(granary::print::printFontFamily(), u"WenQuanYi Micro Hei"_s); }

    // Left ends and baselines where the drawing put them, the texts exactly as
    // printed (no radical code points), one page per NewPage.
    void textsSitAtTheirMillimetres_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("600 dpi") << 600;
        QTest::newRow("1200 dpi") << 1200;
    }
    void textsSitAtTheirMillimetres()
    {
        QFETCH(int, resolution);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"out.pdf"_s);
        granary::print::DrawToPdf(file, u"test"_s, twoPages, resolution);

        const auto pages = granary::test::pdfWords(file);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(joinedWords(pages[0]), sortedWords(u"粮食收购付款凭证 客户联 经办人：张三"_s));
        QCOMPARE(joinedWords(pages[1]), sortedWords(u"粮食收购付款凭证 存根联 经办人：张三"_s));
        for (const auto &page : pages) {
            const auto title = granary::test::findWord(page, u"粮食收购付款凭证"_s);
            QCOMPARE(title.size(), 1);
            QVERIFY2(qAbs(title[0].left() - 70) < 0.5, qPrintable(QString::number(title[0].left())));
            // pdftotext boxes reach from the ascent to the descent; the
            // baseline lies between, nearer the bottom.
            QVERIFY(title[0].top() < 12 && title[0].bottom() > 12);
            QVERIFY2(title[0].bottom() - 12 < 2.0, qPrintable(QString::number(title[0].bottom())));
            const auto name = granary::test::findWord(page, u"经办人：张三"_s);
            QCOMPARE(name.size(), 1);
            QVERIFY(qAbs(name[0].left() - 25.5) < 0.5);
            QVERIFY(name[0].top() < 40 && name[0].bottom() > 40 && name[0].bottom() - 40 < 1.5);
        }

        // The rule at y 20 from x 10 to 200, seen on the page image.
        const auto images = granary::test::pdfImages(file, dir.path());
        QCOMPARE(images.size(), 2);
        const QImage &page = images[1];
        QVERIFY(qGray(page.pixel(1000, 200)) < 128);
        QVERIFY(qGray(page.pixel(150, 200)) < 128);
        QVERIFY(qGray(page.pixel(1000, 215)) > 200);
        QVERIFY(qGray(page.pixel(50, 200)) > 200);
    }

    // The width that centring relies on is the printed width, whatever the
    // resolution of the device.
    void textWidthIsThePrintedWidth()
    {
        QTemporaryDir dir;
        QList<double> widths;
        for (int resolution : {300, 600, 1200}) {
            const QString file = dir.filePath(QString::number(resolution) + u".pdf"_s);
            double width = 0;
            granary::print::DrawToPdf(
                file, u"test"_s,
                [&](Surface &s) {
                    s.SetFontSize(12);
                    width = s.TextWidth(u"贰仟壹佰肆拾柒万肆仟捌佰叁拾陆元整"_s);
                    s.GotoXY(20, 50);
                    s.Print(u"贰仟壹佰肆拾柒万肆仟捌佰叁拾陆元整"_s);
                },
                resolution);
            const auto boxes = granary::test::findWord(granary::test::pdfWords(file).value(0),
                                                       u"贰仟壹佰肆拾柒万肆仟捌佰叁拾陆元整"_s);
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(qAbs(boxes[0].width() - width) < 0.3, qPrintable(u"%1 %2"_s.arg(boxes[0].width()).arg(width)));
            widths.append(width);
        }
        // 17 characters of 12 points: about 72 mm.
        QVERIFY(widths[0] > 65 && widths[0] < 80);
        QVERIFY(qAbs(widths[0] - widths[1]) < 0.05);
        QVERIFY(qAbs(widths[0] - widths[2]) < 0.05);
    }

    void pdfThatCannotBeWrittenRaises()
    {
        QVERIFY_THROWS_EXCEPTION(granary::IoError,
                                 granary::print::DrawToPdf(u"/nonexistent/folder/out.pdf"_s, u"t"_s, twoPages));
    }

    // With no print system at all, one clear notice and no success.
    void noPrinterGivesOneNotice()
    {
        cupsSetServer("/nonexistent/granary-no-print-system.sock");
        granary::test::RecordingResponder dialogs;
        granary::print::Job job;
        job.title = u"付款凭证"_s;
        const bool queued = granary::print::Execute(job, twoPages);
        cupsSetServer(nullptr);
        QVERIFY(!queued);
        QCOMPARE(dialogs.texts(), QStringList{u"没有可用的打印机"_s});
    }

    void defaultPrinterQueuesBothPages()
    {
        if (captureFolder().isEmpty())
            QSKIP("no private print system (cupsd could not be started)");
        const QStringList before = capturedJobs();
        granary::test::RecordingResponder dialogs;
        granary::print::Job job;
        job.title = u"付款凭证"_s;
        QVERIFY(granary::print::Execute(job, twoPages));
        QCOMPARE(dialogs.texts(), QStringList{});
        const QString file = waitForJob(before);
        QVERIFY2(!file.isEmpty(), "the print system wrote no job");
        const auto pages = granary::test::pdfWords(file);
        QCOMPARE(pages.size(), 2);
        QVERIFY(joinedWords(pages[0]).contains(u"客户联"_s));
        QVERIFY(joinedWords(pages[1]).contains(u"存根联"_s));
    }

    // A queue that does not accept jobs: its reason, not a success.
    void refusedJobGivesTheReason()
    {
        if (captureFolder().isEmpty())
            QSKIP("no private print system (cupsd could not be started)");
        const QStringList before = capturedJobs();
        qputenv("LPDEST", "refusing");
        granary::test::RecordingResponder dialogs;
        granary::print::Job job;
        job.title = u"付款凭证"_s;
        const bool queued = granary::print::Execute(job, twoPages);
        qunsetenv("LPDEST");
        QVERIFY(!queued);
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(dialogs.texts()[0].contains(u"not accepting jobs"_s), qPrintable(dialogs.texts()[0]));
        QTest::qWait(500);
        QCOMPARE(capturedJobs(), before);
    }

    // The preview window opens over the whole of the screen's available area
    // and prints on the queue chosen in it.
    void previewPrintsOnTheChosenQueue()
    {
        granary::test::RecordingResponder dialogs;
        const bool withPrintSystem = !captureFolder().isEmpty();
        const QStringList before = withPrintSystem ? capturedJobs() : QStringList();
        bool maximised = false;
        bool covers = false;
        QStringList queues;
        QTimer::singleShot(0, [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != u"printPreview"_s)
                return;
            maximised = window->isMaximized();
            // Its own size, not only the state a window manager may ignore.
            const QRect available = window->screen()->availableGeometry();
            covers = window->normalGeometry() == available && window->geometry().size() == available.size();
            auto *box = window->findChild<QComboBox *>(u"cb_printer"_s);
            for (int i = 0; box && i < box->count(); ++i)
                queues.append(box->itemText(i));
            auto *print = window->findChild<QPushButton *>(u"bt_print"_s);
            if (print)
                QTest::mouseClick(print, Qt::LeftButton);
            if (QApplication::activeModalWidget() == window)
                window->close();
        });
        granary::print::Job job;
        job.destination = granary::print::Destination::Preview;
        job.title = u"收购统计"_s;
        const bool queued = granary::print::Execute(job, twoPages);
        QVERIFY(maximised);
        QVERIFY(covers);
        if (!withPrintSystem) {
            QVERIFY(!queued);
            QCOMPARE(dialogs.texts(), QStringList{u"没有可用的打印机"_s});
            return;
        }
        QCOMPARE(queues.size(), 2);
        QVERIFY(queued);
        QCOMPARE(dialogs.texts(), QStringList{});
        const QString file = waitForJob(before);
        QVERIFY(!file.isEmpty());
        QCOMPARE(granary::test::pdfWords(file).size(), 2);
    }
};

QTEST_MAIN(PrintTest)
#include "PrintTest.moc"
