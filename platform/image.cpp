#include "platform/image.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <optional>

namespace {

std::optional<TMouseButton> ToMouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return mbLeft;
        case Qt::RightButton:
            return mbRight;
        case Qt::MiddleButton:
            return mbMiddle;
        default:
            return std::nullopt;
    }
}

TShiftState ToShiftState(const QMouseEvent& event) {
    TShiftState shift = 0;
    const Qt::KeyboardModifiers keys = event.modifiers();
    const Qt::MouseButtons buttons = event.buttons();
    if (keys & Qt::ShiftModifier) shift |= ssShift;
    if (keys & Qt::AltModifier) shift |= ssAlt;
    if (keys & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

TImage::~TImage() = default;

TCanvas& TImage::createCanvas() {
    canvas_ = std::make_unique<TCanvas>(size());
    coverCheck();
    canvas_->OnChange = [this](const QRect& area) {
        // One growing rectangle per repaint: cheaper to ask for than thousands of small ones.
        if (pending_.contains(area)) return;
        pending_ |= area;
        update(pending_);
    };
    return *canvas_;
}

void TImage::resizeEvent(QResizeEvent* event) {
    coverCheck();
    QWidget::resizeEvent(event);
}

void TImage::coverCheck() {
    // Where the bitmap covers the whole control nothing behind it can show, so the toolkit need
    // not paint the panel underneath first. At a fractional scale (125 %, say) the bitmap's last
    // device row and column may fall short of the control's, which would then show whatever the
    // backing store held: black. There the panel is painted first.
    const qreal scale = devicePixelRatioF();
    setAttribute(Qt::WA_OpaquePaintEvent, canvas_ && canvas_->Bitmap().rect().contains(rect()) &&
                                              scale == std::floor(scale));
}

void TImage::paintEvent(QPaintEvent*) {
    pending_ = QRect();
    if (!canvas_) return;
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    coverCheck();  // the window may have moved to a screen of another scale
    if (opaque && !testAttribute(Qt::WA_OpaquePaintEvent)) {
        parentWidget()->update(geometry());  // what lies behind is painted next, then this
        return;
    }
    QPainter painter(this);
    // The whole bitmap, which the toolkit clips to the area to be repainted, rather than the
    // area's part of it: at a fractional scale Qt 6.8 lays a part's pixels out from the part's own
    // corner, so a part whose corner falls between two device pixels would show its lines a device
    // pixel away from where a paint of the whole put them.
    painter.drawImage(QPoint(), canvas_->Bitmap());
}

bool TImage::isUnder(QPoint windowPos) const {
    const QWidget* top = window();
    return top->childAt(windowPos) == this;
}

void TImage::RouteWindowMouse(const QMouseEvent& event) {
    const QPointF at = event.position();
    const QPoint windowPos(static_cast<int>(std::floor(at.x())),
                           static_cast<int>(std::floor(at.y())));
    const QPoint local = mapFrom(window(), windowPos);
    const auto button = ToMouseButton(event.button());

    switch (event.type()) {
        case QEvent::MouseButtonPress:
            if (button == mbLeft) leftPressedHere_ = isUnder(windowPos);
            break;
        case QEvent::MouseMove: {
            const bool dragging = leftPressedHere_ && (event.buttons() & Qt::LeftButton);
            if ((dragging || isUnder(windowPos)) && OnMouseMove)
                OnMouseMove(this, ToShiftState(event), local.x(), local.y());
            break;
        }
        case QEvent::MouseButtonRelease: {
            if (!button) break;
            const bool fromHere = *button == mbLeft && leftPressedHere_;
            if (*button == mbLeft) leftPressedHere_ = false;
            if ((fromHere || isUnder(windowPos)) && OnMouseUp)
                OnMouseUp(this, *button, ToShiftState(event), local.x(), local.y());
            break;
        }
        default:
            break;
    }
}
