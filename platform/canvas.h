#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

#include "platform/canvas_tools.h"

// A persistent bitmap with the drawing settings carried from one call to the next. Every figure is
// drawn at once with whatever settings are current. Boxes are given as (X1, Y1) inclusive to
// (X2, Y2) exclusive and nothing is anti-aliased, so each figure lands on exact pixels.
class TCanvas {
public:
    explicit TCanvas(QSize size);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // Outline in the pen colour; the inside filled with the brush when it is solid.
    void Rectangle(int X1, int Y1, int X2, int Y2);
    // The ellipse inscribed in the box, outlined and filled by the same rules.
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void MoveTo(int X, int Y);
    // A one-pixel line from the current position, leaving out its end pixel.
    void LineTo(int X, int Y);
    // Text in the current font with its top-left corner at (X, Y); a clear brush leaves the
    // pixels between the letters alone.
    void TextOut(int X, int Y, const QString& Text);

    const QImage& Bitmap() const { return bitmap_; }
    QRgb Pixel(int X, int Y) const { return bitmap_.pixel(X, Y) & 0xffffffu; }

    // Told the area each figure touched, so a view can repaint just that.
    std::function<void(const QRect&)> OnChange;

private:
    void plot(int x, int y, QRgb rgb);
    void fillSpan(int x1, int x2, int y, QRgb rgb);  // x1 inclusive, x2 exclusive
    void changed(const QRect& area);
    const QFont& currentFont();

    QImage bitmap_;
    QPoint penPos_;
    QFont font_;
    QString fontName_;
    int fontPixels_ = 0;
};
