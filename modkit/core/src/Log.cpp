/*
 * Defines the kit's logging category, with debug messages off by default.
 */
#include "granary/modkit/Log.h"

namespace granary {
Q_LOGGING_CATEGORY(lcKit, "kit", QtInfoMsg)
}
