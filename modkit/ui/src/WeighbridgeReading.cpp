/*
 * Stamps a weight edit with the time its last reading came in, and later tells from that stamp
 * whether the reading is still recent enough to use. The stamp is a property on the edit itself,
 * so each edit ages separately.
 */
#include "granary/modkit/WeighbridgeReading.h"

#include <QLineEdit>
#include <QVariant>

#include <chrono>

namespace granary {

namespace {

// A monotonic time: a clock set back or forward does not make a reading current.
constexpr const char *kReceivedAtProperty = "readingReceivedAtMs";

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int g_readingCurrentMs = kReadingCurrentMs;

} // namespace

int ReadingCurrentMs()
{
    return g_readingCurrentMs;
}

void SetReadingCurrentMs(int ms)
{
    // Zero or a negative value restores the built-in limit.
    g_readingCurrentMs = ms > 0 ? ms : kReadingCurrentMs;
}

void MarkReadingReceived(QLineEdit *weightEdit)
{
    if (weightEdit)
        weightEdit->setProperty(kReceivedAtProperty, nowMs());
}

bool IsReadingCurrent(const QLineEdit *weightEdit)
{
    if (!weightEdit)
        return false;
    const QVariant receivedAt = weightEdit->property(kReceivedAtProperty);
    // An edit never stamped is not current; an age exactly at the limit still is.
    return receivedAt.isValid() && nowMs() - receivedAt.toLongLong() <= ReadingCurrentMs();
}

} // namespace granary
