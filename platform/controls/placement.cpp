#include "platform/controls/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// The start of the span [start, end] moved as little as it can be to lie inside [low, high]; a
// span longer than that starts at low. In 64 bits: at an absurd scale a screen's area reaches the
// ends of int, and its width no longer fits one.
int PlaceAlong(int start, int end, int low, int high) {
    const qint64 length = qint64{end} - start + 1;
    return static_cast<int>(
        std::max<qint64>(low, std::min<qint64>(start, qint64{high} + 1 - length)));
}

}  // namespace

QPoint PlaceInside(const QRect& frame, const QRect& area) {
    return {PlaceAlong(frame.left(), frame.right(), area.left(), area.right()),
            PlaceAlong(frame.top(), frame.bottom(), area.top(), area.bottom())};
}

void KeepOnItsScreen(QWidget& window) {
    // Once the window has its native window, that is the one that knows its frame first.
    QWindow* native = window.windowHandle();
    const QRect framed = native ? native->frameGeometry() : window.frameGeometry();
    QRect frame = framed;
    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen) screen = window.screen();
    if (!screen) return;
    // At a scale such as 150 % the frame and the area reach us rounded to whole logical pixels, a
    // device pixel or so off: a logical pixel's room all round keeps the real frame inside.
    const qreal scale = screen->devicePixelRatio();
    if (!(scale > 0) || !std::isfinite(scale)) return;  // no window is shown at such a scale
    const int leeway = scale == std::floor(scale) ? 0 : 1;
    frame.adjust(-leeway, -leeway, leeway, leeway);
    const QPoint place = PlaceInside(frame, screen->availableGeometry()) + QPoint(leeway, leeway);
    if (place == framed.topLeft()) return;
    const QMargins margins = native ? native->frameMargins() : QMargins();
    if (!native)
        window.move(place);
    else if (margins.isNull())
        native->setFramePosition(place);
    else
        // By the window inside the frame once the frame is known: the toolkit then knows where
        // the frame is going at once, rather than taking the frame's place for the window's until
        // the window manager has moved it.
        native->setPosition(place + QPoint(margins.left(), margins.top()));
}
