#pragma once

#include <QByteArray>
#include <QImage>

// JPEG files through libjpeg directly, so that the stored pictures do not
// depend on which Qt image plug-ins a PC happens to have.
namespace granary::camera {

// A complete JFIF file of the picture's pixels at the given quality (1 to
// 100). Transparency is dropped. Throws granary::Error for an empty picture or
// a quality out of range.
QByteArray encodeJpeg(const QImage &picture, int quality);

// The picture held in a JPEG file, as Format_RGB32. Throws granary::Error when
// the data is not a complete JPEG file (empty, foreign, damaged or cut short).
QImage decodeJpeg(const QByteArray &data);

} // namespace granary::camera
