#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The program's log. Each layer has a Qt logging category of its own
// (platform.db, platform.camera, platform.serial, kit, host, and
// modules.<name> for each module library), declared in that layer's Log.h. An error that is caught and not shown is written
// with qCWarning in the category of the layer that caught it. The categories
// start at info; QT_LOGGING_RULES="kit.debug=true" (or "*.debug=true")
// turns their debug lines on.
//
// Nothing secret goes in: no password and no value bound to a statement,
// only statement texts and the reasons of failures, with what could carry a
// secret passed as hidden to CaughtErrorText.
namespace granary {

// The text of the error being handled, for the log; called inside a catch
// block. Each non-empty text of hidden (a typed password, a value bound to
// the failing statement) is replaced by "***" wherever the reason quotes it.
QString CaughtErrorText(const QStringList &hidden = {});

// From now on every log line goes to standard error and, when folder can be
// written, to folder + "/granary.log", which is moved to "granary.log.1"
// (replacing the one before) once it passes maxBytes.
void InstallLogSink(const QString &folder, qint64 maxBytes = 2 * 1024 * 1024);

// The path of the log file being written; empty when the log goes to
// standard error only.
QString LogFilePath();

} // namespace granary
