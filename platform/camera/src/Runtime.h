#pragma once

#include <gst/gst.h>

// Process-wide GStreamer state of the camera layer.
namespace granary::camera::detail {

// Starts GStreamer and loads the elements the live views create on the UI
// thread, once; later calls answer the first result.
bool ensureGstreamer();

// A pipeline of a live view, counted from creation until it is released.
class Pipeline {
public:
    Pipeline();
    ~Pipeline(); // hands the pipeline to dispose()
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    GstElement *element() const { return m_element; }

private:
    GstElement *m_element;
};

// Stops and frees a pipeline on a worker thread: a source still connecting
// may take until its time-out to shut down, and the UI must not wait for it.
void dispose(GstElement *pipeline);

} // namespace granary::camera::detail
