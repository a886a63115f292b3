#pragma once

#include <QFrame>
#include <QImage>
#include <QString>

#include <memory>

namespace granary::camera {

namespace detail {
class LiveFeed;
}

// A panel that shows one camera's live picture.
//
// Until a frame arrives, and again when the stream ends or fails, it shows its
// caption centred in its font and foreground colour on its background colour
// (dark grey and light grey unless the screen sets a palette), and below the
// caption its note when it has one (why no camera can be shown there). A frame is
// stretched over the panel's contents rectangle, as a camera's own viewer
// fills the window it is given; the last frame stays while the stream is
// merely silent.
//
// The panel owns the live view it shows (see CameraStartLiveView): destroying
// the panel ends it, and a new live view into the panel replaces the old one.
class CameraPanel : public QFrame {
    Q_OBJECT

public:
    explicit CameraPanel(QWidget *parent = nullptr);
    explicit CameraPanel(const QString &caption, QWidget *parent = nullptr);
    ~CameraPanel() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString note() const { return m_note; }
    void setNote(const QString &note);

    // True while a live frame is shown rather than the caption.
    bool showsVideo() const { return !m_frame.isNull(); }

    // What the panel paints right now (the latest frame or the caption, and
    // the frame border) at the panel's size in pixels. It never waits for a
    // frame. Null when the panel has no area.
    QImage currentPicture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class detail::LiveFeed;

    void attachFeed(std::unique_ptr<detail::LiveFeed> feed);
    void detachFeed(const detail::LiveFeed *feed);
    void showFrame(const QImage &frame);
    void clearFrame();
    void paintPicture(QPainter &painter);

    QString m_caption;
    QString m_note;
    QImage m_frame;
    std::unique_ptr<detail::LiveFeed> m_feed;
};

} // namespace granary::camera
