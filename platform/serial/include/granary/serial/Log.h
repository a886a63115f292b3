#pragma once

#include <QLoggingCategory>

// The serial port layer's log category, "platform.serial": a port that
// cannot be opened (granary/platform/Log.h).
namespace granary::serial {
Q_DECLARE_LOGGING_CATEGORY(lcSerial)
}
