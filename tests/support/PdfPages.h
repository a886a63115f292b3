#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>
#include <QXmlStreamReader>

// What a printed PDF holds, read back as poppler-utils see it: the words of
// each page with their boxes in millimetres from the page's top left corner
// (pdftotext -bbox), and each page as an image (pdftoppm).
namespace granary::test {

struct PdfWord {
    QString text;
    QRectF box; // millimetres
};

using PdfPage = QList<PdfWord>;

inline QList<PdfPage> pdfWords(const QString &file)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    QList<PdfPage> pages;
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return pages;
    constexpr double mmPerPoint = 25.4 / 72.0;
    QXmlStreamReader xml(tool.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append(PdfPage());
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const auto a = xml.attributes();
            const double x0 = a.value(QLatin1String("xMin")).toDouble() * mmPerPoint;
            const double y0 = a.value(QLatin1String("yMin")).toDouble() * mmPerPoint;
            const double x1 = a.value(QLatin1String("xMax")).toDouble() * mmPerPoint;
            const double y1 = a.value(QLatin1String("yMax")).toDouble() * mmPerPoint;
            pages.last().append(PdfWord{xml.readElementText(), QRectF(QPointF(x0, y0), QPointF(x1, y1))});
        }
    }
    return pages;
}

// The words of a page that read exactly text.
inline QList<QRectF> findWord(const PdfPage &page, const QString &text)
{
    QList<QRectF> boxes;
    for (const PdfWord &word : page) {
        if (word.text == text)
            boxes.append(word.box);
    }
    return boxes;
}

// Renders every page at dotsPerMm (10: one pixel per tenth of a millimetre)
// into folder as page-1.png, page-2.png, ...; returns the images.
inline QList<QImage> pdfImages(const QString &file, const QString &folder, int dotsPerMm = 10)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(qRound(dotsPerMm * 25.4)), file,
                folder + QStringLiteral("/page")});
    QList<QImage> images;
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return images;
    for (int n = 1;; ++n) {
        QImage image(folder + QStringLiteral("/page-%1.png").arg(n));
        if (image.isNull())
            break;
        images.append(image);
    }
    return images;
}

} // namespace granary::test
