#include "granary/modkit/Log.h"

namespace granary {
Q_LOGGING_CATEGORY(lcKit, "kit")
Q_LOGGING_CATEGORY(lcModules, "modules")
}
