#include "granary/platform/Gbk.h"

#include "granary/platform/Error.h"

#include <cerrno>
#include <iconv.h>

namespace granary::gbk {
namespace {

// glibc's "CP936" is the Windows code page 936 (GBK with 0x80 = euro sign),
// the code page the settings file and the key list are written in.
constexpr const char *kCodePage = "CP936";

// One iconv conversion descriptor for one call; iconv_t is not thread-safe, so
// every conversion opens its own.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw Error(
                QStringLiteral("无法进行字符转换 %1 -> %2").arg(QLatin1StringView(from), QLatin1StringView(to)));
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts as much as possible; returns false at a sequence the source
    // code page does not allow (EILSEQ) or that is cut off at the end (EINVAL),
    // leaving in/inLeft on it.
    bool convert(char *&in, size_t &inLeft, QByteArray &out)
    {
        char buffer[1024];
        while (inLeft > 0) {
            char *dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, qsizetype(dst - buffer));
            if (rc != size_t(-1))
                continue;
            if (errno == E2BIG)
                continue;
            return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
int utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

QByteArray encode(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    Converter converter(kCodePage, "UTF-8");
    char *in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    while (!converter.convert(in, inLeft, out)) {
        // A character that GBK cannot hold: one "?" in its place.
        out.append('?');
        const size_t skip = qMin(size_t(utf8SequenceLength(static_cast<unsigned char>(*in))), inLeft);
        in += skip;
        inLeft -= skip;
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    QByteArray source = bytes;
    QByteArray utf8;
    utf8.reserve(source.size() * 3 / 2);
    Converter converter("UTF-8", kCodePage);
    char *in = source.data();
    size_t inLeft = size_t(source.size());
    while (!converter.convert(in, inLeft, utf8)) {
        utf8.append("\xEF\xBF\xBD"); // U+FFFD for the byte that is not GBK
        ++in;
        --inLeft;
    }
    return QString::fromUtf8(utf8);
}

} // namespace granary::gbk
