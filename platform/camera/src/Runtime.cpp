#include "Runtime.h"

#include "granary/camera/Camera.h"
#include "granary/camera/Log.h"

#include <QByteArray>
#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace granary::camera {

namespace {

std::atomic<int> g_livePipelines{0};
std::atomic<long long> g_connectTimeoutMs{-1}; // -1: not read from the environment yet

QThreadPool &disposalPool()
{
    // Destroyed at exit after waiting for the pipelines still shutting down.
    static QThreadPool pool;
    return pool;
}

bool loadFeature(const char *name)
{
    GstElementFactory *factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    GstPluginFeature *loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory));
    gst_object_unref(factory);
    if (!loaded)
        return false;
    gst_object_unref(loaded);
    return true;
}

bool startGstreamer()
{
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        qCWarning(lcCamera).noquote() << "GStreamer 未能启动：" << QString::fromUtf8(error ? error->message : "?");
        g_clear_error(&error);
        return false;
    }
    // Without these no live view can be built at all.
    bool complete = true;
    for (const char *name : {"uridecodebin", "videoconvert", "appsink", "fakesink"}) {
        if (!loadFeature(name)) {
            qCWarning(lcCamera) << "GStreamer 缺少插件" << name;
            complete = false;
        }
    }
    // The sources are created on the UI thread when a view starts; loading
    // their plug-ins now keeps that start short. A missing one only rules out
    // its kind of address.
    for (const char *name : {"rtspsrc", "souphttpsrc"})
        loadFeature(name);
    return complete;
}

} // namespace

namespace detail {

bool ensureGstreamer()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = startGstreamer(); });
    return started;
}

Pipeline::Pipeline() : m_element(gst_pipeline_new(nullptr))
{
    gst_object_ref_sink(m_element);
    ++g_livePipelines;
}

Pipeline::~Pipeline()
{
    dispose(m_element);
}

void dispose(GstElement *pipeline)
{
    disposalPool().start([pipeline] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        --g_livePipelines;
    });
}

} // namespace detail

int CameraSdkInit()
{
    return detail::ensureGstreamer() ? 1 : 0;
}

void setConnectTimeout(std::chrono::milliseconds timeout)
{
    g_connectTimeoutMs = timeout.count() > 0 ? timeout.count() : 0;
}

std::chrono::milliseconds connectTimeout()
{
    long long value = g_connectTimeoutMs;
    if (value < 0) {
        bool ok = false;
        const long long fromEnvironment = qEnvironmentVariable("GRANARY_CAMERA_TIMEOUT_MS").toLongLong(&ok);
        value = ok && fromEnvironment > 0 ? fromEnvironment : 0;
        long long unread = -1;
        g_connectTimeoutMs.compare_exchange_strong(unread, value);
        value = g_connectTimeoutMs;
    }
    return std::chrono::milliseconds(value);
}

int livePipelineCount()
{
    return g_livePipelines;
}

} // namespace granary::camera
