/*
 * Compares pixels of a canvas image with expected colours, and prepares a canvas with a reference
 * number on it. The checks of a pixel, an outline and an inside all go through AreaIs, which names
 * the first pixel that differs; the cell checks add which cell it was.
 */
#include "support/pixels.h"

testing::AssertionResult AreaIs(const QImage& image, const QRect& area, TColor colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            // The alpha byte is dropped, so an opaque 0xffc0c0c0 equals silver, 0xc0c0c0. The
            // expected colour must come without one, and the area must lie inside the image.
            const QRgb found = image.pixel(x, y) & 0xffffffu;
            if (found != colour)
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << ColourName(found)
                       << ", expected " << ColourName(colour);
        }
    return testing::AssertionSuccess();
}

testing::AssertionResult PixelIs(const QImage& image, int x, int y, TColor colour) {
    const testing::AssertionResult result = AreaIs(image, QRect(x, y, 1, 1), colour);
    if (!result) return result;
    return testing::AssertionSuccess()
           << "pixel (" << x << ", " << y << ") is " << ColourName(colour);
}

testing::AssertionResult OutlineIs(const QImage& image, TCellPos cell, TColor colour) {
    // For cell (1, 1) the box runs from 25 to 45 on both axes. Column 45 is also the left side of
    // cell (2, 1), so whatever that neighbour draws there counts here too.
    const QRect box = CellOutlineBox(cell);
    for (const QRect& edge : {QRect(box.left(), box.top(), box.width(), 1),
                              QRect(box.left(), box.bottom(), box.width(), 1),
                              QRect(box.left(), box.top(), 1, box.height()),
                              QRect(box.right(), box.top(), 1, box.height())}) {
        auto result = AreaIs(image, edge, colour);
        if (!result)
            return result << " on the outline of cell (" << cell.Col << ", " << cell.Row << ")";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult InsideIs(const QImage& image, TCellPos cell, TColor colour) {
    auto result = AreaIs(image, CellInside(cell), colour);
    if (!result) result << " inside cell (" << cell.Col << ", " << cell.Row << ")";
    return result;
}

QRect BoundsOf(const QImage& image, const QRect& area, TColor colour) {
    // A null rectangle united with another gives the other, so the first match sets the bounds and
    // later ones widen them.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffffu) == colour) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

void WriteNumberOnSilver(TCanvas& canvas, QPoint at, const QString& text) {
    canvas.Brush.Color = clSilver;
    canvas.Pen.Color = clSilver;
    const QSize size = canvas.Bitmap().size();
    canvas.Rectangle(0, 0, size.width(), size.height());
    // Cleared after the fill, which needs the silver brush, so that the text gets no background of
    // its own.
    canvas.Brush.Style = bsClear;
    canvas.Font.Color = designed::NumberColour;
    canvas.Font.Size = 10;
    canvas.TextOut(at.x(), at.y(), text);
}
