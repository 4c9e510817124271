#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QString>

#include "game/board.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/colors.h"

// Checks on the board canvas, at the pixel positions a player sees: the cell's outline runs on
// x = 20c + 5 and x = 20c + 25 and on y = 20r + 5 and y = 20r + 25.
QString ColourName(QRgb rgb);

// Every pixel in the area is the colour.
testing::AssertionResult AreaIs(const QImage& image, const QRect& area, TColor colour);
// The cell's whole outline is the colour.
testing::AssertionResult OutlineIs(const QImage& image, TCellPos cell, TColor colour);
// Everything inside the outline is the colour.
testing::AssertionResult InsideIs(const QImage& image, TCellPos cell, TColor colour);
// The smallest rectangle holding every pixel of the colour inside the area (empty if none).
QRect BoundsOf(const QImage& image, const QRect& area, TColor colour);

// Fills the whole canvas silver, then writes the text as an uncovered cell shows its number: red,
// 10 points, through a clear brush.
void WriteNumberOnSilver(TCanvas& canvas, QPoint at, const QString& text);

inline QRect CellOutlineBox(TCellPos c) {
    return {20 * c.Col + 5, 20 * c.Row + 5, 21, 21};
}
inline QRect CellInside(TCellPos c) {
    return {20 * c.Col + 6, 20 * c.Row + 6, 19, 19};
}
