#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// An HTTP camera on 127.0.0.1 that sends an MJPEG stream
// (multipart/x-mixed-replace) to clients that authenticate with basic
// authentication, and answers 401 otherwise. It records every request line,
// so a test can see what went over the wire.
class MjpegTestServer : public QObject {
    Q_OBJECT

public:
    MjpegTestServer(const QByteArray &user, const QByteArray &password);

    int port() const { return m_server.serverPort(); }
    QList<QByteArray> requestLines() const { return m_requestLines; }
    int authorisedRequests() const { return m_authorised; }
    // Frames from now on keep their JPEG headers but carry scrambled picture
    // data and no end marker, as a camera with a failing encoder sends them.
    void setDamaged(bool damaged);

private:
    void accept();
    void readRequest(QTcpSocket *socket);
    void sendFrame();

    QTcpServer m_server;
    QTimer m_frameTimer;
    QByteArray m_expectedAuthorisation;
    QByteArray m_frame;
    QByteArray m_goodFrame;
    QList<QByteArray> m_requestLines;
    QList<QPointer<QTcpSocket>> m_streams;
    int m_authorised = 0;
};
