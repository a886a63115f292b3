// The JPEG codec of the stored snapshots.

#include "granary/camera/Jpeg.h"
#include "granary/platform/Error.h"

#include <QBuffer>
#include <QColor>
#include <QPainter>
#include <QTest>

#include <cstdlib>

using namespace granary::camera;

namespace {

// Four flat quadrants, so that every quadrant's centre has a known colour
// well away from the block edges where JPEG smears.
const QColor kQuadrants[4] = {QColor(200, 30, 30), QColor(30, 180, 40), QColor(20, 40, 210), QColor(235, 235, 120)};

// The halves are rounded up, so an odd size gives the extra pixel to the left and top: 641 splits
// into 321 and 320. Together the four rectangles cover the picture, which matters because a new
// QImage starts with undefined pixels.
QImage quadrants(QSize size, QImage::Format format)
{
    QImage picture(size, format);
    QPainter painter(&picture);
    const int halfWidth = (size.width() + 1) / 2;
    const int halfHeight = (size.height() + 1) / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, kQuadrants[0]);
    painter.fillRect(halfWidth, 0, size.width() - halfWidth, halfHeight, kQuadrants[1]);
    painter.fillRect(0, halfHeight, halfWidth, size.height() - halfHeight, kQuadrants[2]);
    painter.fillRect(halfWidth, halfHeight, size.width() - halfWidth, size.height() - halfHeight, kQuadrants[3]);
    return picture;
}

// JPEG is lossy, so colours are compared channel by channel with a margin, the limit itself
// included. Alpha is ignored.
bool near(QRgb actual, const QColor &expected, int tolerance)
{
    return std::abs(qRed(actual) - expected.red()) <= tolerance
           && std::abs(qGreen(actual) - expected.green()) <= tolerance
           && std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

// Flat and small, so headers and tables make up much of the file. Tests that cut into the picture
// data use detailedJpeg() instead.
QByteArray validJpeg()
{
    return encodeJpeg(quadrants(QSize(64, 48), QImage::Format_RGB32), 60);
}

// Fine detail everywhere, so that nearly all of the file is picture data.
QByteArray detailedJpeg()
{
    QImage picture(256, 256, QImage::Format_RGB32);
    // The remainders keep each channel within a byte. At x = 10, y = 3: red (370 + 33) % 256 =
    // 147, green 30, blue (10 ^ 3) * 3 = 27.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) * 3 % 256));
    return encodeJpeg(picture, 60);
}

} // namespace

// Each test goes through encodeJpeg() and decodeJpeg() alone. Good pictures must come back with
// their size and nearly their colours; bad input must throw granary::Error, so returning an empty
// result would not pass.
class JpegTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsSizeAndColours_data();
    void roundTripKeepsSizeAndColours();
    void tinyPictures_data();
    void tinyPictures();
    void encodedIsCompleteJfifFile();
    void encodeRefusesBadInput_data();
    void encodeRefusesBadInput();
    void decodeRefusesBadData_data();
    void decodeRefusesBadData();
};

void JpegTest::roundTripKeepsSizeAndColours_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    // 641x359 is no multiple of the 8-pixel JPEG block, so the last blocks are only partly filled.
    // The two 160x120 rows bring other pixel layouts than RGB32. The format travels as an int and
    // is cast back in the test.
    QTest::newRow("panel 320x240") << QSize(320, 240) << int(QImage::Format_RGB32);
    QTest::newRow("odd size 641x359") << QSize(641, 359) << int(QImage::Format_RGB32);
    QTest::newRow("RGB888 source") << QSize(160, 120) << int(QImage::Format_RGB888);
    QTest::newRow("ARGB32 source") << QSize(160, 120) << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("wide strip 1000x16") << QSize(1000, 16) << int(QImage::Format_RGB32);
}

void JpegTest::roundTripKeepsSizeAndColours()
{
    QFETCH(QSize, size);
    QFETCH(int, format);
    const QImage original = quadrants(size, QImage::Format(format));
    const QImage decoded = decodeJpeg(encodeJpeg(original, 60));
    QCOMPARE(decoded.size(), size);
    // For 641x359 the quarters are 160 and 89, so the sample points are x = 160 and 480, y = 89
    // and 269, well clear of the borders at 321 and 180. In the 16-pixel strip they are y = 4 and
    // 11, still off the border at 8.
    const int quarterWidth = size.width() / 4;
    const int quarterHeight = size.height() / 4;
    const QPoint centres[4] = {{quarterWidth, quarterHeight},
                               {size.width() - quarterWidth - 1, quarterHeight},
                               {quarterWidth, size.height() - quarterHeight - 1},
                               {size.width() - quarterWidth - 1, size.height() - quarterHeight - 1}};
    // The points are listed in the order of kQuadrants: top left, top right, bottom left, bottom
    // right.
    for (int i = 0; i < 4; ++i) {
        const QRgb pixel = decoded.pixel(centres[i]);
        QVERIFY2(
            near(pixel, kQuadrants[i], 12),
            qPrintable(
                QStringLiteral("quadrant %1: %2, expected %3").arg(i).arg(QColor(pixel).name(), kQuadrants[i].name())));
    }
}

void JpegTest::tinyPictures_data()
{
    QTest::addColumn<QSize>("size");
    // Sizes below one 8x8 block in at least one direction, where the encoder has to pad. The size
    // must come back unpadded.
    QTest::newRow("1x1") << QSize(1, 1);
    QTest::newRow("1x300") << QSize(1, 300);
    QTest::newRow("7x3") << QSize(7, 3);
}

void JpegTest::tinyPictures()
{
    QFETCH(QSize, size);
    QImage original(size, QImage::Format_RGB32);
    // One colour for the whole picture, as four quadrants would share a block here and smear into
    // each other.
    original.fill(QColor(90, 160, 220));
    const QImage decoded = decodeJpeg(encodeJpeg(original, 60));
    QCOMPARE(decoded.size(), size);
    QVERIFY(near(decoded.pixel(0, 0), QColor(90, 160, 220), 12));
}

void JpegTest::encodedIsCompleteJfifFile()
{
    const QByteArray file = validJpeg();
    QVERIFY(file.startsWith("\xFF\xD8\xFF\xE0")); // start of image, JFIF header
    // The identifier follows 2 bytes of start marker, 2 of header marker and 2 of length, hence
    // offset 6. The length 5 is passed so that the closing zero byte belongs to the comparison.
    QCOMPARE(file.mid(6, 5), QByteArray("JFIF\0", 5));
    QVERIFY(file.endsWith("\xFF\xD9")); // end of image
}

void JpegTest::encodeRefusesBadInput_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("quality");
    const QImage picture = quadrants(QSize(16, 16), QImage::Format_RGB32);
    // One input is wrong in each row: a picture without pixels at a good quality, or a good
    // picture with a quality just outside 1 to 100.
    QTest::newRow("empty picture") << QImage() << 60;
    QTest::newRow("quality 0") << picture << 0;
    QTest::newRow("quality 101") << picture << 101;
}

void JpegTest::encodeRefusesBadInput()
{
    QFETCH(QImage, picture);
    QFETCH(int, quality);
    QVERIFY_THROWS_EXCEPTION(granary::Error, encodeJpeg(picture, quality));
}

void JpegTest::decodeRefusesBadData_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray jpeg = validJpeg();
    const QByteArray detailed = detailedJpeg();
    // A valid picture, but of another format, written to memory. The decoder must insist on JPEG
    // and not accept whatever Qt can read.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    quadrants(QSize(16, 16), QImage::Format_RGB32).save(&buffer, "PNG");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("PNG file") << png;
    QTest::newRow("start of image only") << jpeg.left(2);
    QTest::newRow("header only") << jpeg.left(200);
    // Half of this file surely ends inside the picture data, which makes up nearly all of it.
    QTest::newRow("cut in the pixels") << detailed.left(detailed.size() / 2);
    // The last two bytes are the end marker, so the picture data is complete and the file must
    // still be refused.
    QTest::newRow("end marker missing") << detailed.left(detailed.size() - 2);
}

void JpegTest::decodeRefusesBadData()
{
    QFETCH(QByteArray, data);
    QVERIFY_THROWS_EXCEPTION(granary::Error, decodeJpeg(data));
}

QTEST_MAIN(JpegTest)
#include "JpegTest.moc"
