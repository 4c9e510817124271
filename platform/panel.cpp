/*
 * Paints a plain face, a centred caption and a one-pixel edge, light along the top and left, dark
 * along the bottom and right. The face and caption are limited to the area being repainted.
 */
#include "platform/panel.h"

#include <QPaintEvent>
#include <QPainter>

#include "platform/colors.h"

TPanel::TPanel(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
    // Keeps a layout's children off the one-pixel edge.
    setContentsMargins(1, 1, 1, 1);
}

void TPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(event->rect(), ToQColor(clBtnFace));
    // Laying out the caption is the dear part, and most repaints are nowhere near it.
    const QRect captionArea = fontMetrics().boundingRect(r, Qt::AlignCenter, caption_);
    if (!caption_.isEmpty() && event->rect().intersects(captionArea)) {
        painter.setPen(ToQColor(clWindowText));
        painter.drawText(r, Qt::AlignCenter, caption_);
    }
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn after the highlight, so the shadow takes the top-right and bottom-left corner pixels.
    painter.setPen(ToQColor(clBtnShadow));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}
