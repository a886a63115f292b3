#pragma once

#include "granary/modkit/ModuleEntry.h"

#include <QMap>
#include <QString>

class QLibrary;

namespace granary::host {

// The module libraries the host has loaded, by full path. A library is loaded
// at the first opening of its module and stays loaded until releaseAll().
class ModuleLibraries {
public:
    ModuleLibraries() = default;
    ~ModuleLibraries();
    ModuleLibraries(const ModuleLibraries &) = delete;
    ModuleLibraries &operator=(const ModuleLibraries &) = delete;

    // The module entry of the library at path, loading the library when it is
    // not loaded yet. When the file cannot be loaded or has no entry, returns
    // nullptr and *failure tells the operator which module file (moduleFile)
    // and why; such a library is not kept.
    ShowMDIFormFunction entry(const QString &path, const QString &moduleFile, QString *failure);

    bool contains(const QString &path) const { return m_handles.contains(path); }
    int count() const { return int(m_handles.size()); }

    // Unloads every library once and empties the map. No window or code of a
    // module may still be alive.
    void releaseAll();

private:
    QMap<QString, QLibrary *> m_handles;
};

} // namespace granary::host
