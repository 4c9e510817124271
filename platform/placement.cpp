#include "platform/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// The start of a span of `length` that lies inside [low, low + room), moved as little as it can
// be; a span longer than the room starts where the room does.
int PlaceAlong(int start, int length, int low, int room) {
    return std::max(low, std::min(start, low + room - length));
}

}  // namespace

QPoint PlaceInside(const QRect& frame, const QRect& area) {
    return {PlaceAlong(frame.left(), frame.width(), area.left(), area.width()),
            PlaceAlong(frame.top(), frame.height(), area.top(), area.height())};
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
    const int leeway = scale == std::floor(scale) ? 0 : 1;
    frame.adjust(-leeway, -leeway, leeway, leeway);
    const QPoint place = PlaceInside(frame, screen->availableGeometry()) + QPoint(leeway, leeway);
    if (place == framed.topLeft()) return;
    if (native)
        native->setFramePosition(place);
    else
        window.move(place);
}
