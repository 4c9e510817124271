#include "platform/controls/image.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/controls/form.h"

namespace {

// Repaint rectangles kept apart at most; once there are as many, a change far from all of them
// joins the one it adds least to.
constexpr std::size_t MaxPendingAreas = 4;

// Rectangle arithmetic on the corners, inline: it runs for every figure that changes a pixel.
bool Holds(const QRect& a, const QRect& b) {
    return a.left() <= b.left() && b.right() <= a.right() && a.top() <= b.top() &&
           b.bottom() <= a.bottom();
}

QRect Joined(const QRect& a, const QRect& b) {
    return QRect(QPoint(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                 QPoint(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

qint64 Area(const QRect& r) {
    return qint64(r.right() - r.left() + 1) * (r.bottom() - r.top() + 1);
}

// What joining two rectangles would repaint beyond the two.
qint64 Waste(const QRect& a, const QRect& b) {
    const int across = std::min(a.right(), b.right()) - std::max(a.left(), b.left()) + 1;
    const int down = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    const qint64 overlap = across > 0 && down > 0 ? qint64(across) * down : 0;
    return Area(Joined(a, b)) - Area(a) - Area(b) + overlap;
}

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
    if (TForm* form = TForm::Of(parent)) form->AddImage(this);
}

TImage::~TImage() = default;

TCanvas& TImage::createCanvas() {
    canvas_ = std::make_unique<TCanvas>(size());
    bitmapSize_ = size();
    coverCheck();
    canvas_->OnChange = [this](const QRect& area) { changed(area); };
    return *canvas_;
}

void TImage::changed(const QRect& area) {
    // Thousands of figures may change the bitmap before one repaint, so a change costs a look at
    // a few rectangles and no call into the toolkit, but the first of a repaint's.
    if (changes_.empty()) {
        // At a fractional scale the toolkit rounds a repaint area to device pixels, and may
        // leave out one at its edge that shows a changed bitmap pixel: the area is asked for a
        // pixel wider all round.
        const qreal scale = devicePixelRatioF();
        margin_ = scale == std::floor(scale) ? 0 : 1;
    }
    const QRect part(QPoint(std::max(area.left() - margin_, 0), std::max(area.top() - margin_, 0)),
                     QPoint(std::min(area.right() + margin_, bitmapSize_.width() - 1),
                            std::min(area.bottom() + margin_, bitmapSize_.height() - 1)));
    if (part.isEmpty()) return;
    if (changes_.empty()) {
        // The window's next repaint comes as an update request; just before the toolkit acts
        // on it, the changes made meanwhile are handed over.
        if (watched_ != window()) {
            if (watched_) watched_->removeEventFilter(this);
            watched_ = window();
            watched_->installEventFilter(this);
        }
        changes_.push_back({part, true});
        last_ = 0;
        update(part);
        return;
    }
    for (const Change& change : changes_)
        if (Holds(change.area, part)) return;
    // Joined to the rectangle it adds least to, unless that would repaint more than the change
    // itself beside it: then it is kept apart, while there is room. Figures mostly follow one
    // another across the board, so the rectangle the last one joined is tried first.
    const qint64 size = Area(part);
    std::size_t best = last_;
    qint64 bestWaste = Waste(changes_[best].area, part);
    if (bestWaste > size)
        for (std::size_t i = 0; i < changes_.size(); ++i)
            if (const qint64 waste = Waste(changes_[i].area, part); waste < bestWaste)
                best = i, bestWaste = waste;
    if (bestWaste > size && changes_.size() < MaxPendingAreas) {
        changes_.push_back({part, false});
        last_ = changes_.size() - 1;
        return;
    }
    changes_[best] = {Joined(changes_[best].area, part), false};
    last_ = best;
}

void TImage::requestRepaint() {
    // Rectangles that fill most of what they span together are handed over as that span: the
    // toolkit repaints and copies one rectangle for less than several that overlap.
    QRect span;
    qint64 covered = 0;
    bool pending = false;
    for (const Change& change : changes_) {
        span = span.isNull() ? change.area : Joined(span, change.area);
        covered += Area(change.area);
        pending |= !change.requested;
    }
    if (!pending) return;
    if (changes_.size() > 1 && Area(span) <= 2 * covered) {
        changes_ = {{span, true}};
        last_ = 0;
        update(span);
        return;
    }
    QRegion areas;
    for (Change& change : changes_)
        if (!change.requested) {
            areas += change.area;
            change.requested = true;
        }
    update(areas);
}

void TImage::showEvent(QShowEvent* event) {
    // An exposure is painted at once, after the window's own handlers have seen it; the changes
    // they draw are handed over first. This is shown before its window is, so its filter comes
    // before the window's own and runs after them.
    QWindow* native = window()->windowHandle();
    if (native && native != exposed_) {
        if (exposed_) exposed_->removeEventFilter(this);
        exposed_ = native;
        exposed_->installEventFilter(this);
    }
    QWidget::showEvent(event);
}

bool TImage::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == watched_ && event->type() == QEvent::UpdateRequest) ||
        (watched == exposed_ && event->type() == QEvent::Expose))
        requestRepaint();
    return QWidget::eventFilter(watched, event);
}

void TImage::resizeEvent(QResizeEvent* event) {
    coverCheck();
    QWidget::resizeEvent(event);
}

void TImage::coverCheck() {
    // Where the bitmap covers the whole control nothing behind it can show, so the toolkit need
    // not paint the panel underneath first. At every scale: on a screen of more than 100 % a
    // repaint fills every device pixel the control has, even one the bitmap only grazes.
    setAttribute(Qt::WA_OpaquePaintEvent, canvas_ && canvas_->Bitmap().rect().contains(rect()));
}

void TImage::paintEvent(QPaintEvent* event) {
    // A repaint for another reason (the window exposed) may come first: what it leaves out is
    // asked for now and painted next.
    requestRepaint();
    changes_.clear();
    if (!canvas_) return;
    QPainter painter(this);
    const QImage& bitmap = canvas_->Bitmap();
    const QTransform& device = painter.deviceTransform();
    if (TScaledPaint::Serves(device) && scaled_.Paint(painter, bitmap)) return;
    // The toolkit's drawing instead, each rectangle of the region on its own, clipped to it
    // alone: it copies rows straight only within a rectangular clip. At a fractional scale its
    // scaled bitmap may fall short of a device pixel the control has, which then shows the
    // panel's colour, as it would with the panel painted underneath. The whole bitmap is drawn
    // into each clip rather than the rectangle's part of it: Qt 6.8 lays a part's pixels out
    // from the part's own corner, which at a fractional scale may fall between two device
    // pixels, a device pixel away from where a paint of the whole put its lines.
    const bool fractional = device.m11() != std::floor(device.m11());
    for (const QRect& rect : event->region()) {
        const QRect area = rect.intersected(bitmap.rect());
        if (area.isEmpty()) continue;
        painter.setClipRect(area);
        if (fractional) painter.fillRect(area, palette().window());
        painter.drawImage(QPoint(), bitmap);
    }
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
