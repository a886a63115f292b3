#pragma once

#include <QByteArray>

#include <gst/rtsp-server/rtsp-server.h>

#include <thread>

// An RTSP camera on 127.0.0.1 with basic authentication, serving an H.264
// test pattern at kPath. It runs in a GLib main context and thread of its
// own, so the test's UI thread stays free.
class RtspTestServer {
public:
    static constexpr const char *kPath = "/Streaming/Channels/101";

    RtspTestServer(const QByteArray &user, const QByteArray &password);
    ~RtspTestServer();
    RtspTestServer(const RtspTestServer &) = delete;
    RtspTestServer &operator=(const RtspTestServer &) = delete;

    // 0 when the server could not start (no H.264 encoder, no socket).
    int port() const { return m_port; }

private:
    static gboolean shutDown(gpointer self);

    GMainContext *m_context = nullptr;
    GMainLoop *m_loop = nullptr;
    GstRTSPServer *m_server = nullptr;
    guint m_sourceId = 0;
    int m_port = 0;
    std::thread m_thread;
};
