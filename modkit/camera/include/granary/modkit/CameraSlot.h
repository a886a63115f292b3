#pragma once

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"

#include <QString>

namespace granary {

class IniFile;

// Logs in to the camera of one camera section of the settings file ("TDA"
// to "TDE": keys "IP", "US", "PW" protected, "DK" the port) and starts its
// live view in the panel. The login replaces what handle held. A port that
// is not an integer throws before anything is logged in; a camera that
// cannot be reached just leaves the panel showing its caption.
void StartCameraSlot(const IniFile &settings, const QString &section, camera::CameraHandle &handle,
                     camera::CameraPanel *panel);

} // namespace granary
