#pragma once

#include <QLoggingCategory>

// The database layer's log category, "platform.db": at debug level the text
// of each statement run, never its values (granary/platform/Log.h).
namespace granary::db {
Q_DECLARE_LOGGING_CATEGORY(lcDb)
}
