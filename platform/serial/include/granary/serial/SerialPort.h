#pragma once

#include <QByteArray>
#include <QString>

namespace granary {

// One serial device opened for reading and writing by this process alone.
// Nothing here ever waits for data: the device is non-blocking, and reads
// return only what has already arrived.
class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens an existing terminal device. Fails (error set to the reason)
    // when the device is missing, is no terminal, or another opener holds it.
    bool open(const QString &device, QString *error);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    const QString &device() const { return m_device; }

    // Raw line (no echo, no line editing, no translation; zero bytes and
    // all eight bits kept), the given speed, 8 data bits, no parity and
    // parity checking off, one stop bit, modem lines ignored, receiver on.
    // False when the speed is not a standard rate or the device refuses.
    bool configureRaw8N1(int baud);

    // Bytes waiting in the input queue; -1 when the device cannot say.
    int bytesWaiting() const;
    // Discards everything waiting in the input queue.
    void purgeInput();
    // Reads up to maxBytes of what has arrived; empty when nothing has or
    // the device reports an error.
    QByteArray readAvailable(int maxBytes);

private:
    int m_fd = -1;
    QString m_device;
};

} // namespace granary
