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

// How the start of a slot went.
enum class CameraSlotStart {
    Started,    // logged in and live view started
    NotSetUp,   // no address: no camera belongs to the slot
    BadAddress, // an address that cannot be played
    BadPort,    // a host address whose port is not a number from 1 to 65535
};

// Logs in to the slot's camera and starts its live view in the panel; the
// login replaces what the handle held. Any other outcome than Started
// empties the handle and says why in the panel's note. A camera that cannot
// be reached is no failure here: its panel just keeps showing its caption.
CameraSlotStart StartCameraSlot(const IniFile &settings, const CameraSlot &slot);

// Starts every slot, then names the slots whose address or port cannot be
// used in one notice that sends the operator to the camera setup. A slot
// without an address is a camera not set up, not a fault: no notice.
void StartCameraSlots(const IniFile &settings, std::span<const CameraSlot> cameraSlots);

} // namespace granary
