#pragma once

#include "granary/serial/SerialPort.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace granary::host {

// The weighbridge indicator's port, "COM3": /dev/ttyS2, unless the
// environment variable GRANARY_COM3 names another device (a USB adapter, or
// a pseudo-terminal in tests).
QString scaleDevicePath();

// The reading in one poll's bytes: the text up to the first zero byte, in
// code page 936; the six characters after its first "+" (fewer when fewer
// follow), or its first six characters when it holds no "+". nullopt when
// nothing was received.
std::optional<QString> parseScaleBytes(const QByteArray &received);

// The weighbridge port at 1200 baud, 8N1, raw. Polled by the host's timer.
class ScalePort {
public:
    // More waiting than this is a backlog from a stalled poll: it is
    // discarded whole rather than read as a reading.
    static constexpr int MaxWaitingBytes = 1024;

    // False when the device cannot be opened; errorText() says why.
    bool open();
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    QString errorText() const { return m_errorText; }

    // One poll, never waiting for data: the new reading, or nullopt when
    // there is none (nothing arrived, a backlog was discarded, or the port
    // is closed), in which case the reading keeps its text.
    std::optional<QString> poll();

private:
    SerialPort m_port;
    QString m_errorText;
};

} // namespace granary::host
