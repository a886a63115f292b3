#pragma once

#include "granary/db/Connection.h"

class QLineEdit;
class QWidget;

// The one entry every module library exports by name. The host calls it with
// its open connection, the new tab page the module's form lives in, the hidden
// edit that holds the weighbridge reading, and the logged-in operator's ID.
namespace granary {
using ShowMDIFormFunction = void (*)(db::Connection *connection, QWidget *hostSheet, QLineEdit *weightEdit,
                                     int operatorId);
inline constexpr const char *kModuleEntryName = "ShowMDIForm";
} // namespace granary

#define GRANARY_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
