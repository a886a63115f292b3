#include "granary/ui/Skin.h"

#include "granary/platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <zlib.h>

namespace granary::ui {

namespace {

// The property by which the skin's base rule (font, background) finds the
// form it was applied to; from there it spreads to the form's controls.
constexpr const char *kSkinRootProperty = "skinned";

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

IoError damaged(const QString &path)
{
    return IoError(QStringLiteral("皮肤文件已损坏：") % shown(path));
}

// Inflates one complete zlib stream; anything short of a whole, checked
// stream with nothing after it is a damaged file.
QByteArray inflateSkin(const QByteArray &packed, const QString &path)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw IoError(QStringLiteral("无法解压皮肤文件：") % shown(path));

    QByteArray out;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
    } while (status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
    const bool complete = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!complete)
        throw damaged(path);
    return out;
}

} // namespace

void SkinData::loadFromCompressedFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw IoError(QStringLiteral("找不到皮肤文件：") % shown(path));
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("无法读取皮肤文件：") % shown(path) % u"（" % file.errorString() % u"）");
    const QByteArray packed = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("无法读取皮肤文件：") % shown(path) % u"（" % file.errorString() % u"）");

    const QByteArray sheet = inflateSkin(packed, path);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(sheet);
    if (decoder.hasError())
        throw damaged(path);
    // Only a fully read skin replaces the one loaded before.
    m_styleSheet = std::move(text);
}

void SkinData::applyTo(QWidget *form) const
{
    if (!form)
        return;
    // Fonts and colours of the skin spread from a form to its controls the
    // way the toolkit's own fonts do, so a control that sets its own font
    // (a 19-pixel grid, a bold caption) keeps it and all others follow the
    // skin.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
    form->setProperty(kSkinRootProperty, true);
    // Form classes of their own draw no style-sheet background otherwise.
    form->setAttribute(Qt::WA_StyledBackground, true);
    form->setStyleSheet(m_styleSheet);
}

QByteArray packSkin(const QByteArray &styleSheetUtf8)
{
    uLongf size = compressBound(static_cast<uLong>(styleSheetUtf8.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int status = compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
                                 reinterpret_cast<const Bytef *>(styleSheetUtf8.constData()),
                                 static_cast<uLong>(styleSheetUtf8.size()), Z_BEST_COMPRESSION);
    if (status != Z_OK)
        throw Error(QStringLiteral("无法压缩皮肤数据"));
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

} // namespace granary::ui
