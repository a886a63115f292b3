#pragma once

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"

#include <QString>

#include <span>

namespace granary {

class IniFile;

// One camera slot of a screen: its camera section of the settings file
// ("TDA" to "TDE": keys "IP", "US", "PW" protected, "DK" the port), the
// module's login for it, and the panel that shows it, whose caption
// ("摄像头通道N") is the slot's name for the operator.
struct CameraSlot {
    QString section;
    camera::CameraHandle *handle;
    camera::CameraPanel *panel;
};

// Logs in to the camera of every slot and starts its live view in the
// panel; each login replaces what the slot's handle held. A camera that
// cannot be reached is no failure here: its panel just keeps showing its
// caption. A slot without an address is a camera not set up, which its
// panel says, with no notice. The slots whose address or port cannot be used
// say so in their panels, their handles are emptied, and one notice names
// them and sends the operator to the camera setup.
void StartCameraSlots(const IniFile &settings, std::span<const CameraSlot> cameraSlots);

} // namespace granary
