#pragma once

#include "granary/db/Query.h"

#include <QString>

namespace granary::host {

// Copies the cameras of table a_sxt into the camera sections "TDA" to "TDE"
// of the settings file at iniPath, slot "1" to "5" in that order; the
// weighing and payment screens log in with what they find there. A slot
// without a camera keeps its old section; when two cameras share a slot,
// the later row wins. The password is written in the protected form.
// Throws (granary::Error) on a failed select or write; a value that cannot
// stay one line of the file is refused before anything is written.
void ExportCameraSlots(db::Query &query, const QString &iniPath);

} // namespace granary::host
