/*
 * Defines the logging category behind the camera code's warnings, debug output off by default.
 */
#include "granary/camera/Log.h"

namespace granary::camera {
Q_LOGGING_CATEGORY(lcCamera, "platform.camera", QtInfoMsg)
}
