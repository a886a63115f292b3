#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

#include <functional>

class QPainter;
class QPagedPaintDevice;
class QWidget;

// Printouts drawn in code. A drawing works on a Surface in millimetres, origin
// at the page's top left corner; the surface turns millimetres into device
// units once, so that a printout is the same on any printer resolution and in
// a PDF file.
namespace granary::print {

// The face of every printed text: WenQuanYi Micro Hei, whose PDF text maps
// each glyph back to its character, so that a search in a PDF finds what was
// printed; else any installed face with Chinese glyphs.
QString printFontFamily();

class Surface {
public:
    Surface(QPagedPaintDevice &device, QPainter &painter);

    // Lines: MoveTo sets the pen's position, LineTo draws from it.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);

    // The size, in points, of the texts that follow.
    void SetFontSize(double points);

    // Texts: GotoXY sets where the next text starts (its left end at x, its
    // baseline at y), Print writes it there.
    void GotoXY(double x, double y);
    void Print(const QString &text);

    // The printed width of text in the current font, in millimetres.
    double TextWidth(const QString &text) const;

    void NewPage();

    int pageCount() const { return m_pages; }

private:
    QPointF toDevice(double x, double y) const;

    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    double m_dotsPerMm;
    QPointF m_pen;
    QPointF m_text;
    QFont m_font;
    int m_pages = 1;
};

using Drawing = std::function<void(Surface &)>;

enum class Destination {
    DefaultPrinter, // straight to the default printer, no dialog
    Preview,        // a maximised preview window, from which the operator prints
    PdfFile,        // a PDF file (tests, and users without a printer)
};

struct Job {
    Destination destination = Destination::DefaultPrinter;
    QString title;   // the job's name in the print queue
    QString pdfFile; // the file of Destination::PdfFile
    QWidget *parent = nullptr;
};

// The notice shown when no printer can take a job.
QString noPrinterText();

// Runs draw on the job's destination. A job that no printer takes (none
// installed, none set as default, or refused by the print system) shows one
// notice with the reason and returns false; nothing is reported as printed
// that was not queued. A PDF file that cannot be written raises an IoError.
bool Execute(const Job &job, const Drawing &draw);

// Sends draw to the named print queue (the default one when empty). Returns
// the empty text when the print system queued the job, its reason otherwise.
QString SubmitToPrinter(const QString &printerName, const QString &title, const Drawing &draw);

// Draws into a PDF file at the given resolution (dots per inch).
void DrawToPdf(const QString &fileName, const QString &title, const Drawing &draw, int resolution = 1200);

} // namespace granary::print
