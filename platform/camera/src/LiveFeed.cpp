#include "LiveFeed.h"

#include "granary/camera/Camera.h"
#include "granary/camera/CameraPanel.h"
#include "granary/camera/Log.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QByteArray>

#include <chrono>
#include <cstring>

namespace granary::camera::detail {

namespace {

// Frames as QImage::Format_RGB32 lays them out in memory.
constexpr const char *kSinkCaps =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "video/x-raw,format=BGRx" : "video/x-raw,format=xRGB";
constexpr guint kLatencyMs = 200;

// Settings for the source element, which uridecodebin creates only when the
// pipeline starts. Freed with the signal handler.
struct SourceSettings {
    QByteArray user;
    QByteArray password;
    std::chrono::milliseconds timeout;
};

bool hasProperty(GstElement *element, const char *name)
{
    return g_object_class_find_property(G_OBJECT_GET_CLASS(element), name) != nullptr;
}

QByteArray factoryName(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    return factory ? QByteArray(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))) : QByteArray();
}

// The credentials go to the source's own properties, never into the URL,
// which GStreamer's logs may show.
void configureSource(GstElement *, GstElement *source, gpointer data)
{
    const auto &settings = *static_cast<const SourceSettings *>(data);
    if (!settings.user.isEmpty() && hasProperty(source, "user-id") && hasProperty(source, "user-pw"))
        g_object_set(source, "user-id", settings.user.constData(), "user-pw", settings.password.constData(), nullptr);
    const QByteArray kind = factoryName(source);
    const auto timeoutMs = settings.timeout.count();
    if (kind == "rtspsrc") {
        // The default protocols already fall back to RTSP over TCP.
        g_object_set(source, "latency", kLatencyMs, nullptr);
        if (timeoutMs > 0)
            g_object_set(source, "tcp-timeout", static_cast<guint64>(timeoutMs) * 1000U, nullptr);
    } else if (kind == "souphttpsrc") {
        g_object_set(source, "is-live", TRUE, nullptr);
        if (timeoutMs > 0)
            g_object_set(source, "timeout", static_cast<guint>(std::max<long long>(1, (timeoutMs + 999) / 1000)),
                         nullptr);
    }
}

void freeSourceSettings(gpointer data, GClosure *)
{
    delete static_cast<SourceSettings *>(data);
}

// An MJPEG camera's multipart stream never announces that no other part type
// will follow, and the decoder would hold the picture back waiting for one.
void configureDecoderPart(GstBin *, GstBin *, GstElement *element, gpointer)
{
    if (factoryName(element) == "multipartdemux")
        g_object_set(element, "single-stream", TRUE, nullptr);
}

// The first video stream goes to the converter; anything else (audio, a
// second video stream) is let run into a fake sink, because an unlinked
// stream would stop the whole pipeline with "not linked".
void linkDecodedPad(GstElement *decoder, GstPad *pad, gpointer data)
{
    auto *convert = static_cast<GstElement *>(data);
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const bool video = caps && gst_caps_get_size(caps) > 0
                       && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/");
    if (caps)
        gst_caps_unref(caps);

    if (video) {
        GstPad *convertPad = gst_element_get_static_pad(convert, "sink");
        const bool linked = gst_pad_link(pad, convertPad) == GST_PAD_LINK_OK;
        gst_object_unref(convertPad);
        if (linked)
            return;
    }
    auto *bin = GST_BIN(gst_element_get_parent(decoder));
    if (!bin)
        return;
    GstElement *discard = gst_element_factory_make("fakesink", nullptr);
    if (discard) {
        g_object_set(discard, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(bin, discard);
        gst_element_sync_state_with_parent(discard);
        GstPad *discardPad = gst_element_get_static_pad(discard, "sink");
        gst_pad_link(pad, discardPad);
        gst_object_unref(discardPad);
    }
    gst_object_unref(bin);
}

QImage copyFrame(GstSample *sample)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return {};
    const QImage view(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), GST_VIDEO_FRAME_WIDTH(&frame),
                      GST_VIDEO_FRAME_HEIGHT(&frame), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    QImage copy = view.copy();
    gst_video_frame_unmap(&frame);
    return copy;
}

using LinkRef = std::shared_ptr<FeedLink>;

void freeLinkRef(gpointer data)
{
    delete static_cast<LinkRef *>(data);
}

} // namespace

// The C callbacks of one pipeline; each holds a reference to the link.
struct PipelineCallbacks {
    static GstFlowReturn onSample(GstAppSink *sink, gpointer data)
    {
        GstSample *sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        QImage frame = copyFrame(sample);
        gst_sample_unref(sample);
        if (!frame.isNull())
            LiveFeed::postFrame(**static_cast<LinkRef *>(data), std::move(frame));
        return GST_FLOW_OK;
    }

    // Errors and the end of the stream end the view; nothing else matters
    // here. Every message is dropped so that none piles up on the bus.
    static GstBusSyncReply onMessage(GstBus *, GstMessage *message, gpointer data)
    {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            // Only the message: the debug text can hold the address with its
            // user and password.
            GError *error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            qCWarning(lcCamera).noquote() << "实时画面因错误结束：" << QString::fromUtf8(error ? error->message : "?");
            g_clear_error(&error);
        }
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
            LiveFeed::postEnd(**static_cast<LinkRef *>(data));
        // A sync handler that drops a message owns it: left alone, each
        // message keeps its source element, and so the whole pipeline with
        // its buffers, alive after the pipeline is released.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
};

LiveFeed::LiveFeed(CameraPanel *panel) : m_panel(panel), m_link(std::make_shared<FeedLink>())
{
    m_link->feed = this;
}

LiveFeed::~LiveFeed()
{
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->feed = nullptr;
    }
    stopPipeline();
}

LiveFeed *LiveFeed::start(const Source &source, CameraPanel *panel)
{
    std::unique_ptr<LiveFeed> feed(new LiveFeed(panel));
    LiveFeed *started = feed.get();
    panel->attachFeed(std::move(feed));
    started->play(source);
    return started;
}

void LiveFeed::end(LiveFeed *feed)
{
    feed->m_panel->detachFeed(feed);
}

void LiveFeed::play(const Source &source)
{
    if (source.url.isEmpty() || !ensureGstreamer())
        return;
    GstElement *decode = gst_element_factory_make("uridecodebin", nullptr);
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!decode || !convert || !sink) {
        for (GstElement *element : {decode, convert, sink})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        return;
    }
    auto pipeline = std::make_unique<Pipeline>();
    gst_bin_add_many(GST_BIN(pipeline->element()), decode, convert, sink, nullptr);

    const QByteArray uri = source.url.toString(QUrl::FullyEncoded).toUtf8();
    g_object_set(decode, "uri", uri.constData(), nullptr);
    auto *settings = new SourceSettings{source.user.toUtf8(), source.password.toUtf8(), connectTimeout()};
    g_signal_connect_data(decode, "source-setup", G_CALLBACK(configureSource), settings, freeSourceSettings,
                          GConnectFlags(0));
    g_signal_connect(decode, "pad-added", G_CALLBACK(linkDecodedPad), convert);
    g_signal_connect(pipeline->element(), "deep-element-added", G_CALLBACK(configureDecoderPart), nullptr);

    GstCaps *caps = gst_caps_from_string(kSinkCaps);
    g_object_set(sink, "caps", caps, "drop", TRUE, "max-buffers", 1U, "sync", FALSE, "qos", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks;
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.new_sample = PipelineCallbacks::onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new LinkRef(m_link), freeLinkRef);
    gst_element_link(convert, sink);

    GstBus *bus = gst_element_get_bus(pipeline->element());
    gst_bus_set_sync_handler(bus, PipelineCallbacks::onMessage, new LinkRef(m_link), freeLinkRef);
    gst_object_unref(bus);

    // Asynchronous: the sources connect in their own threads, and the result
    // arrives as frames or as an error on the bus.
    m_pipeline = std::move(pipeline);
    if (gst_element_set_state(m_pipeline->element(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        stopPipeline();
}

void LiveFeed::stopPipeline()
{
    m_pipeline.reset();
}

void LiveFeed::postFrame(FeedLink &link, QImage frame)
{
    const std::lock_guard lock(link.mutex);
    if (!link.feed)
        return;
    link.latest = std::move(frame);
    if (!link.framePending) {
        link.framePending = true;
        QMetaObject::invokeMethod(link.feed, &LiveFeed::takeFrame, Qt::QueuedConnection);
    }
}

void LiveFeed::postEnd(FeedLink &link)
{
    const std::lock_guard lock(link.mutex);
    if (!link.feed || link.endPending)
        return;
    link.endPending = true;
    QMetaObject::invokeMethod(link.feed, &LiveFeed::takeEnd, Qt::QueuedConnection);
}

void LiveFeed::takeFrame()
{
    QImage frame;
    {
        const std::lock_guard lock(m_link->mutex);
        frame = std::move(m_link->latest);
        m_link->latest = QImage();
        m_link->framePending = false;
    }
    if (m_pipeline && !frame.isNull())
        m_panel->showFrame(frame);
}

void LiveFeed::takeEnd()
{
    stopPipeline();
    m_panel->clearFrame();
}

} // namespace granary::camera::detail
