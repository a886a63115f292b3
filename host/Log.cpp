/*
 * Defines lcHost with debug messages off unless logging rules enable them.
 */
#include "Log.h"

namespace granary::host {
Q_LOGGING_CATEGORY(lcHost, "host", QtInfoMsg)
}
