/*
 * Turns a drawing callback into a PDF file, a print job or a preview. The callback works in
 * millimetres on a Surface, which scales to device dots and paints through a QPainter already
 * active on the printer. The PDF and printer routes both set up a QPrinter in PDF mode and share
 * the same page drawing; the printer route writes into a temporary folder and hands the file to
 * CUPS. Execute picks the route from the job's destination and shows a refused print job as a
 * notice, while file failures leave as IoError.
 */
#include "granary/print/Printout.h"

#include "PreviewWindow.h"

#include "granary/platform/Error.h"
#include "granary/ui/Dialogs.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace granary::print {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kStartFontSize = 10.0;

QFont startFont()
{
    QFont font(printFontFamily());
    font.setPointSizeF(kStartFontSize);
    // Unhinted outlines give the same text widths at every resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A PDF printer whose page coordinates start at the paper's corner.
void setUpPdf(QPrinter &printer, const QString &fileName, const QString &title, const QPageSize &pageSize)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(title);
    printer.setCreator(u"granary"_s);
    printer.setPageSize(pageSize);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The file is complete only after the painter has ended, so a caller may pass it on once this
// returns, not from within draw.
void drawPages(QPrinter &printer, const QString &fileName, const Drawing &draw)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw IoError(u"无法写入文件 "_s + fileName);
    // The Surface constructor sets the pen and font on the painter, so it has to come after
    // begin().
    Surface surface(printer, painter);
    draw(surface);
    if (!painter.end())
        throw IoError(u"无法写入文件 "_s + fileName);
}

QPageSize queuePageSize(const QString &printerName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    // A default QPageSize is invalid, so a queue unknown to Qt ends at A4 just like one without a
    // usable default size.
    const QPageSize size = info.isNull() ? QPageSize() : info.defaultPageSize();
    return size.isValid() ? size : QPageSize(QPageSize::A4);
}

void showNotice(QWidget *parent, const QString &text)
{
    Q_UNUSED(parent)
    ui::MessageRequest request;
    request.kind = ui::MessageKind::Notice;
    request.caption = u"提示"_s;
    request.text = text;
    request.flags = ui::kFlagsOk;
    ui::showMessage(request);
}

} // namespace

// Falls back to the first family that supports Simplified Chinese, then to an empty name, which
// leaves the choice to Qt's font matching.
QString printFontFamily()
{
    const QString preferred = u"WenQuanYi Micro Hei"_s;
    if (QFontDatabase::families().contains(preferred))
        return preferred;
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return chinese.isEmpty() ? QString() : chinese.first();
}

// The horizontal resolution sets the scale for both axes: at 254 dpi it is 10 dots per millimetre,
// so (20, 5) maps to (200, 50).
Surface::Surface(QPagedPaintDevice &device, QPainter &painter)
    : m_device(device), m_painter(painter), m_dotsPerMm(device.logicalDpiX() / kMmPerInch), m_font(startFont())
{
    QPen pen(Qt::black);
    // The width follows the resolution, so lines stay 0.2 mm thick on paper.
    pen.setWidthF(0.2 * m_dotsPerMm);
    m_painter.setPen(pen);
    m_painter.setFont(m_font);
}

QPointF Surface::toDevice(double x, double y) const
{
    return {x * m_dotsPerMm, y * m_dotsPerMm};
}

void Surface::MoveTo(double x, double y)
{
    m_pen = {x, y};
}

// Leaves the pen at the end point, so successive calls draw a connected line.
void Surface::LineTo(double x, double y)
{
    m_painter.drawLine(toDevice(m_pen.x(), m_pen.y()), toDevice(x, y));
    m_pen = {x, y};
}

void Surface::SetFontSize(double points)
{
    // m_font is kept in step with the painter because TextWidth measures with it.
    m_font.setPointSizeF(points);
    m_painter.setFont(m_font);
}

void Surface::GotoXY(double x, double y)
{
    m_text = {x, y};
}

// The y position is the text's baseline. The position does not advance, so a second call without
// GotoXY draws over the first.
void Surface::Print(const QString &text)
{
    m_painter.drawText(toDevice(m_text.x(), m_text.y()), text);
}

double Surface::TextWidth(const QString &text) const
{
    return QFontMetricsF(m_font, &m_device).horizontalAdvance(text) / m_dotsPerMm;
}

// The pen and text positions carry over to the new page.
void Surface::NewPage()
{
    m_device.newPage();
    ++m_pages;
}

QString noPrinterText()
{
    return u"没有可用的打印机"_s;
}

void DrawToPdf(const QString &fileName, const QString &title, const Drawing &draw, int resolution)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(resolution);
    setUpPdf(printer, fileName, title, QPageSize(QPageSize::A4));
    drawPages(printer, fileName, draw);
}

// Returns an empty string once the job is queued, otherwise the reason to show. An empty
// printerName selects the default queue.
QString SubmitToPrinter(const QString &printerName, const QString &title, const Drawing &draw)
{
    const QByteArray wanted = printerName.toUtf8();
    // The destination owns the name and options used below, so it must outlive cupsPrintFile.
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t *)> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, wanted.isEmpty() ? nullptr : wanted.constData(), nullptr),
        [](cups_dest_t *d) { cupsFreeDests(1, d); });
    if (!dest)
        return noPrinterText();

    // The job is drawn into a PDF, as Qt's own CUPS engine does, but handed
    // over here so that the print system's answer is not lost.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw IoError(u"无法创建临时文件夹"_s);
    const QString file = folder.filePath(u"job.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    // Uses the name CUPS resolved, since printerName may be empty.
    setUpPdf(printer, file, title, queuePageSize(QString::fromUtf8(dest->name)));
    drawPages(printer, file, draw);
    const int job = cupsPrintFile(dest->name, QFile::encodeName(file).constData(), title.toUtf8().constData(),
                                  dest->num_options, dest->options);
    if (job > 0)
        return {};
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    // An empty reason would read as success to the caller, hence the fallback text.
    return reason.isEmpty() ? noPrinterText() : reason;
}

// defaultName may be null, and stays untouched when no listed queue is the default.
QStringList printerNames(QString *defaultName)
{
    QStringList names;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        // An instance is a saved set of options for a queue, so listing it would repeat the
        // queue's name.
        if (dests[i].instance)
            continue;
        names.append(QString::fromUtf8(dests[i].name));
        if (dests[i].is_default && defaultName)
            *defaultName = names.last();
    }
    cupsFreeDests(count, dests);
    return names;
}

bool Execute(const Job &job, const Drawing &draw)
{
    switch (job.destination) {
    case Destination::PdfFile:
        DrawToPdf(job.pdfFile, job.title, draw);
        return true;
    case Destination::Preview:
        return runPreview(job, draw);
    case Destination::DefaultPrinter:
        break;
    }
    const QString reason = SubmitToPrinter(QString(), job.title, draw);
    if (reason.isEmpty())
        return true;
    showNotice(job.parent, reason);
    return false;
}

void showPrintNotice(const QString &text)
{
    showNotice(nullptr, text);
}

} // namespace granary::print
