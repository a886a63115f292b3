// granary-dbsetup: creates the database of the system before its first start.

#include "Setup.h"
#include "SetupOptions.h"

#include <QCoreApplication>

#include <iostream>

namespace {

// A calling script can tell a wrong command line (2) and an existing database (3) from other
// failures (1).
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kExists = 3;

// Errors go to standard error, apart from the results and generated passwords on standard output.
void report(const QString &text)
{
    std::cerr << "granary-dbsetup: " << text.toStdString() << std::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("granary-dbsetup"));
    using namespace granary::setup;
    // ExistingDatabase derives from granary::Error, so it has to be caught before it; otherwise an
    // existing database would end with 1 instead of 3.
    try {
        runSetup(parseOptions(QCoreApplication::arguments()));
        return 0;
    } catch (const UsageError &error) {
        report(error.text());
        report(QStringLiteral("see --help"));
        return kUsage;
    } catch (const ExistingDatabase &error) {
        report(error.text());
        return kExists;
    } catch (const granary::Error &error) {
        report(error.text());
        return kFailed;
    } catch (const std::exception &error) {
        report(QString::fromUtf8(error.what()));
        return kFailed;
    }
}
