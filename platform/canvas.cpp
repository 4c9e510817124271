#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

QRgb Opaque(TColor c) { return 0xff000000u | c; }

QRect BoxRect(int X1, int Y1, int X2, int Y2) {
    return QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)),
                 QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
}

}  // namespace

TCanvas::TCanvas(QSize size) : bitmap_(size, QImage::Format_RGB32) { bitmap_.fill(Opaque(clWhite)); }

void TCanvas::plot(int x, int y, QRgb rgb) {
    if (x < 0 || y < 0 || x >= bitmap_.width() || y >= bitmap_.height()) return;
    reinterpret_cast<QRgb*>(bitmap_.scanLine(y))[x] = rgb;
}

void TCanvas::fillSpan(int x1, int x2, int y, QRgb rgb) {
    if (y < 0 || y >= bitmap_.height()) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, bitmap_.width());
    if (x1 >= x2) return;
    QRgb* line = reinterpret_cast<QRgb*>(bitmap_.scanLine(y));
    std::fill(line + x1, line + x2, rgb);
}

void TCanvas::changed(const QRect& area) {
    if (OnChange) OnChange(area.intersected(bitmap_.rect()));
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    const QRect box = BoxRect(X1, Y1, X2, Y2);
    if (box.isEmpty()) return;
    const int left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    if (Brush.Style == bsSolid) {
        const QRgb fill = Opaque(Brush.Color);
        for (int y = top + 1; y < bottom; ++y) fillSpan(left + 1, right, y, fill);
    }
    const QRgb pen = Opaque(Pen.Color);
    fillSpan(left, right + 1, top, pen);
    fillSpan(left, right + 1, bottom, pen);
    for (int y = top + 1; y < bottom; ++y) {
        plot(left, y, pen);
        plot(right, y, pen);
    }
    changed(box);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    const QRect box = BoxRect(X1, Y1, X2, Y2);
    if (box.isEmpty()) return;
    {
        QPainter painter(&bitmap_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(ToQColor(Pen.Color), 0));
        painter.setBrush(Brush.Style == bsSolid ? QBrush(ToQColor(Brush.Color)) : QBrush());
        // An aliased outline of a w x h rectangle covers w + 1 by h + 1 pixels.
        painter.drawEllipse(QRect(box.topLeft(), QSize(box.width() - 1, box.height() - 1)));
    }
    changed(box);
}

void TCanvas::MoveTo(int X, int Y) { penPos_ = QPoint(X, Y); }

void TCanvas::LineTo(int X, int Y) {
    // Bresenham from the current position; the end pixel belongs to the next line.
    int x = penPos_.x(), y = penPos_.y();
    const int dx = std::abs(X - x), dy = -std::abs(Y - y);
    const int sx = x < X ? 1 : -1, sy = y < Y ? 1 : -1;
    int err = dx + dy;
    const QRgb pen = Opaque(Pen.Color);
    const QRect touched = QRect(penPos_, QPoint(X, Y)).normalized();
    while (x != X || y != Y) {
        plot(x, y, pen);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    penPos_ = QPoint(X, Y);
    changed(touched);
}

const QFont& TCanvas::currentFont() {
    if (Font.Name != fontName_ || Font.PixelHeight() != fontPixels_) {
        fontName_ = Font.Name;
        fontPixels_ = Font.PixelHeight();
        font_ = QFont(fontName_);
        font_.setPixelSize(fontPixels_);
        font_.setStyleStrategy(QFont::NoAntialias);
    }
    return font_;
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
    const QFont& font = currentFont();
    const QFontMetrics metrics(font);
    const QRect cell(X, Y, metrics.horizontalAdvance(Text), metrics.height());
    QRect touched = metrics.boundingRect(Text).translated(X, Y + metrics.ascent()).united(cell);
    {
        QPainter painter(&bitmap_);
        if (Brush.Style == bsSolid) painter.fillRect(cell, ToQColor(Brush.Color));
        painter.setFont(font);
        painter.setPen(ToQColor(Font.Color));
        painter.drawText(X, Y + metrics.ascent(), Text);
    }
    changed(touched);
}
