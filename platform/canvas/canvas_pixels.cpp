#include "platform/canvas/canvas_pixels.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

TCanvasPixels::TCanvasPixels(const TCanvas& canvas, QSize size)
    : bitmap_(size, QImage::Format_RGB32), known_(size), canvas_(canvas) {
    bitmap_.fill(Opaque(clWhite));
    stride_ = bitmap_.bytesPerLine();
    width_ = bitmap_.width();
    height_ = bitmap_.height();
}

void TCanvasPixels::beginFigure() {
    pixels_ = bitmap_.constBits();
    writable_ = false;
}

void TCanvasPixels::endFigure(const QRect& area, const ChangedArea& changed) {
    if (changed.empty()) return;
    known_.Forget(QRect(QPoint(changed.left, changed.top), QPoint(changed.right, changed.bottom)));
    if (canvas_.OnChange) canvas_.OnChange(area);
}

const QRgb* TCanvasPixels::solidRow(std::vector<QRgb>& buffer, QRgb rgb) {
    if (buffer.empty() || buffer.front() != rgb)
        buffer.assign(static_cast<std::size_t>(bitmap_.width()), rgb);
    return buffer.data();
}

inline bool TCanvasPixels::differs(int y, int from, int to, const QRgb* colourRow,
                                   const ChangedArea& changed, int& first, int& last) const {
    // One compare of the whole stretch, the library's widest; only where it differs is the
    // stretch narrowed towards its first and last differing pixel. Columns the figure's changed
    // bounds already take in need no narrowing: copying their equal pixels again changes
    // nothing, and the bounds stay those of the pixels that changed.
    const QRgb* line = readRow(y);
    if (from >= to || std::memcmp(line + from, colourRow,
                                  static_cast<std::size_t>(to - from) * sizeof(QRgb)) == 0)
        return false;
    const QRgb rgb = colourRow[0];
    for (first = from; first < changed.left && line[first] == rgb;) ++first;
    for (last = to - 1; last > changed.right && line[last] == rgb;) --last;
    return true;
}

void TCanvasPixels::fillSpan(int y, int from, int to, const QRgb* colourRow, ChangedArea& changed) {
    int first = 0, last = 0;
    if (!differs(y, from, to, colourRow, changed, first, last)) return;
    std::memcpy(writeRow(y) + first, colourRow,
                static_cast<std::size_t>(last - first + 1) * sizeof(QRgb));
    changed.add(y, first, last);
}

bool TCanvasPixels::KnowsUnchanged(int X1, int Y1, int X2, int Y2) const {
    return known_.Unchanged(BoxRect(X1, Y1, X2, Y2), Opaque(canvas_.Pen.Color), brushFill());
}

void TCanvasPixels::drawRectangle(const QRect& box, QRgb pen, std::optional<QRgb> fill) {
    const int left = std::max(box.left(), 0), top = std::max(box.top(), 0);
    const int right = std::min(box.right(), width_ - 1),
              bottom = std::min(box.bottom(), height_ - 1);
    if (left > right || top > bottom) return;
    // Row by row over the visible part. Rows are compared with and copied from a prepared row of
    // the colour: the library's compare and copy pick the widest loads the processor has.
    const QRgb* penRow = solidRow(penRow_, pen);
    const QRgb* fillRow = fill ? solidRow(fillRow_, *fill) : nullptr;
    const bool leftEdge = left == box.left(), rightEdge = right == box.right();
    const int from = leftEdge ? left + 1 : left, to = rightEdge ? right : right + 1;
    beginFigure();
    ChangedArea changed;
    for (int y = top; y <= bottom; ++y) {
        if (y == box.top() || y == box.bottom()) {
            fillSpan(y, left, right + 1, penRow, changed);
            continue;
        }
        int first = 0, last = 0;
        const bool inside = fillRow && differs(y, from, to, fillRow, changed, first, last);
        const bool leftPixel = leftEdge && readRow(y)[left] != pen;
        const bool rightPixel = rightEdge && readRow(y)[right] != pen;
        if (!inside && !leftPixel && !rightPixel) continue;
        QRgb* target = writeRow(y);
        if (inside)
            std::memcpy(target + first, fillRow,
                        static_cast<std::size_t>(last - first + 1) * sizeof(QRgb));
        if (leftPixel) target[left] = pen;
        if (rightPixel) target[right] = pen;
        // From the left outline pixel or the inside's first to the right one or its last.
        const int changedFrom = leftPixel ? left : inside ? first : right;
        const int changedTo = rightPixel ? right : inside ? last : left;
        changed.add(y, changedFrom, changedTo);
    }
    endFigure(box, changed);
    known_.Remember(box, pen, fill);
}

void TCanvasPixels::Ellipse(int X1, int Y1, int X2, int Y2) {
    const QRect box = BoxRect(X1, Y1, X2, Y2);
    if (box.isEmpty()) return;
    const EllipseShape& shape = ellipseShape(box.size());
    beginFigure();
    ChangedArea changed;
    if (canvas_.Brush.Style == bsSolid)
        plotAll(box.topLeft(), shape.inside, Opaque(canvas_.Brush.Color), changed);
    plotAll(box.topLeft(), shape.outline, Opaque(canvas_.Pen.Color), changed);
    endFigure(box, changed);
}

const TCanvasPixels::EllipseShape& TCanvasPixels::ellipseShape(QSize box) {
    const auto key = std::make_pair(box.width(), box.height());
    if (const auto found = ellipses_.find(key); found != ellipses_.end()) return found->second;
    // The toolkit's own aliased ellipse: its fill first, then its outline, as a painter draws them.
    const auto covered = [box](bool outline) {
        QImage image(box, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(outline ? QPen(Qt::black, 0) : QPen(Qt::NoPen));
            painter.setBrush(outline ? QBrush() : QBrush(Qt::black));
            // An aliased outline of a w x h rectangle covers w + 1 by h + 1 pixels.
            painter.drawEllipse(QRect(QPoint(0, 0), QSize(box.width() - 1, box.height() - 1)));
        }
        std::vector<QPoint> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y))) pixels.emplace_back(x, y);
        return pixels;
    };
    return ellipses_[key] = EllipseShape{covered(false), covered(true)};
}

void TCanvasPixels::plotAll(QPoint origin, const std::vector<QPoint>& offsets, QRgb rgb,
                            ChangedArea& changed) {
    // Bounds of its own: through the caller's reference the compiler would have to store and
    // reload them around every pixel stored.
    ChangedArea here;
    for (const QPoint& offset : offsets) {
        const int x = origin.x() + offset.x(), y = origin.y() + offset.y();
        if (plot(x, y, rgb)) here.add(y, x, x);
    }
    changed.add(here);
}

void TCanvasPixels::LineTo(int X, int Y) {
    // Bresenham from the current position; the end pixel belongs to the next line.
    int x = penPos_.x(), y = penPos_.y();
    const int dx = std::abs(X - x), dy = -std::abs(Y - y);
    const int sx = x < X ? 1 : -1, sy = y < Y ? 1 : -1;
    int err = dx + dy;
    const QRgb pen = Opaque(canvas_.Pen.Color);
    const QRect touched = QRect(penPos_, QPoint(X, Y)).normalized();
    beginFigure();
    ChangedArea changed;
    while (x != X || y != Y) {
        if (plot(x, y, pen)) changed.add(y, x, x);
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
    endFigure(touched, changed);
}

const TCanvasPixels::TextShape& TCanvasPixels::textShape(const QString& text) {
    const auto key = std::make_tuple(canvas_.Font.Name, canvas_.Font.PixelHeight(), text);
    if (const auto found = texts_.find(key); found != texts_.end()) return found->second;
    QFont font(canvas_.Font.Name);
    font.setPixelSize(canvas_.Font.PixelHeight());
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    TextShape shape;
    shape.cell = QRect(0, 0, metrics.horizontalAdvance(text), metrics.height());
    // Rendered with room around it, since letters may reach past their cell, though never by
    // more than a few of their own heights: with no font at all the toolkit measures a text as
    // if it lay 100000 pixels away, and the picture would take gigabytes.
    const int reach = 2 * std::max({metrics.height(), canvas_.Font.PixelHeight(), 1});
    const QRect room(-reach, -reach, (static_cast<int>(text.size()) + 2) * reach, 3 * reach);
    const QRect ink = metrics.boundingRect(text)
                          .translated(0, metrics.ascent())
                          .united(shape.cell)
                          .adjusted(-2, -2, 2, 2)
                          .intersected(room);
    QImage image(ink.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(-ink.left(), -ink.top() + metrics.ascent(), text);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y))) shape.ink.emplace_back(x + ink.left(), y + ink.top());
    shape.touched = shape.cell;
    for (const QPoint& p : shape.ink) shape.touched |= QRect(p, QSize(1, 1));
    return texts_[key] = std::move(shape);
}

void TCanvasPixels::TextOut(int X, int Y, const QString& Text) {
    const TextShape& shape = textShape(Text);
    const QRect cell = shape.cell.translated(X, Y);
    beginFigure();
    ChangedArea changed;
    if (canvas_.Brush.Style == bsSolid) {
        const QRgb* fillRow = solidRow(fillRow_, Opaque(canvas_.Brush.Color));
        const QRect visible = cell.intersected(bitmap_.rect());
        for (int y = visible.top(); y <= visible.bottom(); ++y)
            fillSpan(y, visible.left(), visible.right() + 1, fillRow, changed);
    }
    plotAll(QPoint(X, Y), shape.ink, Opaque(canvas_.Font.Color), changed);
    endFigure(shape.touched.translated(X, Y), changed);
}
