#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "platform/canvas/canvas_tools.h"

class TCanvasPixels;

// A persistent bitmap with the drawing settings carried from one call to the next. Every figure is
// drawn at once with whatever settings are current. Boxes are given as (X1, Y1) inclusive to
// (X2, Y2) exclusive and nothing is anti-aliased, so each figure lands on exact pixels.
class TCanvas {
public:
    explicit TCanvas(QSize size);
    ~TCanvas();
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

    // The bitmap, for the control that shows it.
    const QImage& Bitmap() const;

    // Told the area of each figure that changed a pixel (it may reach past the bitmap), so a view
    // can repaint just that; a figure that changes nothing asks for no repaint.
    std::function<void(const QRect&)> OnChange;

private:
    friend class TCanvasProbe;  // what the tests look at beyond this interface
    std::unique_ptr<TCanvasPixels> pixels_;
};
