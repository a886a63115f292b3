/*
 * Defines the layer's log category, with debug messages off by default.
 */
#include "granary/db/Log.h"

namespace granary::db {
Q_LOGGING_CATEGORY(lcDb, "platform.db", QtInfoMsg)
}
