#pragma once

#include "granary/print/Printout.h"

#include <QStringList>

namespace granary::print {

// The print queues the print system offers; defaultName receives the default
// one (left as it is when there is none).
QStringList printerNames(QString *defaultName);

// The preview window, shown maximised; its "打印" sends the printout to the
// queue chosen in it. Returns true when a job was queued.
bool runPreview(const Job &job, const Drawing &draw);

void showPrintNotice(const QString &text);

} // namespace granary::print
