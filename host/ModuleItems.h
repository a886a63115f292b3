#pragma once

#include <QString>

#include <span>

namespace granary::host {

// One module that the main window's menu opens: the permission it needs, the
// library file in its group folder of the program folder, and the caption of
// its tab (also the text by which an open tab is found again).
struct ModuleItem {
    const char16_t *menuItem;      // the menu item's name ("N10")
    const char16_t *menuCaption;   // "发号定价"
    const char16_t *permissionKey; // the PermissionKey the operator must hold
    const char16_t *groupFolder;   // "korb"
    const char16_t *moduleName;    // "buyticket": the file is moduleName + kModuleSuffix
    const char16_t *tabCaption;
    bool exportsCameraSlots = false; // the purchase weighing screens read the camera sections

    // "korb/buyticket.so": how the operator is told which file is meant.
    QString moduleFile() const;
    // The full path below the program folder.
    QString libraryPath() const;
};

inline constexpr const char16_t *kModuleSuffix = u".so";

// The 29 modules, in the order of the menu.
std::span<const ModuleItem> moduleItems();
// The item of a menu item name; throws granary::Error for an unknown name.
const ModuleItem &moduleItem(QStringView menuItem);

} // namespace granary::host
