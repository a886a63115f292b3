#pragma once

#include <QByteArray>
#include <QString>

// Text <-> 8-bit bytes in the Chinese code page 936 (GBK), through iconv.
namespace granary::gbk {

// A character that GBK cannot hold becomes "?".
QByteArray encode(const QString &text);
// A byte sequence that is not GBK becomes U+FFFD.
QString decode(const QByteArray &bytes);

} // namespace granary::gbk
