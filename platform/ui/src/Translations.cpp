#include "granary/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>
#include <memory>

namespace granary::ui {

namespace {

// Qt 6 asks for a file's type under a context that qtbase_zh_CN.qm (6.4)
// does not have, so a save dialog's type column read "Folder" among Chinese
// headers. Only that context is answered here; every other text is left to
// Qt's catalogue.
class FileTypeTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char *source;
            const char16_t *text;
        } kTexts[] = {
            {"Folder", u"文件夹"},
            {"Drive", u"驱动器"},
            {"Shortcut", u"快捷方式"},
            {"Unknown", u"未知"},
        };
        for (const auto &entry : kTexts) {
            if (std::strcmp(sourceText, entry.source) == 0)
                return QString::fromUtf16(entry.text);
        }
        return {};
    }
};

} // namespace

bool installQtTranslations()
{
    static const bool loaded = [] {
        QCoreApplication *app = QCoreApplication::instance();
        QCoreApplication::installTranslator(new FileTypeTexts(app));
        auto catalogue = std::make_unique<QTranslator>(app);
        if (!catalogue->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            || !QCoreApplication::installTranslator(catalogue.get()))
            return false;
        catalogue.release();
        return true;
    }();
    return loaded;
}

} // namespace granary::ui
