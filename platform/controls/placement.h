#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Where a window whose frame is `frame` goes so that all of it lies in `area`, a screen's
// available area: where it is if it fits, else moved by the least amount into the area; along a
// side where it is larger than the area, its top-left corner stays in the area.
QPoint PlaceInside(const QRect& frame, const QRect& area);

// Moves a top-level window, as PlaceInside says, into the available area of the screen that holds
// its top-left corner (or, where no screen does, the screen it is on): with the window manager's
// frame where that is known, else with the window alone.
void KeepOnItsScreen(QWidget& window);
