/*
 * Creates the Qt application and installs the log sink before RunHost() takes over.
 */
#include "HostStartup.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/Log.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    granary::InstallLogSink(granary::ProgramFolder());
    return granary::host::RunHost();
}
