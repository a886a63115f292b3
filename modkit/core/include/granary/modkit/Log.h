#pragma once

#include <QLoggingCategory>

// The log categories of the kit ("kit") and of the module libraries, one per
// library: "modules.<its build name>", so that a screen built several times
// from one source logs under each build's own name (granary/platform/Log.h).
namespace granary {
Q_DECLARE_LOGGING_CATEGORY(lcKit)

// The category of the module library this code is built into. Every module
// library defines it once, with its entry (GRANARY_MODULE_ENTRY in
// ModuleTemplate.h); module libraries keep their symbols hidden, so each
// library's code reaches its own category, shared sources included.
Q_DECLARE_LOGGING_CATEGORY(lcModule)
} // namespace granary

// Defines lcModule for the module library being built; GRANARY_MODULE_NAME is
// the library's build name (cmake/GranaryModule.cmake).
#define GRANARY_DEFINE_MODULE_LOG()                                         \
    namespace granary {                                                     \
    Q_LOGGING_CATEGORY(lcModule, "modules." GRANARY_MODULE_NAME, QtInfoMsg) \
    }
