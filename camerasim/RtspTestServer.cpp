/*
 * Builds a GStreamer RTSP server around a live test pattern and runs it on its own thread. The
 * constructor configures everything first and starts the thread last; if no encoder is found or
 * the socket cannot be opened, it returns early with the port still 0. The destructor has the
 * server's own thread close the clients and stop the loop, waits for it, and only then releases
 * the objects.
 */
#include "RtspTestServer.h"

#include <QStringBuilder>

namespace {

// The first H.264 encoder installed, with settings that give a key frame
// about every second.
QByteArray h264Encoder()
{
    struct Candidate {
        const char *factory;
        const char *launch;
    };
    const Candidate candidates[] = {
        {"x264enc", "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=15"},
        {"openh264enc", "openh264enc gop-size=15"},
        {"avenc_h264", "avenc_h264 gop-size=15"},
    };
    for (const Candidate &candidate : candidates) {
        if (GstElementFactory *factory = gst_element_factory_find(candidate.factory)) {
            // The lookup returns a reference, and only the fact that the encoder exists is needed.
            gst_object_unref(factory);
            return candidate.launch;
        }
    }
    return {};
}

GstRTSPFilterResult removeClient(GstRTSPServer *, GstRTSPClient *, gpointer)
{
    return GST_RTSP_FILTER_REMOVE;
}

} // namespace

RtspTestServer::RtspTestServer(const QByteArray &user, const QByteArray &password)
{
    const QByteArray encoder = h264Encoder();
    if (encoder.isEmpty())
        return;

    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    m_server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(m_server, "127.0.0.1");
    // Service 0 asks for any free port. The real number is known only after the attach below.
    gst_rtsp_server_set_service(m_server, "0");

    GstRTSPMediaFactory *factory = gst_rtsp_media_factory_new();
    const QByteArray launch =
        QByteArrayLiteral("( videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=15/1 "
                          "! videoconvert ! ")
        + encoder + " ! rtph264pay name=pay0 pt=96 config-interval=1 )";
    gst_rtsp_media_factory_set_launch(factory, launch.constData());
    // All clients share one pipeline, so several viewers cost one encoding.
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    // Ties the stream to the role that the login token below carries. Both permissions are needed:
    // one to see the stream, one to set up its pipeline.
    gst_rtsp_media_factory_add_role(factory, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN, TRUE,
                                    GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    GstRTSPMountPoints *mounts = gst_rtsp_server_get_mount_points(m_server);
    // The mount points take over the factory, so it is not released here.
    gst_rtsp_mount_points_add_factory(mounts, kPath, factory);
    g_object_unref(mounts);

    GstRTSPAuth *auth = gst_rtsp_auth_new();
    GstRTSPToken *token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
    gchar *basic = gst_rtsp_auth_make_basic(user.constData(), password.constData());
    gst_rtsp_auth_add_basic(auth, basic, token);
    g_free(basic);
    gst_rtsp_token_unref(token);
    gst_rtsp_server_set_auth(m_server, auth);
    g_object_unref(auth);

    m_sourceId = gst_rtsp_server_attach(m_server, m_context);
    if (m_sourceId == 0)
        return;
    m_port = gst_rtsp_server_get_bound_port(m_server);
    // The context is made this thread's default so that GLib sources created while serving land in
    // it, not in the application's main context.
    m_thread = std::thread([this] {
        g_main_context_push_thread_default(m_context);
        g_main_loop_run(m_loop);
        g_main_context_pop_thread_default(m_context);
    });
}

// Runs inside the server's loop, so it does not touch the clients while that loop is serving them.
// Returning G_SOURCE_REMOVE makes it run once.
gboolean RtspTestServer::shutDown(gpointer self)
{
    auto *server = static_cast<RtspTestServer *>(self);
    gst_rtsp_server_client_filter(server->m_server, removeClient, nullptr);
    if (GSource *source = g_main_context_find_source_by_id(server->m_context, server->m_sourceId))
        g_source_destroy(source);
    g_main_loop_quit(server->m_loop);
    return G_SOURCE_REMOVE;
}

RtspTestServer::~RtspTestServer()
{
    // Without a started thread there is no loop to stop, and only what the constructor got as far
    // as making is released.
    if (m_thread.joinable()) {
        g_main_context_invoke(m_context, shutDown, this);
        m_thread.join();
    }
    if (m_server)
        g_object_unref(m_server);
    if (m_loop)
        g_main_loop_unref(m_loop);
    if (m_context)
        g_main_context_unref(m_context);
}
