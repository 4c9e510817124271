#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/drawn_boxes.h"

// The pixel work behind a TCanvas: its bitmap, the figures drawn on it with the tools the canvas
// holds, the shapes the toolkit rendered once, and the record of the boxes drawn. Only the
// canvas and its probe include this.
class TCanvasPixels {
public:
    TCanvasPixels(const TCanvas& canvas, QSize size);

    // Each figure as the canvas's routine of the same name describes it.
    void Rectangle(int X1, int Y1, int X2, int Y2) {
        const QRect box = BoxRect(X1, Y1, X2, Y2);
        const QRgb pen = Opaque(canvas_.Pen.Color);
        const std::optional<QRgb> fill = brushFill();
        // A cell is drawn again and again in the colours it already shows: then nothing is read.
        if (!known_.Unchanged(box, pen, fill)) drawRectangle(box, pen, fill);
    }
    // Whether a Rectangle over the box with the current pen and brush is already known to change
    // no pixel, so that it returns without reading the bitmap.
    bool KnowsUnchanged(int X1, int Y1, int X2, int Y2) const;
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void MoveTo(int X, int Y) { penPos_ = QPoint(X, Y); }
    void LineTo(int X, int Y);
    void TextOut(int X, int Y, const QString& Text);

    const QImage& Bitmap() const { return bitmap_; }

private:
    static QRgb Opaque(TColor c) { return 0xff000000u | c; }
    // Boxes are given as (X1, Y1) inclusive to (X2, Y2) exclusive, in either order.
    static QRect BoxRect(int X1, int Y1, int X2, int Y2) {
        return QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)),
                     QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
    }

    // The bounds of the pixels a figure changed. Each figure gathers them in a variable of its
    // own, which the compiler can keep in registers while the pixels are stored.
    struct ChangedArea {
        int left = std::numeric_limits<int>::max(), top = std::numeric_limits<int>::max();
        int right = std::numeric_limits<int>::min(), bottom = std::numeric_limits<int>::min();
        // Pixels from..to (inclusive) of row y changed.
        void add(int y, int from, int to) {
            left = std::min(left, from), right = std::max(right, to);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        void add(const ChangedArea& other) {
            left = std::min(left, other.left), right = std::max(right, other.right);
            top = std::min(top, other.top), bottom = std::max(bottom, other.bottom);
        }
        bool empty() const { return left > right; }
    };

    // Each figure reads the pixels straight from the image and, at its first real change, asks
    // the image for writable pixels: that detaches a copy someone holds and tells the image it
    // changed, once per figure rather than once per pixel. At its end the known boxes reaching
    // into the pixels it changed are forgotten.
    void beginFigure();
    void endFigure(const QRect& area, const ChangedArea& changed);
    const QRgb* readRow(int y) const {
        return reinterpret_cast<const QRgb*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
    }
    QRgb* writeRow(int y) {
        if (!writable_) {
            pixels_ = bitmap_.bits();
            writable_ = true;
        }
        return const_cast<QRgb*>(readRow(y));
    }
    const QRgb* solidRow(std::vector<QRgb>& buffer, QRgb rgb);
    // Whether pixels from..to (exclusive) of row y differ from a one-colour row, and if so the
    // stretch to copy: from the first to the last that do, as far as the figure's changed bounds
    // do not already take them in.
    bool differs(int y, int from, int to, const QRgb* colourRow, const ChangedArea& changed,
                 int& first, int& last) const;
    // Pixels from..to (exclusive) of row y made those of a one-colour row, writing only the
    // stretch that differs.
    void fillSpan(int y, int from, int to, const QRgb* colourRow, ChangedArea& changed);
    // The drawing itself, apart from the check that keeps the many redrawn boxes quick.
    void drawRectangle(const QRect& box, QRgb pen, std::optional<QRgb> fill);
    std::optional<QRgb> brushFill() const {  // none for a clear brush
        if (canvas_.Brush.Style == bsClear) return std::nullopt;
        return 0xff000000u | canvas_.Brush.Color;
    }
    // Whether the pixel, if on the bitmap, had to be changed to the colour.
    bool plot(int x, int y, QRgb rgb) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || readRow(y)[x] == rgb) return false;
        writeRow(y)[x] = rgb;
        return true;
    }
    // Figures are rendered by the toolkit once per shape and kept as the pixels they cover, so
    // each later drawing is a few stores instead of a painter's setup.
    struct TextShape {
        QRect cell;               // the text's cell, relative to its top-left corner
        std::vector<QPoint> ink;  // the pixels of the letters, relative to the same corner
        QRect touched;            // the cell and the ink together
    };
    struct EllipseShape {
        std::vector<QPoint> inside, outline;  // relative to the box's top-left corner
    };
    const TextShape& textShape(const QString& text);
    const EllipseShape& ellipseShape(QSize box);
    void plotAll(QPoint origin, const std::vector<QPoint>& offsets, QRgb rgb, ChangedArea& changed);

    QImage bitmap_;
    const uchar* pixels_ = nullptr;  // the image's pixels as of the figure's start or first write
    bool writable_ = false;
    qsizetype stride_ = 0;
    int width_ = 0, height_ = 0;
    QPoint penPos_;
    std::vector<QRgb> penRow_, fillRow_;  // a bitmap-wide row of one colour each, to copy from
    std::map<std::tuple<QString, int, QString>, TextShape> texts_;
    std::map<std::pair<int, int>, EllipseShape> ellipses_;
    TDrawnBoxes known_;
    const TCanvas& canvas_;  // whose pen, brush, font and change handler the figures use
};
