#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/scaled_paint.h"
#include "platform/controls/mouse.h"
#include "platform/controls/visible_property.h"

class QMouseEvent;

// Shows its bitmap unscaled at its top-left corner; where the control is larger, whatever lies
// behind it shows through. Pointer coordinates are bitmap coordinates. On a screen of more than
// 100 % each bitmap pixel is a block of device pixels, never smoothed.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent);

    TVisibleProperty Visible{*this};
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
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Out of line: the board's drawing asks for the canvas for every figure.
    TCanvas& createCanvas();
    void coverCheck();
    bool isUnder(QPoint windowPos) const;
    // Notes a changed area of the bitmap for the next repaint.
    void changed(const QRect& area);
    // Hands the changed areas the toolkit has not been asked to repaint yet over to it.
    void requestRepaint();

    std::unique_ptr<TCanvas> canvas_;
    QSize bitmapSize_;
    // The parts of the bitmap changed since the last repaint, as a few rectangles: changes that
    // touch one another share one, two distant ones are repainted apart. The toolkit is asked for
    // the first at once, so that a repaint comes, and for the rest as it sets out to repaint.
    struct Change {
        QRect area;
        bool requested;
    };
    std::vector<Change> changes_;
    std::size_t last_ = 0;       // the one the last change joined
    int margin_ = 0;             // each change is asked for this much wider
    QPointer<QWidget> watched_;  // the window whose repaints this hands its changes to
    QPointer<QWindow> exposed_;  // and its native window, whose exposures repaint it too
    TScaledPaint scaled_;        // the bitmap's blocks, on a screen of more than 100 %
    bool leftPressedHere_ = false;
};
