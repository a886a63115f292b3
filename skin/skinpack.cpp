// Build step: packs the readable style sheet into the compressed skin file
// that the program loads ("a_skin.skn" in the program folder).
//
//   granary-skinpack <style sheet> <skin file>

#include "granary/platform/Error.h"
#include "granary/ui/Skin.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>

#include <cstdio>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "granary-skinpack: %s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return fail(QStringLiteral("usage: granary-skinpack <style sheet> <skin file>"));
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString skinPath = QString::fromLocal8Bit(argv[2]);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(sourcePath % u": " % source.errorString());
    const QByteArray sheet = source.readAll();

    // The program reads the skin as UTF-8; refuse a source it would reject.
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(sheet);
    if (decoder.hasError())
        return fail(sourcePath % u": not UTF-8 text");

    QByteArray packed;
    try {
        packed = granary::ui::packSkin(sheet);
    } catch (const granary::Error &error) {
        return fail(error.text());
    }

    // Written whole or not at all: a failed build never leaves a half skin.
    QSaveFile out(skinPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(packed) != packed.size() || !out.commit())
        return fail(skinPath % u": " % out.errorString());
    return 0;
}
