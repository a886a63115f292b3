#pragma once

#include "SetupOptions.h"

#include "granary/platform/Error.h"

#include <QString>

namespace granary::setup {

// The database exists and --force was not given.
class ExistingDatabase : public Error {
public:
    using Error::Error;
};

// Creates the database, its tables and seed rows, and writes section DLINFO
// of the settings file; prints what was done (and a generated password once).
// Throws Error, UsageError or ExistingDatabase; nothing is left half-made.
void runSetup(const SetupOptions &options);

} // namespace granary::setup
