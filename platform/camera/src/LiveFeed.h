#pragma once

#include "Runtime.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>

namespace granary::camera {

class CameraPanel;

namespace detail {

// What a login keeps about its camera.
struct Source {
    QUrl url; // empty: the address cannot be played
    QString user;
    QString password;
};

// The meeting point of GStreamer's threads and the feed on the UI thread. The
// feed clears `feed` before it goes, so the threads never post to a feed that
// is gone; frames in between are coalesced into `latest`.
struct FeedLink {
    std::mutex mutex;
    class LiveFeed *feed = nullptr;
    QImage latest;
    bool framePending = false;
    bool endPending = false;
};

// One camera stream decoded into one panel. Owned by the panel; a login keeps
// only a weak reference to end it.
class LiveFeed : public QObject {
    Q_OBJECT

public:
    // Starts the stream into the panel, replacing the panel's earlier one.
    static LiveFeed *start(const Source &source, CameraPanel *panel);
    // Ends the stream; the panel shows its caption again.
    static void end(LiveFeed *feed);

    ~LiveFeed() override; // touches no panel: it may run inside ~CameraPanel

private:
    explicit LiveFeed(CameraPanel *panel);
    void play(const Source &source);
    void stopPipeline();
    void takeFrame();
    void takeEnd();

    // Run in GStreamer's threads.
    static void postFrame(FeedLink &link, QImage frame);
    static void postEnd(FeedLink &link);
    friend struct PipelineCallbacks;

    CameraPanel *m_panel;
    std::shared_ptr<FeedLink> m_link;
    std::unique_ptr<Pipeline> m_pipeline;
};

} // namespace detail
} // namespace granary::camera
