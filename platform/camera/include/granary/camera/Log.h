#pragma once

#include <QLoggingCategory>

// The camera layer's log category, "platform.camera": a runtime that cannot
// start, a live view ended by an error (granary/platform/Log.h).
namespace granary::camera {
Q_DECLARE_LOGGING_CATEGORY(lcCamera)
}
