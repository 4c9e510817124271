#include "platform/controls/panel.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/canvas/colors.h"

TPanel::TPanel(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
    setContentsMargins(1, 1, 1, 1);
}

void TPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(event->rect(), ToQColor(clBtnFace));
    // Most repaints are nowhere near the caption; those skip drawing it. The region, not its
    // bounding rectangle: an opaque child (the image over the board panel) is cut out of it, and
    // what would be drawn under it is clipped away anyway.
    if (!caption_.isEmpty() && !captionSize_.isValid())
        captionSize_ = fontMetrics().boundingRect(QRect(), Qt::AlignCenter, caption_).size();
    QRect captionArea(QPoint(), captionSize_);
    captionArea.moveCenter(r.center());
    if (!caption_.isEmpty() && event->region().intersects(captionArea.adjusted(-1, -1, 1, 1))) {
        painter.setPen(ToQColor(clWindowText));
        painter.drawText(r, Qt::AlignCenter, caption_);
    }
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(ToQColor(clBtnShadow));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

void TPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) captionSize_ = QSize();
    QWidget::changeEvent(event);
}
