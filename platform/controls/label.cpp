/*
 * Draws a caption at the left edge by its own baseline, ignoring the alignment the constructor
 * sets.
 */
#include "platform/controls/label.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

TLabel::TLabel(QWidget* parent, const QString& caption) : QLabel(caption, parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::FitWidthToCaption() {
    resize(fontMetrics().horizontalAdvance(text()), height());
}

void TLabel::paintEvent(QPaintEvent* /*event*/) {
    const QFontMetrics metrics = fontMetrics();
    const QRect ink = metrics.tightBoundingRect(text());  // around the baseline at y = 0
    int baseline = metrics.ascent();
    const int below = baseline + ink.bottom() - (height() - 1);
    // With ascent 12, ink from -10 to 2 and height 13, below is 2 and the baseline becomes 10. The
    // shift stops once the ink's top reaches row 0.
    if (below > 0) baseline -= std::min(below, std::max(0, baseline + ink.top()));
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QPoint(0, baseline), text());
}
