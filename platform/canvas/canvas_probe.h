#pragma once

#include <QRgb>

#include "platform/canvas/canvas.h"

// For tests: what a canvas shows and knows beyond its drawing interface. The game never includes
// this; it draws through TCanvas alone.
class TCanvasProbe {
public:
    explicit TCanvasProbe(const TCanvas& canvas) : canvas_(canvas) {}

    // The bitmap's pixel as a colour, without its alpha.
    QRgb Pixel(int X, int Y) const { return canvas_.Bitmap().pixel(X, Y) & 0xffffffu; }
    // Whether a Rectangle over the box with the canvas's current pen and brush is already known to
    // change no pixel, so that it returns without reading the bitmap.
    bool KnowsUnchanged(int X1, int Y1, int X2, int Y2) const;

private:
    const TCanvas& canvas_;
};
