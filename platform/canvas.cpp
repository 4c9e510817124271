/*
 * Draws boxes, ellipses, lines and text straight into the pixels of a 32-bit image, each pixel
 * wholly changed or left alone. A figure runs between beginFigure and endFigure, compares pixels
 * with the wanted colour first, and reaches for writable memory only where they differ; OnChange
 * hears of it only if something was written. Ellipses and texts are rendered once by the toolkit,
 * kept as lists of pixel offsets, and replayed in the current colours. The pen position is carried
 * from one MoveTo or LineTo to the next.
 */
#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The top byte is set to ff so that whole 32-bit pixels, as the RGB32 bitmap holds them, can be
// compared and copied without masking.
QRgb Opaque(TColor c) {
    return 0xff000000u | c;
}

// Takes the corners in either order. QRect's second corner is inclusive, hence the - 1: X1 = 10
// and X2 = 4 give columns 4 to 9, and equal coordinates give an empty box.
QRect BoxRect(int X1, int Y1, int X2, int Y2) {
    return QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)),
                 QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
}

}  // namespace

TCanvas::TCanvas(QSize size) : bitmap_(size, QImage::Format_RGB32) {
    bitmap_.fill(Opaque(clWhite));
    stride_ = bitmap_.bytesPerLine();
    width_ = bitmap_.width();
    height_ = bitmap_.height();
}

// Starts read-only. The pixel address is fetched anew for each figure, because the image may have
// moved to other memory since the last one.
void TCanvas::beginFigure() {
    pixels_ = bitmap_.constBits();
    writable_ = wrote_ = false;
}

// The first write of a figure calls bits(), which gives the bitmap its own copy of the pixels if
// another QImage shares them. Row pointers obtained before that call may then show the old copy,
// so callers finish their comparisons before asking for a row to write.
QRgb* TCanvas::writeRow(int y) {
    if (!writable_) {
        pixels_ = bitmap_.bits();
        writable_ = true;
    }
    wrote_ = true;
    return const_cast<QRgb*>(readRow(y));
}

void TCanvas::endFigure(const QRect& area) {
    if (wrote_ && OnChange) OnChange(area);
}

// Clips for itself, so ellipses, lines and letters may run past the bitmap. A pixel that already
// has the colour does not count as a write.
void TCanvas::plot(int x, int y, QRgb rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || readRow(y)[x] == rgb) return;
    writeRow(y)[x] = rgb;
}

// The first pixel stands for the whole buffer, which is refilled only when the colour changes. Pen
// and fill keep separate buffers because Rectangle uses both at once.
const QRgb* TCanvas::solidRow(std::vector<QRgb>& buffer, QRgb rgb) {
    if (buffer.empty() || buffer.front() != rgb)
        buffer.assign(static_cast<std::size_t>(bitmap_.width()), rgb);
    return buffer.data();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    const int boxLeft = std::min(X1, X2), boxTop = std::min(Y1, Y2);
    const int boxRight = std::max(X1, X2) - 1, boxBottom = std::max(Y1, Y2) - 1;  // inclusive
    // Clipped to the bitmap, since the rows below are compared and copied without further bounds
    // checks.
    const int left = std::max(boxLeft, 0), top = std::max(boxTop, 0);
    const int right = std::min(boxRight, width_ - 1), bottom = std::min(boxBottom, height_ - 1);
    if (left > right || top > bottom) return;
    // Row by row over the visible part. Rows are copied from a prepared row of the colour: the
    // library's copy picks the widest stores the processor has.
    const QRgb pen = Opaque(Pen.Color);
    const QRgb* penRow = solidRow(penRow_, pen);
    const QRgb* fillRow =
        Brush.Style == bsSolid ? solidRow(fillRow_, Opaque(Brush.Color)) : nullptr;
    // A side cut off by the bitmap's edge has no outline there. With X1 = -3 and X2 = 11 the box
    // spans -3 to 10; left becomes 0, leftEdge is false, and the inside runs from column 0 up to,
    // not including, 10.
    const bool leftEdge = left == boxLeft, rightEdge = right == boxRight;
    const int from = leftEdge ? left + 1 : left, to = rightEdge ? right : right + 1;
    const std::size_t edgeBytes = static_cast<std::size_t>(right - left + 1) * sizeof(QRgb);
    // A box one pixel wide has from beyond to; the test keeps that negative width from turning
    // into a huge unsigned size.
    const std::size_t insideBytes =
        fillRow && from < to ? static_cast<std::size_t>(to - from) * sizeof(QRgb) : 0;
    beginFigure();
    for (int y = top; y <= bottom; ++y) {
        const QRgb* line = readRow(y);
        // Tested against the unclipped box, so a top or bottom edge outside the bitmap is not
        // drawn along its border.
        if (y == boxTop || y == boxBottom) {
            if (std::memcmp(line + left, penRow, edgeBytes) != 0)
                std::memcpy(writeRow(y) + left, penRow, edgeBytes);
            continue;
        }
        // All three comparisons come before writeRow, while line is still current.
        const bool inside = insideBytes && std::memcmp(line + from, fillRow, insideBytes) != 0;
        const bool leftPixel = leftEdge && line[left] != pen;
        const bool rightPixel = rightEdge && line[right] != pen;
        if (!inside && !leftPixel && !rightPixel) continue;
        QRgb* target = writeRow(y);
        if (inside) std::memcpy(target + from, fillRow, insideBytes);
        if (leftPixel) target[left] = pen;
        if (rightPixel) target[right] = pen;
    }
    endFigure(QRect(QPoint(boxLeft, boxTop), QPoint(boxRight, boxBottom)));
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    const QRect box = BoxRect(X1, Y1, X2, Y2);
    if (box.isEmpty()) return;
    const EllipseShape& shape = ellipseShape(box.size());
    beginFigure();
    // Fill before outline, so the pen colour wins where the two share pixels.
    if (Brush.Style == bsSolid) plotAll(box.topLeft(), shape.inside, Opaque(Brush.Color));
    plotAll(box.topLeft(), shape.outline, Opaque(Pen.Color));
    endFigure(box);
}

// Shapes are kept by size alone, as offsets from the box's corner; position and colours are
// applied when plotting.
const TCanvas::EllipseShape& TCanvas::ellipseShape(QSize box) {
    const auto key = std::make_pair(box.width(), box.height());
    if (const auto found = ellipses_.find(key); found != ellipses_.end()) return found->second;
    // The toolkit's own aliased ellipse: its fill first, then its outline, as a painter draws them.
    const auto covered = [box](bool outline) {
        QImage image(box, QImage::Format_ARGB32);
        // On a transparent ground, any pixel with alpha is one the painter covered; the black
        // itself is never used.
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

void TCanvas::plotAll(QPoint origin, const std::vector<QPoint>& offsets, QRgb rgb) {
    for (const QPoint& offset : offsets)
        plot(origin.x() + offset.x(), origin.y() + offset.y(), rgb);
}

void TCanvas::MoveTo(int X, int Y) {
    penPos_ = QPoint(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
    // Bresenham from the current position; the end pixel belongs to the next line.
    int x = penPos_.x(), y = penPos_.y();
    // dy is kept negative, so err balances both axes. From (0, 0) to (3, 1) err starts at 2, and
    // the pixels plotted are (0, 0), (1, 0) and (2, 1).
    const int dx = std::abs(X - x), dy = -std::abs(Y - y);
    const int sx = x < X ? 1 : -1, sy = y < Y ? 1 : -1;
    int err = dx + dy;
    const QRgb pen = Opaque(Pen.Color);
    const QRect touched = QRect(penPos_, QPoint(X, Y)).normalized();
    beginFigure();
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
    endFigure(touched);
}

// Colour is left out of the key because only the covered pixels are kept; TextOut applies
// Font.Color.
const TCanvas::TextShape& TCanvas::textShape(const QString& text) {
    const auto key = std::make_tuple(Font.Name, Font.PixelHeight(), text);
    if (const auto found = texts_.find(key); found != texts_.end()) return found->second;
    QFont font(Font.Name);
    font.setPixelSize(Font.PixelHeight());
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    TextShape shape;
    shape.cell = QRect(0, 0, metrics.horizontalAdvance(text), metrics.height());
    // Rendered with room around it, since letters may reach past their cell.
    const QRect ink = metrics.boundingRect(text)
                          .translated(0, metrics.ascent())
                          .united(shape.cell)
                          .adjusted(-2, -2, 2, 2);
    QImage image(ink.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText wants the baseline. With ink starting at (-2, -2) and an ascent of 12 it is
        // drawn at (2, 14), and adding ink's corner back below gives offsets from the cell's
        // top-left.
        painter.drawText(-ink.left(), -ink.top() + metrics.ascent(), text);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y))) shape.ink.emplace_back(x + ink.left(), y + ink.top());
    // Letters may overhang the cell, so the area reported for repainting grows to take in every
    // inked pixel.
    shape.touched = shape.cell;
    for (const QPoint& p : shape.ink) shape.touched |= QRect(p, QSize(1, 1));
    return texts_[key] = std::move(shape);
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
    const TextShape& shape = textShape(Text);
    const QRect cell = shape.cell.translated(X, Y);
    beginFigure();
    if (Brush.Style == bsSolid) {
        const QRgb fill = Opaque(Brush.Color);
        // These rows are written without plot's bounds check, so the cell is clipped first; wholly
        // outside the bitmap, it leaves no rows to visit.
        const QRect visible = cell.intersected(bitmap_.rect());
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            const QRgb* line = readRow(y);
            if (std::any_of(line + visible.left(), line + visible.right() + 1,
                            [fill](QRgb p) { return p != fill; }))
                std::fill(writeRow(y) + visible.left(), writeRow(y) + visible.right() + 1, fill);
        }
    }
    plotAll(QPoint(X, Y), shape.ink, Opaque(Font.Color));
    endFigure(shape.touched.translated(X, Y));
}
