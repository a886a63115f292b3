#pragma once

#include <QImage>

// How much the brightness of a picture varies: near 0 for a caption on a flat
// background, large for the colour bars and noise of the test cameras.
inline double luminanceVariance(const QImage &picture)
{
    double sum = 0;
    double squares = 0;
    const qsizetype count = qsizetype(picture.width()) * picture.height();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const double luma = 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
            sum += luma;
            squares += luma * luma;
        }
    }
    const double mean = sum / double(count);
    return squares / double(count) - mean * mean;
}
