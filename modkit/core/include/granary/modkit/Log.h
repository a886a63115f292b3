#pragma once

#include <QLoggingCategory>

// The log categories of the kit ("kit") and of the module screens
// ("modules"), which share the kit's (granary/platform/Log.h).
namespace granary {
Q_DECLARE_LOGGING_CATEGORY(lcKit)
Q_DECLARE_LOGGING_CATEGORY(lcModules)
}
