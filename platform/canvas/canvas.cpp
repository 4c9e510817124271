// The canvas's drawing interface; the pixel work is TCanvasPixels', inlined here where it is
// quick enough to be.
#include "platform/canvas/canvas.h"

#include "platform/canvas/canvas_pixels.h"

TCanvas::TCanvas(QSize size) : pixels_(std::make_unique<TCanvasPixels>(*this, size)) {}

TCanvas::~TCanvas() = default;

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    pixels_->Rectangle(X1, Y1, X2, Y2);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    pixels_->Ellipse(X1, Y1, X2, Y2);
}

void TCanvas::MoveTo(int X, int Y) {
    pixels_->MoveTo(X, Y);
}

void TCanvas::LineTo(int X, int Y) {
    pixels_->LineTo(X, Y);
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
    pixels_->TextOut(X, Y, Text);
}

const QImage& TCanvas::Bitmap() const {
    return pixels_->Bitmap();
}
