#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/canvas.h"
#include "platform/mouse.h"

class QMouseEvent;

// Shows its bitmap unscaled at its top-left corner; where the control is larger, whatever lies
// behind it shows through. Pointer coordinates are bitmap coordinates.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent);
    ~TImage() override;

    // The bitmap comes into being on first use, white, with the control's size at that moment,
    // and keeps that size for good.
    TCanvas& Canvas() { return canvas_ ? *canvas_ : createCanvas(); }

    std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)> OnMouseMove;
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>
        OnMouseUp;

    // Fed every pointer event of the top-level window, in window coordinates, so that moves and
    // releases reach this control by its own rules rather than by the toolkit's mouse grab:
    // - moves over the control, and anywhere while a left press that began here is held;
    // - releases over the control, and the left release anywhere after a left press here.
    void RouteWindowMouse(const QMouseEvent& event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Out of line: the board's drawing asks for the canvas for every figure.
    TCanvas& createCanvas();
    void coverCheck();
    bool isUnder(QPoint windowPos) const;

    std::unique_ptr<TCanvas> canvas_;
    QRect pending_;  // the part of the bitmap changed since the last repaint
    bool leftPressedHere_ = false;
};
