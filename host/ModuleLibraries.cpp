#include "ModuleLibraries.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <utility>

namespace granary::host {

namespace {

QString notLoadedText(const QString &moduleFile, const QString &reason)
{
    return QStringLiteral("无法加载模块文件：") + moduleFile + u'\n' + reason;
}

} // namespace

ModuleLibraries::~ModuleLibraries()
{
    releaseAll();
}

ShowMDIFormFunction ModuleLibraries::entry(const QString &path, const QString &moduleFile, QString *failure)
{
    QLibrary *library = m_handles.value(path);
    if (!library) {
        // The loader's own reason for a missing file names variants of the
        // name it tried; the operator is told plainly instead.
        if (!QFileInfo(path).isFile()) {
            *failure = notLoadedText(moduleFile, QStringLiteral("文件不存在：") + QDir::toNativeSeparators(path));
            return nullptr;
        }
        auto loaded = std::make_unique<QLibrary>(path);
        if (!loaded->load()) {
            *failure = notLoadedText(moduleFile, loaded->errorString());
            return nullptr;
        }
        // A library without the entry is of no use: it is unloaded again at
        // once rather than kept for the rest of the run.
        if (!loaded->resolve(kModuleEntryName)) {
            *failure =
                notLoadedText(moduleFile, QStringLiteral("模块中没有入口 ") + QLatin1StringView(kModuleEntryName));
            loaded->unload();
            return nullptr;
        }
        library = loaded.release();
        m_handles.insert(path, library);
    }
    return reinterpret_cast<ShowMDIFormFunction>(library->resolve(kModuleEntryName));
}

void ModuleLibraries::releaseAll()
{
    const QMap<QString, QLibrary *> handles = std::exchange(m_handles, {});
    for (QLibrary *library : handles) {
        library->unload();
        delete library;
    }
}

} // namespace granary::host
