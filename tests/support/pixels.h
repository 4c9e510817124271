#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QString>

#include "game/board.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/colors.h"
#include "support/board_geometry.h"
#include "support/toolkit_printers.h"

// Checks on the board canvas, at the pixel positions a player sees (support/board_geometry.h).

// Every pixel in the area is the colour.
testing::AssertionResult AreaIs(const QImage& image, const QRect& area, TColor colour);
// The pixel is the colour; a success names it too, for a check that it is not.
testing::AssertionResult PixelIs(const QImage& image, int x, int y, TColor colour);
// The cell's whole outline is the colour.
testing::AssertionResult OutlineIs(const QImage& image, TCellPos cell, TColor colour);
// Everything inside the outline is the colour.
testing::AssertionResult InsideIs(const QImage& image, TCellPos cell, TColor colour);
// The smallest rectangle holding every pixel of the colour inside the area (empty if none).
QRect BoundsOf(const QImage& image, const QRect& area, TColor colour);

// Fills the whole canvas silver, then writes the text as an uncovered cell shows its number: in the
// number's colour, 10 points, through a clear brush.
void WriteNumberOnSilver(TCanvas& canvas, QPoint at, const QString& text);

inline QPoint ToQPoint(designed::Point p) {
    return {p.x, p.y};
}
inline QRect ToQRect(designed::Box b) {
    return {b.x, b.y, b.width, b.height};
}
inline QRect CellOutlineBox(TCellPos c) {
    return ToQRect(designed::CellOutline(c.Col, c.Row));
}
inline QRect CellInside(TCellPos c) {
    return ToQRect(designed::CellInside(c.Col, c.Row));
}
