#pragma once

namespace granary::ui {

// Qt's own texts (the edit context menus, the standard dialogs) in Chinese:
// qtbase_zh_CN.qm from Qt's translations folder, and beside it the texts of
// the file dialogs that this catalogue lacks (the type of a folder, a drive,
// a link). Installed once per process; returns whether Qt's catalogue is
// loaded.
bool installQtTranslations();

} // namespace granary::ui
