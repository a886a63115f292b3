/*
 * Reads the weighbridge indicator by polling. After a successful open(), each poll() takes the
 * bytes that are waiting and hands them to parseScaleBytes(), which cuts out the reading. Every
 * poll is parsed on its own, with no bytes kept for the next one.
 */
#include "ScalePort.h"

#include "granary/platform/Gbk.h"

using namespace Qt::StringLiterals;

namespace granary::host {

namespace {
constexpr int ReadingLength = 6;
constexpr int ScaleBaud = 1200;
} // namespace

QString scaleDevicePath()
{
    const QString configured = qEnvironmentVariable("GRANARY_COM3");
    return configured.isEmpty() ? u"/dev/ttyS2"_s : configured;
}

std::optional<QString> parseScaleBytes(const QByteArray &received)
{
    if (received.isEmpty())
        return std::nullopt;
    const qsizetype zero = received.indexOf('\0');
    const QString text = gbk::decode(zero < 0 ? received : received.left(zero));
    const qsizetype plus = text.indexOf(u'+');
    if (plus < 0)
        return text.left(ReadingLength);
    // For "ST,+001234kg" the plus is at index 3, so the six characters from index 4 are returned:
    // "001234".
    return text.mid(plus + 1, ReadingLength);
}

bool ScalePort::open()
{
    const QString device = scaleDevicePath();
    QString reason;
    if (!m_port.open(device, &reason)) {
        m_errorText = u"无法打开地磅串口 "_s + device + u"："_s + reason;
        return false;
    }
    // Drops the reason of an earlier failed attempt, so that errorText() is empty after a
    // successful open.
    m_errorText.clear();
    // Some adapters refuse part of the line settings; the indicator is still
    // read with what the device accepted.
    m_port.configureRaw8N1(ScaleBaud);
    return true;
}

void ScalePort::close()
{
    m_port.close();
}

std::optional<QString> ScalePort::poll()
{
    const int waiting = m_port.bytesWaiting();
    if (waiting <= 0)
        return std::nullopt;
    if (waiting > MaxWaitingBytes) {
        m_port.purgeInput();
        return std::nullopt;
    }
    return parseScaleBytes(m_port.readAvailable(waiting));
}

} // namespace granary::host
