#pragma once

#include "granary/platform/GridRows.h"

namespace granary::ui {

// The string grid's rows (the same compact texts that the database layer holds).
using granary::GridRows;

} // namespace granary::ui
