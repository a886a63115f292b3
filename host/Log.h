#pragma once

#include <QLoggingCategory>

// The host's log category, "host" (granary/platform/Log.h).
namespace granary::host {
Q_DECLARE_LOGGING_CATEGORY(lcHost)
}
