// The board's figures at their pixel positions, and the settings they carry from one to the next.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_probe.h"
#include "support/form_fixture.h"
#include "support/pixels.h"

namespace {

using BoardDrawing = FormTest;

// Where the toolkit puts the ink of a text in the board's number font ("MS Sans Serif" at 10
// points, 13 pixels at 96 dpi, aliased) written with the top-left corner of its line at a point.
QImage ToolkitText(QSize size, QPoint at, const QString& text) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(at, size), Qt::AlignLeft | Qt::AlignTop, text);
    return image;
}

TEST_F(BoardDrawing, TheFirstGridIsDrawnBeforeTheWindowShows) {
    ASSERT_FALSE(form->isVisible());
    const QImage& image = Bitmap();
    EXPECT_EQ(image.size(), QSize(375, 357));
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            ASSERT_TRUE(OutlineIs(image, {c, r}, clBlack));
            ASSERT_TRUE(InsideIs(image, {c, r}, clWhite));
        }
    // The outer border runs from (25, 25) to (345, 345); the formula's cell 0 stays empty.
    EXPECT_TRUE(AreaIs(image, QRect(0, 0, 375, 25), clWhite));
    EXPECT_TRUE(AreaIs(image, QRect(0, 0, 25, 357), clWhite));
    EXPECT_TRUE(AreaIs(image, QRect(346, 0, 29, 357), clWhite));
    EXPECT_TRUE(AreaIs(image, QRect(0, 346, 375, 11), clWhite));
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(345, 345), clBlack);
    EXPECT_EQ(Canvas().Brush.Style, bsClear);
    EXPECT_EQ(Canvas().Brush.Color, clWhite);
}

TEST_F(BoardDrawing, CellRectanglesLieOnTheGridFormula) {
    Canvas().Pen.Color = clRed;
    for (const TCellPos cell :
         {TCellPos{1, 1}, TCellPos{16, 16}, TCellPos{7, 3}, TCellPos{16, 1}}) {
        form->DrawOpen(cell);
        EXPECT_TRUE(OutlineIs(Bitmap(), cell, clRed));
        EXPECT_TRUE(InsideIs(Bitmap(), cell, clSilver));
        // Just outside: the neighbours' insides or the margin, untouched.
        const int left = 20 * cell.Col + 5, top = 20 * cell.Row + 5;
        EXPECT_NE(TCanvasProbe(Canvas()).Pixel(left - 1, top + 10), clSilver);
        EXPECT_NE(TCanvasProbe(Canvas()).Pixel(left + 21, top + 10), clSilver);
        EXPECT_NE(TCanvasProbe(Canvas()).Pixel(left + 10, top + 21), clSilver);
    }
    // Cell (16, 16) ends at (346, 346) exclusive.
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(345, 345), clRed);
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(346, 346), clWhite);
}

TEST_F(BoardDrawing, DrawOpenLeavesTheBrushClearAndWhite) {
    form->DrawOpen({4, 4});
    EXPECT_EQ(Canvas().Brush.Style, bsClear);
    EXPECT_EQ(Canvas().Brush.Color, clWhite);
}

TEST_F(BoardDrawing, DrawNumWritesTheNumberAtItsOriginInRed) {
    const TCellPos cell{6, 9};
    form->DrawNum(cell, 3);
    EXPECT_TRUE(form->Board[cell].Opened);
    EXPECT_EQ(Canvas().Font.Color, clRed);
    EXPECT_EQ(Canvas().Font.Size, 10);

    // The same digit on a silver canvas at (0, 0), moved to (20c + 13, 20r + 8), must match
    // the cell's inside pixel for pixel.
    TCanvas reference(QSize(20, 20));
    WriteNumberOnSilver(reference, QPoint(0, 0), QStringLiteral("3"));
    const int x0 = 20 * cell.Col + 13, y0 = 20 * cell.Row + 8;
    int ink = 0;
    for (int y = 20 * cell.Row + 6; y <= 20 * cell.Row + 24; ++y)
        for (int x = 20 * cell.Col + 6; x <= 20 * cell.Col + 24; ++x) {
            const int rx = x - x0, ry = y - y0;
            const QRgb expected = rx >= 0 && ry >= 0 && rx < 20 && ry < 20
                                      ? TCanvasProbe(reference).Pixel(rx, ry)
                                      : clSilver;
            ASSERT_EQ(TCanvasProbe(Canvas()).Pixel(x, y), expected) << "at " << x << ", " << y;
            ink += expected == clRed;
        }
    EXPECT_GT(ink, 5);
}

TEST_F(BoardDrawing, EveryNumberSitsWhereTheToolkitWritesTextAtTheDesignedOrigin) {
    for (int number = 1; number <= 8; ++number) {
        const TCellPos cell{2 * number, 17 - number};
        form->DrawNum(cell, number);
        const QImage reference =
            ToolkitText(Bitmap().size(), QPoint(20 * cell.Col + 13, 20 * cell.Row + 8),
                        QString::number(number));
        int ink = 0;
        for (int y = 20 * cell.Row + 6; y <= 20 * cell.Row + 24; ++y)
            for (int x = 20 * cell.Col + 6; x <= 20 * cell.Col + 24; ++x) {
                const bool written = qAlpha(reference.pixel(x, y)) != 0;
                ASSERT_EQ(TCanvasProbe(Canvas()).Pixel(x, y), written ? clRed : clSilver)
                    << number << " in cell " << cell.Col << ", " << cell.Row << ", at " << x << ", "
                    << y;
                ink += written;
            }
        EXPECT_GT(ink, 5) << number;
    }
}

TEST_F(BoardDrawing, DrawNumWithZeroLeavesTheCellBlankSilver) {
    Canvas().Pen.Color = clRed;
    form->DrawNum({2, 2}, 0);
    EXPECT_TRUE(form->Board(2, 2).Opened);
    EXPECT_TRUE(InsideIs(Bitmap(), {2, 2}, clSilver));
    EXPECT_TRUE(OutlineIs(Bitmap(), {2, 2}, clRed));
}

TEST_F(BoardDrawing, DrawBomIsAMaroonRingInTheEllipseBox) {
    const TCellPos cell{5, 12};
    form->DrawOpen(cell);
    form->DrawBom(cell);
    EXPECT_EQ(Canvas().Pen.Color, clMaroon);
    const int x = 20 * cell.Col, y = 20 * cell.Row;
    EXPECT_EQ(BoundsOf(Bitmap(), CellOutlineBox(cell), clMaroon), QRect(x + 6, y + 6, 19, 19));
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(x + 15, y + 6), clMaroon);
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(x + 24, y + 15), clMaroon);
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(x + 15, y + 15),
              clSilver);  // a clear brush: a ring, not a disc
    EXPECT_FALSE(form->Board[cell].Opened);
}

TEST_F(BoardDrawing, PrintWordWithAClearBrushKeepsContentsAndBlackensOutlines) {
    Canvas().Pen.Color = clRed;
    form->DrawNum({3, 3}, 5);
    form->DrawOpen({4, 3});
    const QImage before = Bitmap().copy(CellInside({3, 3}));
    form->PrintWord();
    EXPECT_EQ(Bitmap().copy(CellInside({3, 3})), before);
    EXPECT_TRUE(InsideIs(Bitmap(), {4, 3}, clSilver));
    EXPECT_TRUE(OutlineIs(Bitmap(), {3, 3}, clBlack));
    EXPECT_TRUE(OutlineIs(Bitmap(), {4, 3}, clBlack));
    EXPECT_EQ(Canvas().Pen.Color, clBlack);
}

TEST_F(BoardDrawing, ANewGameWipesTheGridWhite) {
    Canvas().Pen.Color = clRed;
    form->DrawNum({3, 3}, 5);
    form->DrawBom({9, 9});
    form->btnStartClick(nullptr);
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            ASSERT_TRUE(OutlineIs(Bitmap(), {c, r}, clBlack));
            ASSERT_TRUE(InsideIs(Bitmap(), {c, r}, clWhite));
        }
    EXPECT_EQ(Canvas().Brush.Style, bsClear);
    EXPECT_EQ(Canvas().Pen.Color, clBlack);
    // The font settings carry over into the new game.
    EXPECT_EQ(Canvas().Font.Size, 10);
}

TEST_F(BoardDrawing, ShowWordOutlinesTurnMaroonAfterTheFirstMine) {
    SetMines({{1, 5}, {10, 10}});
    Canvas().Pen.Color = clRed;
    form->ShowWord();
    const QImage& image = Bitmap();
    // Column 1's left edge (x = 25) is drawn by column 1 alone: black above the first mine,
    // maroon below it, where every outline came after the first ring.
    for (int r = 1; r <= 4; ++r)
        EXPECT_TRUE(AreaIs(image, QRect(25, 20 * r + 6, 1, 19), clBlack)) << r;
    for (int r = 6; r <= 16; ++r)
        EXPECT_TRUE(AreaIs(image, QRect(25, 20 * r + 6, 1, 19), clMaroon)) << r;
    EXPECT_TRUE(OutlineIs(image, {16, 16}, clMaroon));
    // Mines get a ring and stay covered; every other cell is uncovered and silver.
    for (int c = 1; c <= BoardSize; ++c)
        for (int r = 1; r <= BoardSize; ++r) {
            const bool mine = form->Board(c, r).Num == MineValue;
            ASSERT_EQ(form->Board(c, r).Opened, !mine) << c << ", " << r;
        }
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(20 * 1 + 15, 20 * 5 + 6), clMaroon);
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(20 * 1 + 15, 20 * 5 + 15), clWhite);
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(20 * 1 + 15, 20 * 1 + 15), clSilver);
}

TEST_F(BoardDrawing, ShowWordVisitsColumnByColumn) {
    // One mine at the top of column 5: every cell of columns 1 to 4 comes before it, so column 1's
    // left edge, drawn by column 1 alone, stays black all the way down.
    SetMines({{5, 1}});
    form->ShowWord();
    for (int r = 1; r <= BoardSize; ++r)
        EXPECT_TRUE(AreaIs(Bitmap(), QRect(25, 20 * r + 6, 1, 19), clBlack)) << "row " << r;
    // Column 5 below the mine and everything right of it came after the first ring.
    EXPECT_TRUE(OutlineIs(Bitmap(), {5, 16}, clMaroon));
    EXPECT_TRUE(OutlineIs(Bitmap(), {16, 1}, clMaroon));
}

TEST_F(BoardDrawing, ShowWordUncoversFlaggedCellsWithoutAMineAndRingsFlaggedMines) {
    SetMines({{8, 8}});
    for (const TCellPos flag : {TCellPos{7, 7}, TCellPos{2, 2}, TCellPos{8, 8}})
        ReleaseOver(flag, mbRight);
    form->ShowWord();
    // A flagged "1" is painted silver with its number, a flagged blank silver and blank.
    EXPECT_FALSE(BoundsOf(Bitmap(), CellInside({7, 7}), clRed).isEmpty());
    EXPECT_TRUE(BoundsOf(Bitmap(), CellInside({7, 7}), clBlue).isEmpty());
    EXPECT_TRUE(InsideIs(Bitmap(), {2, 2}, clSilver));
    for (const TCellPos flag : {TCellPos{7, 7}, TCellPos{2, 2}, TCellPos{8, 8}}) {
        EXPECT_TRUE(form->Board[flag].Flagged);
        EXPECT_TRUE(form->Board[flag].Opened);
    }
    // The flagged mine keeps its flag under the ring.
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(20 * 8 + 15, 20 * 8 + 6), clMaroon);
    EXPECT_EQ(TCanvasProbe(Canvas()).Pixel(20 * 8 + 13, 20 * 8 + 15), clBlue);
}

}  // namespace
