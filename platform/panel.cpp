#include "platform/panel.h"

#include <QPainter>

#include "platform/colors.h"

TPanel::TPanel(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
    setContentsMargins(1, 1, 1, 1);
}

void TPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, ToQColor(clBtnFace));
    if (!caption_.isEmpty()) {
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
