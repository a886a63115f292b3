/*
 * Sends one JPEG over and over as a multipart HTTP response that never ends. A new connection is
 * read until its request headers are complete, then either refused with 401 or added to the list
 * of streams. A timer writes the current frame to every stream in that list, so damaging the frame
 * reaches clients already connected. Everything runs on signals, so the owner's thread needs a
 * running event loop.
 */
#include "MjpegTestServer.h"

#include "granary/camera/Jpeg.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

constexpr const char *kBoundary = "frame";

// Vertical colour bars: a picture no caption looks like.
QImage colourBars()
{
    QImage picture(320, 240, QImage::Format_RGB32);
    QPainter painter(&picture);
    const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue, Qt::black};
    const int width = picture.width() / 8;
    for (int i = 0; i < 8; ++i)
        painter.fillRect(i * width, 0, width, picture.height(), bars[i]);
    return picture;
}

} // namespace

// The good copy is taken from m_frame, so m_frame must stay declared before it in the class.
MjpegTestServer::MjpegTestServer(const QByteArray &user, const QByteArray &password)
    : m_expectedAuthorisation("Basic " + QByteArray(user + ':' + password).toBase64()),
      m_frame(granary::camera::encodeJpeg(colourBars(), 80)), m_goodFrame(m_frame)
{
    connect(&m_server, &QTcpServer::newConnection, this, &MjpegTestServer::accept);
    // Port 0 lets the system pick a free one, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_frameTimer, &QTimer::timeout, this, &MjpegTestServer::sendFrame);
    m_frameTimer.start(100);
}

void MjpegTestServer::setDamaged(bool damaged)
{
    // Starting from the good copy restores the picture for false and keeps repeated calls from
    // scrambling scrambled data.
    m_frame = m_goodFrame;
    if (!damaged)
        return;
    // Past the start of scan the decoder meets bytes that fit no Huffman
    // table, and the cut tail leaves it waiting for data that never comes.
    const qsizetype scan = m_frame.indexOf("\xFF\xDA");
    const qsizetype from = scan < 0 ? m_frame.size() / 4 : scan + 16;
    // Clearing the lowest bit means no written byte is 0xFF, which would begin a JPEG marker. For
    // i = 5, 655 becomes 0x8E.
    for (qsizetype i = from; i < m_frame.size(); ++i)
        m_frame[i] = char((i * 131) & 0xFE);
    m_frame.truncate(from + (m_frame.size() - from) / 2);
}

void MjpegTestServer::accept()
{
    // One signal can stand for several waiting connections, so all are taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void MjpegTestServer::readRequest(QTcpSocket *socket)
{
    if (m_streams.contains(socket))
        return; // a streaming client has nothing more to say
    // A request may arrive in pieces. What came so far is kept on the socket until the blank line
    // that ends the headers.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("request", request);
        return;
    }
    socket->setProperty("request", QByteArray());
    const QList<QByteArray> lines = request.left(end).split('\n');
    m_requestLines.append(lines.value(0).trimmed());
    bool authorised = false;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("Authorization", Qt::CaseInsensitive) == 0)
            authorised = line.mid(colon + 1).trimmed() == m_expectedAuthorisation;
    }
    if (!authorised) {
        // The zero length ends the answer without closing the connection, so the client can repeat
        // the request with its password on the same socket.
        socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n"
                      "Content-Length: 0\r\n\r\n");
        return;
    }
    ++m_authorised;
    socket->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=") + kBoundary
                  + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
    m_streams.append(socket);
}

void MjpegTestServer::sendFrame()
{
    // Closed sockets delete themselves and leave null pointers here, which must go before the loop
    // writes to each entry.
    m_streams.removeAll(nullptr);
    const QByteArray part = QByteArray("--") + kBoundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: "
                            + QByteArray::number(m_frame.size()) + "\r\n\r\n" + m_frame + "\r\n";
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_streams))
        socket->write(part);
}
