#include "granary/camera/Jpeg.h"

#include "granary/platform/Error.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// jpeglib.h expects size_t and FILE to be declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace granary::camera {

namespace {

// libjpeg's own error handler ends the process; this one jumps back to the
// step that failed. The frames that call setjmp hold only plain C data, so the
// jump skips no destructor.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool cutShort;
};

extern "C" void jumpOnError(j_common_ptr info)
{
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings would go to stderr; a file that ends early is the one warning that
// means lost picture data, so it is remembered and turned into an error.
extern "C" void noteWarning(j_common_ptr info, int level)
{
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        manager->cutShort = true;
}

void installErrorManager(ErrorManager &manager)
{
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = jumpOnError;
    manager.pub.emit_message = noteWarning;
    manager.message[0] = '\0';
    manager.cutShort = false;
}

// QImage::Format_RGB32 holds 0xffRRGGBB words; in memory that is B, G, R, X on
// a little-endian machine.
constexpr J_COLOR_SPACE kRgb32Space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

struct Encoder {
    jpeg_compress_struct info;
    ErrorManager errors;
    unsigned char *output = nullptr;
    unsigned long outputSize = 0;

    Encoder()
    {
        // Zeroed, so that destroying it is safe even when creating it failed.
        std::memset(&info, 0, sizeof info);
        installErrorManager(errors);
        info.err = &errors.pub;
    }
    ~Encoder()
    {
        jpeg_destroy_compress(&info);
        std::free(output);
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;
};

bool compress(Encoder &encoder, const QImage &rgb32, int quality)
{
    if (setjmp(encoder.errors.jump))
        return false;
    jpeg_compress_struct &info = encoder.info;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &encoder.output, &encoder.outputSize);
    info.image_width = static_cast<JDIMENSION>(rgb32.width());
    info.image_height = static_cast<JDIMENSION>(rgb32.height());
    info.input_components = 4;
    info.in_color_space = kRgb32Space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(rgb32.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

struct Decoder {
    jpeg_decompress_struct info;
    ErrorManager errors;

    Decoder()
    {
        std::memset(&info, 0, sizeof info);
        installErrorManager(errors);
        info.err = &errors.pub;
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;
};

bool readHeader(Decoder &decoder, const QByteArray &data)
{
    if (setjmp(decoder.errors.jump))
        return false;
    jpeg_decompress_struct &info = decoder.info;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = kRgb32Space;
    return true;
}

bool readPixels(Decoder &decoder, QImage &target)
{
    if (setjmp(decoder.errors.jump))
        return false;
    jpeg_decompress_struct &info = decoder.info;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = target.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

Error badData(const ErrorManager &errors)
{
    return Error(
        QStringLiteral("The picture is not a valid JPEG file: %1").arg(QString::fromLocal8Bit(errors.message)));
}

} // namespace

QByteArray encodeJpeg(const QImage &picture, int quality)
{
    if (picture.isNull())
        throw Error(QStringLiteral("An empty picture cannot be stored as JPEG"));
    if (quality < 1 || quality > 100)
        throw Error(QStringLiteral("The JPEG quality %1 is outside 1 to 100").arg(quality));
    const QImage rgb32 = picture.convertToFormat(QImage::Format_RGB32);
    Encoder encoder;
    if (!compress(encoder, rgb32, quality))
        throw Error(
            QStringLiteral("The picture cannot be compressed: %1").arg(QString::fromLocal8Bit(encoder.errors.message)));
    return QByteArray(reinterpret_cast<const char *>(encoder.output), static_cast<qsizetype>(encoder.outputSize));
}

QImage decodeJpeg(const QByteArray &data)
{
    if (data.isEmpty())
        throw Error(QStringLiteral("The picture is empty"));
    if (data.size() > std::numeric_limits<long>::max())
        throw Error(QStringLiteral("The picture is too large"));
    Decoder decoder;
    if (!readHeader(decoder, data))
        throw badData(decoder.errors);
    // The header's size is only a claim until the pixels are read; QImage
    // refuses sizes it cannot allocate instead of failing later.
    QImage picture(static_cast<int>(decoder.info.image_width), static_cast<int>(decoder.info.image_height),
                   QImage::Format_RGB32);
    if (picture.isNull())
        throw Error(QStringLiteral("The picture of %1 x %2 pixels is too large")
                        .arg(decoder.info.image_width)
                        .arg(decoder.info.image_height));
    if (!readPixels(decoder, picture))
        throw badData(decoder.errors);
    if (decoder.errors.cutShort)
        throw Error(QStringLiteral("The picture is not a valid JPEG file: it is cut short"));
    return picture;
}

} // namespace granary::camera
