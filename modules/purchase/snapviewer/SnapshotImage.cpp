#include "SnapshotImage.h"

#include <QPaintEvent>
#include <QPainter>

namespace granary::snapviewer {

SnapshotImage::SnapshotImage(QWidget *parent) : QWidget(parent)
{
    // A picture of any size must not make the panel grow.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void SnapshotImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void SnapshotImage::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.drawImage(QPoint(0, 0), m_picture);
}

} // namespace granary::snapviewer
