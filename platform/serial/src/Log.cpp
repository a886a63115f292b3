/*
 * Defines the category with debug messages off by default.
 */
#include "granary/serial/Log.h"

namespace granary::serial {
Q_LOGGING_CATEGORY(lcSerial, "platform.serial", QtInfoMsg)
}
