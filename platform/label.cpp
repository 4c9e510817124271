/*
 * A caption label whose width is fitted to its text on request, height kept.
 */
#include "platform/label.h"

TLabel::TLabel(QWidget* parent, const QString& caption) : QLabel(caption, parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::FitWidthToCaption() {
    resize(fontMetrics().horizontalAdvance(text()), height());
}
