// The drawing surface's pixel rules, on a bare canvas.
#include <gtest/gtest.h>

#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_probe.h"
#include "support/pixels.h"

namespace {

// The other tests here set just the properties they are about and lean on these defaults for the
// rest: a white bitmap, a black pen and a solid white brush.
TEST(Canvas, StartsWhiteWithTheDocumentedSettings) {
    const QSize board(designed::Img1.width, designed::Img1.height);
    TCanvas canvas(board);
    EXPECT_EQ(canvas.Bitmap().size(), board);
    EXPECT_TRUE(AreaIs(canvas.Bitmap(), canvas.Bitmap().rect(), clWhite));
    EXPECT_TRUE(ColourIs(canvas.Pen.Color, clBlack));
    EXPECT_EQ(canvas.Brush.Style, bsSolid);
    EXPECT_TRUE(ColourIs(canvas.Brush.Color, clWhite));
    EXPECT_TRUE(ColourIs(canvas.Font.Color, clWindowText));
    EXPECT_EQ(canvas.Font.Size, 8);
    EXPECT_EQ(canvas.Font.Name, QStringLiteral("MS Sans Serif"));
}

// A size in points becomes pixels as Size * 96 / 72, rounded to the nearest: 8 points give 10.67,
// so 11, and 10 points give 13.33, so 13. Cutting off the fraction would fail the first check,
// rounding up the second.
TEST(Canvas, FontSizesArePointsAtNinetySixDpi) {
    TFont font;
    EXPECT_EQ(font.PixelHeight(), 11);
    font.Size = 10;
    EXPECT_EQ(font.PixelHeight(), 13);
}

// Style and Color write to each other, so the order of assignments counts: Color after bsClear
// brings the fill back, and bsClear after Color loses the colour. Code that wants an unfilled
// figure has to set bsClear last.
TEST(Canvas, BrushCouplesStyleAndColour) {
    TBrush brush;
    brush.Color = clSilver;
    EXPECT_EQ(brush.Style, bsSolid);
    brush.Style = bsClear;  // clearing turns it white
    EXPECT_TRUE(ColourIs(brush.Color, clWhite));
    EXPECT_EQ(brush.Style, bsClear);
    brush.Color = clRed;  // a colour while clear makes it solid again
    EXPECT_EQ(brush.Style, bsSolid);
    EXPECT_TRUE(ColourIs(brush.Color, clRed));
    brush.Style = bsSolid;  // setting solid keeps the colour
    EXPECT_TRUE(ColourIs(brush.Color, clRed));
}

TEST(Canvas, RectangleOutlinesTheBorderAndExcludesTheFarEdges) {
    TCanvas canvas(QSize(40, 40));
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clSilver;
    // The far edges are exclusive: 5 to 26 sets columns and rows 5 to 25, 21 pixels each way, and
    // leaves 6 to 24, 19 pixels, for the brush. QRect takes a width and height, hence the 21 and
    // 19 below.
    canvas.Rectangle(5, 5, 26, 26);
    const QImage& image = canvas.Bitmap();
    EXPECT_TRUE(AreaIs(image, QRect(5, 5, 21, 1), clRed));
    EXPECT_TRUE(AreaIs(image, QRect(5, 25, 21, 1), clRed));
    EXPECT_TRUE(AreaIs(image, QRect(5, 5, 1, 21), clRed));
    EXPECT_TRUE(AreaIs(image, QRect(25, 5, 1, 21), clRed));
    EXPECT_TRUE(AreaIs(image, QRect(6, 6, 19, 19), clSilver));
    EXPECT_TRUE(AreaIs(image, QRect(26, 0, 14, 40), clWhite));
    EXPECT_TRUE(AreaIs(image, QRect(0, 26, 40, 14), clWhite));
    EXPECT_TRUE(AreaIs(image, QRect(0, 0, 40, 5), clWhite));
    EXPECT_TRUE(AreaIs(image, QRect(0, 0, 5, 40), clWhite));
}

TEST(Canvas, RectangleWithAClearBrushLeavesTheInsideAlone) {
    TCanvas canvas(QSize(40, 40));
    // A silver ground first: on the fresh white canvas, a fill with the white that bsClear puts in
    // Brush.Color would go unnoticed.
    canvas.Brush.Color = clSilver;
    canvas.Rectangle(0, 0, 40, 40);
    canvas.Brush.Style = bsClear;
    canvas.Pen.Color = clBlue;
    canvas.Rectangle(5, 5, 26, 26);
    EXPECT_TRUE(AreaIs(canvas.Bitmap(), QRect(6, 6, 19, 19), clSilver));
    EXPECT_TRUE(AreaIs(canvas.Bitmap(), QRect(5, 5, 21, 1), clBlue));
}

TEST(Canvas, RectanglePartlyOutsideIsClipped) {
    TCanvas canvas(QSize(10, 10));
    canvas.Pen.Color = clRed;
    // The last column and row drawn are 4, so just the right and bottom edges of this border fall
    // on the canvas. The next figure starts at 8 and shows its top and left edges, two pixels long
    // on a canvas of 10.
    canvas.Rectangle(-5, -5, 5, 5);
    canvas.Rectangle(8, 8, 100, 100);
    EXPECT_TRUE(AreaIs(canvas.Bitmap(), QRect(4, 0, 1, 5), clRed));
    EXPECT_TRUE(AreaIs(canvas.Bitmap(), QRect(0, 4, 5, 1), clRed));
    EXPECT_TRUE(AreaIs(canvas.Bitmap(), QRect(8, 8, 2, 1), clRed));
    EXPECT_TRUE(AreaIs(canvas.Bitmap(), QRect(0, 0, 4, 4), clWhite));
}

struct LineCase {
    QPoint from, to;
    int pixels;  // how many the line sets: its length in the longer axis
    friend void PrintTo(const LineCase& c, std::ostream* os) {
        *os << "(" << c.from.x() << ", " << c.from.y() << ") to (" << c.to.x() << ", " << c.to.y()
            << ")";
    }
};

class CanvasLine : public testing::TestWithParam<LineCase> {};

TEST_P(CanvasLine, LeavesOutItsEndPixelAndMovesThePen) {
    const LineCase& line = GetParam();
    TCanvas canvas(QSize(30, 30));
    canvas.Pen.Color = clBlue;
    canvas.MoveTo(line.from.x(), line.from.y());
    canvas.LineTo(line.to.x(), line.to.y());
    const QImage& image = canvas.Bitmap();
    EXPECT_TRUE(PixelIs(canvas.Bitmap(), line.from.x(), line.from.y(), clBlue));
    EXPECT_TRUE(PixelIs(canvas.Bitmap(), line.to.x(), line.to.y(), clWhite));
    // Counting over the whole canvas catches gaps and extra pixels that the end checks miss: from
    // (13, 6) to (23, 14) the line is 10 across and 8 down, so 10 pixels.
    int blue = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) blue += TCanvasProbe(canvas).Pixel(x, y) == clBlue;
    EXPECT_EQ(blue, line.pixels);
    // The line's own bounds can stop short of the end pixel, so that pixel is added to both sides.
    // From (2, 3) to (12, 3) the blue runs from 2 to 11, and with 12 added it equals the box
    // spanned by the two ends.
    EXPECT_EQ(BoundsOf(image, image.rect(), clBlue) | QRect(line.to, QSize(1, 1)),
              QRect(line.from, QSize(1, 1)) | QRect(line.to, QSize(1, 1)));
    // The next line starts where this one ended, so that pixel is drawn after all.
    canvas.LineTo(line.to.x(), line.to.y() + 1);
    EXPECT_TRUE(PixelIs(canvas.Bitmap(), line.to.x(), line.to.y(), clBlue));
}

// The same row is drawn in both directions because the pixel left out is the one at the end, not
// the rightmost: going left from (12, 3), it is (2, 3).
INSTANTIATE_TEST_SUITE_P(Lines, CanvasLine,
                         testing::Values(LineCase{{2, 3}, {12, 3}, 10},
                                         LineCase{{12, 3}, {2, 3}, 10},
                                         LineCase{{4, 2}, {4, 21}, 19},
                                         LineCase{{13, 6}, {23, 14}, 10},
                                         LineCase{{23, 14}, {13, 14}, 10}));

TEST(Canvas, EllipseIsInscribedInTheBoxWithoutAntiAliasing) {
    TCanvas canvas(QSize(40, 40));
    canvas.Brush.Style = bsClear;
    canvas.Pen.Color = clMaroon;
    canvas.Ellipse(6, 6, 25, 25);
    const QImage& image = canvas.Bitmap();
    // Exclusive far edges again: 6 to 25 covers 6 to 24, so the middle is 15 and the ring touches
    // each side of the box there.
    EXPECT_EQ(BoundsOf(image, image.rect(), clMaroon), QRect(6, 6, 19, 19));
    for (const QPoint p : {QPoint(15, 6), QPoint(15, 24), QPoint(6, 15), QPoint(24, 15)})
        EXPECT_TRUE(PixelIs(canvas.Bitmap(), p.x(), p.y(), clMaroon)) << p.x() << ", " << p.y();
    for (const QPoint p :
         {QPoint(6, 6), QPoint(24, 6), QPoint(6, 24), QPoint(24, 24), QPoint(15, 15)})
        EXPECT_TRUE(PixelIs(canvas.Bitmap(), p.x(), p.y(), clWhite)) << p.x() << ", " << p.y();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Smoothing would leave blends of maroon and white along the curve, so a third colour
            // anywhere fails.
            const QRgb p = TCanvasProbe(canvas).Pixel(x, y);
            ASSERT_TRUE(p == clMaroon || p == clWhite) << ColourName(p) << " at " << x << ", " << y;
        }
}

TEST(Canvas, EllipseWithASolidBrushIsFilled) {
    TCanvas canvas(QSize(40, 40));
    canvas.Brush.Color = clSilver;
    canvas.Ellipse(6, 6, 25, 25);
    EXPECT_TRUE(PixelIs(canvas.Bitmap(), 15, 15, clSilver));
    EXPECT_TRUE(PixelIs(canvas.Bitmap(), 6, 6, clWhite));
}

TEST(Canvas, TextSitsAtItsTopLeftCornerInTheFontColourOnly) {
    TCanvas canvas(QSize(60, 40));
    WriteNumberOnSilver(canvas, QPoint(10, 5), QStringLiteral("8"));
    const QImage& image = canvas.Bitmap();
    const QRect ink = BoundsOf(image, image.rect(), designed::NumberColour);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 10);
    EXPECT_GE(ink.top(), 5);
    EXPECT_LT(ink.bottom(), 5 + 13 + 3);  // within one line of the 13-pixel font
    // Not anti-aliased, and a clear brush keeps the background between the strokes.
    for (int y = 1; y < 39; ++y)
        for (int x = 1; x < 59; ++x) {
            const QRgb p = TCanvasProbe(canvas).Pixel(x, y);
            ASSERT_TRUE(p == designed::NumberColour || p == clSilver) << ColourName(p);
        }
}

TEST(Canvas, TextWithASolidBrushFillsItsCell) {
    TCanvas canvas(QSize(60, 40));
    canvas.Brush.Color = clBlue;
    canvas.Font.Color = clRed;
    canvas.TextOut(10, 5, QStringLiteral("1"));
    // The "1" puts no ink on the top-left pixel of its cell, so what shows there is the brush. The
    // pixel to its left proves that the fill starts at the given point.
    EXPECT_TRUE(PixelIs(canvas.Bitmap(), 10, 5, clBlue));
    EXPECT_TRUE(PixelIs(canvas.Bitmap(), 9, 5, clWhite));
}

TEST(Canvas, ReportsTheAreaEachFigureChangedAndNothingForAFigureThatChangesNoPixel) {
    TCanvas canvas(QSize(40, 40));
    std::vector<QRect> reports;
    canvas.OnChange = [&](const QRect& area) { reports.push_back(area); };
    canvas.Pen.Color = clRed;
    canvas.Rectangle(5, 5, 26, 26);
    // One report for the whole figure, holding the box around it: 5 to 25 each way is 21 by 21.
    EXPECT_EQ(reports, std::vector<QRect>{QRect(5, 5, 21, 21)});
    // The same outline again, a line over it and a ring drawn twice: no pixel changes the
    // second time, so nothing asks for a repaint.
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(5, 5, 26, 26);
    canvas.MoveTo(5, 5);
    // Sets columns 5 to 19 of row 5, which the red top edge already covers.
    canvas.LineTo(20, 5);
    EXPECT_EQ(reports.size(), 1u);
    // The first ring puts red on the white inside the border and is reported; the second finds its
    // pixels red already, so the count goes from 1 to 2 and stays there.
    canvas.Ellipse(6, 6, 25, 25);
    canvas.Ellipse(6, 6, 25, 25);
    EXPECT_EQ(reports.size(), 2u);
}

TEST(Canvas, ACopyOfTheBitmapKeepsItsPixelsAndTheBitmapSaysItChanged) {
    TCanvas canvas(QSize(40, 40));
    const QImage before = canvas.Bitmap();  // shares the pixels until the canvas draws
    const qint64 key = canvas.Bitmap().cacheKey();
    canvas.Pen.Color = clBlue;
    // Rectangle, LineTo, TextOut and Ellipse each draw once, because any one of them writing
    // straight to shared pixels would change the copy as well.
    canvas.Rectangle(5, 5, 26, 26);
    canvas.MoveTo(0, 30);
    canvas.LineTo(30, 30);
    canvas.Font.Color = clRed;
    canvas.TextOut(8, 8, QStringLiteral("5"));
    canvas.Ellipse(2, 2, 12, 12);
    EXPECT_TRUE(AreaIs(before, before.rect(), clWhite)) << "the copy saw the drawing";
    EXPECT_NE(canvas.Bitmap(), before);
    EXPECT_NE(canvas.Bitmap().cacheKey(), key) << "caches keyed on the image would go stale";
    // A pixel of the rectangle's top edge, which the later figures don't reach: the ring ends at
    // column 11 and the text starts at row 8.
    EXPECT_TRUE(PixelIs(canvas.Bitmap(), 20, 5, clBlue));
}

}  // namespace
