#pragma once

#include <QImage>
#include <QWidget>

namespace granary::snapviewer {

// A stored picture at its own size from the top left corner, neither scaled
// nor centred, cut off at the widget's edge. Without a picture it paints
// nothing, so the caption of the panel behind it shows through.
class SnapshotImage : public QWidget {
    Q_OBJECT
public:
    explicit SnapshotImage(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    void clear() { setPicture(QImage()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace granary::snapviewer
