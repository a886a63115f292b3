/*
 * Claims a terminal device, switches it to raw mode and drains what has arrived without blocking.
 * All methods turn on m_fd: while it is -1 the port is closed, and configuring, counting and
 * reading report failure or return nothing. A successful open() must therefore come before
 * configureRaw8N1(), which sets up the line for the reads.
 */
#include "granary/serial/SerialPort.h"

#include "granary/serial/Log.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace granary {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// B0 marks an unsupported rate. As a real setting it would hang up the line, so configureRaw8N1
// rejects it before touching the device.
speed_t speedFor(int baud)
{
    // clang-format off
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
    // clang-format on
}

} // namespace

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open(const QString &device, QString *error)
{
    // The previous device is released first, so a failed open leaves the port closed rather than
    // on the old device.
    close();
    const auto fail = [&](const QString &reason) {
        qCWarning(serial::lcSerial).noquote() << "串口" << device << "无法打开：" << reason;
        if (error)
            *error = reason;
        return false;
    };

    const QByteArray path = QFile::encodeName(device);
    // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK avoids waiting
    // for a carrier, and O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        // A device held with TIOCEXCL refuses further opens with EBUSY.
        return fail(openError == EBUSY ? u"已被其他程序占用"_s : systemReason(openError));
    }
    if (!::isatty(fd)) {
        ::close(fd);
        return fail(u"不是串口设备"_s);
    }
    // TIOCEXCL does not stop a privileged opener; the advisory lock does, for
    // every program that honours it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close() may overwrite errno.
        const int lockError = errno;
        ::close(fd);
        return fail(lockError == EWOULDBLOCK ? u"已被其他程序占用"_s : systemReason(lockError));
    }
    ::ioctl(fd, TIOCEXCL);

    // The members change only after the checks have passed, so isOpen() never reports a rejected
    // device.
    m_fd = fd;
    m_device = device;
    return true;
}

void SerialPort::close()
{
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_device.clear();
}

bool SerialPort::configureRaw8N1(int baud)
{
    const speed_t speed = speedFor(baud);
    if (m_fd < 0 || speed == B0)
        return false;
    termios line{};
    if (::tcgetattr(m_fd, &line) != 0)
        return false;
    ::cfmakeraw(&line);
    // CSIZE is a field of several bits, so it is cleared before CS8 is set.
    line.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= ~tcflag_t(INPCK | IGNPAR | PARMRK | ISTRIP | IXON | IXOFF);
    // With both at zero, a read returns at once even when the queue is empty.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    ::cfsetispeed(&line, speed);
    ::cfsetospeed(&line, speed);
    return ::tcsetattr(m_fd, TCSANOW, &line) == 0;
}

int SerialPort::bytesWaiting() const
{
    if (m_fd < 0)
        return -1;
    int waiting = 0;
    if (::ioctl(m_fd, FIONREAD, &waiting) != 0)
        return -1;
    return waiting;
}

void SerialPort::purgeInput()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

QByteArray SerialPort::readAvailable(int maxBytes)
{
    QByteArray received;
    if (m_fd < 0 || maxBytes <= 0)
        return received;
    received.resize(maxBytes);
    qsizetype total = 0;
    // Gathers several short reads: with maxBytes 64, a read of 40 followed by EAGAIN gives 40
    // bytes after the truncate below.
    while (total < maxBytes) {
        const ssize_t got = ::read(m_fd, received.data() + total, size_t(maxBytes - total));
        if (got > 0) {
            total += got;
            continue;
        }
        // A signal interrupted the read before any data came, so it is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        break; // nothing more has arrived (EAGAIN), end of file, or a device error
    }
    received.truncate(total);
    return received;
}

} // namespace granary
