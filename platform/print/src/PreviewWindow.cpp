/*
 * Shows a drawing on screen in a modal window and, on request, hands the same drawing to a print
 * queue. The drawing is a callback run afresh for each use: once whenever the preview widget asks
 * for its pages, and again through SubmitToPrinter when the operator prints. The pages on screen
 * are therefore not what is sent. The result reports queueing, not how the window was closed.
 */
#include "PreviewWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace granary::print {

bool runPreview(const Job &job, const Drawing &draw)
{
    QDialog window(job.parent);
    window.setObjectName(u"printPreview"_s);
    window.setWindowTitle(u"打印预览"_s);

    // Serves as the page model for the preview only; the job goes to the queue by name.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Full page with zero margins puts the origin at the paper's corner, where Surface counts its
    // millimetres from.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    auto *queues = new QComboBox(&window);
    queues->setObjectName(u"cb_printer"_s);
    QString defaultName;
    queues->addItems(printerNames(&defaultName));
    if (!defaultName.isEmpty())
        queues->setCurrentText(defaultName);

    auto *print = new QPushButton(u"打印"_s, &window);
    print->setObjectName(u"bt_print"_s);
    auto *close = new QPushButton(u"关闭"_s, &window);
    close->setObjectName(u"bt_close"_s);

    auto *preview = new QPrintPreviewWidget(&printer, &window);
    preview->setObjectName(u"preview"_s);
    // Capturing draw by reference works because exec() below blocks until the window closes, while
    // the caller's draw still exists.
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, &window, [&draw](QPrinter *device) {
        QPainter painter(device);
        Surface surface(*device, painter);
        draw(surface);
    });

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"打印机："_s, &window));
    bar->addWidget(queues);
    bar->addWidget(print);
    bar->addStretch();
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(&window);
    layout->addLayout(bar);
    layout->addWidget(preview, 1);

    bool queued = false;
    QObject::connect(print, &QPushButton::clicked, &window, [&] {
        // The text is empty when the list holds no queue.
        if (queues->currentText().isEmpty()) {
            showPrintNotice(noPrinterText());
            return;
        }
        const QString reason = SubmitToPrinter(queues->currentText(), job.title, draw);
        // A refusal leaves the window open, so that another queue can be tried.
        if (!reason.isEmpty()) {
            showPrintNotice(reason);
            return;
        }
        queued = true;
        window.accept();
    });
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::reject);

    preview->fitToWidth();
    // The whole of the screen is given to the window itself: without a
    // window manager (or with one that ignores the request) a maximised
    // state alone leaves it at the small size its layout asks for.
    const QScreen *screen = job.parent ? job.parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window.setGeometry(screen->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
    return queued;
}

} // namespace granary::print
