/*
 * Paints a camera's latest frame, or the caption and note when there is none. The panel owns a
 * LiveFeed; attachFeed and detachFeed change it and drop the frame left by the old one, and
 * showFrame takes in the next picture. Screen painting and currentPicture share paintPicture, so a
 * picture taken from the panel matches what it paints on screen.
 */
#include "granary/camera/CameraPanel.h"

#include "LiveFeed.h"

#include <QPainter>
#include <QPalette>
#include <QStringList>

namespace granary::camera {

CameraPanel::CameraPanel(QWidget *parent) : CameraPanel(QString(), parent) {}

CameraPanel::CameraPanel(const QString &caption, QWidget *parent) : QFrame(parent), m_caption(caption)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    colours.setColor(QPalette::WindowText, QColor(0xc8, 0xc8, 0xc8));
    setPalette(colours);
    // paintPicture covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The feed goes first, while the panel is still whole.
CameraPanel::~CameraPanel()
{
    m_feed.reset();
}

void CameraPanel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void CameraPanel::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    update();
}

QImage CameraPanel::currentPicture() const
{
    if (width() <= 0 || height() <= 0)
        return {};
    QImage picture(size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    // Painting is not const in Qt's eyes (drawFrame), but changes nothing.
    const_cast<CameraPanel *>(this)->paintPicture(painter);
    return picture;
}

void CameraPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPicture(painter);
}

void CameraPanel::paintPicture(QPainter &painter)
{
    painter.fillRect(rect(), palette().color(backgroundRole()));
    const QRect area = contentsRect();
    if (!m_frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, m_frame);
    } else if (!m_caption.isEmpty() || !m_note.isEmpty()) {
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        QStringList lines = {m_caption, m_note};
        // An empty caption or note takes no line, so the remaining one stays centred.
        lines.removeAll(QString());
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, lines.join(u'\n'));
    }
    // Drawn last, because the background fill covers the whole widget, border included.
    drawFrame(&painter);
}

void CameraPanel::attachFeed(std::unique_ptr<detail::LiveFeed> feed)
{
    // The old feed is destroyed here, before the frame it left is cleared, so the new view starts
    // from the caption.
    m_feed = std::move(feed);
    clearFrame();
}

void CameraPanel::detachFeed(const detail::LiveFeed *feed)
{
    // A feed that has already been replaced must not take down its successor.
    if (m_feed.get() != feed)
        return;
    m_feed.reset();
    clearFrame();
}

void CameraPanel::showFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

void CameraPanel::clearFrame()
{
    if (m_frame.isNull())
        return;
    m_frame = QImage();
    update();
}

} // namespace granary::camera
