// The board's figures at their pixel positions, and the settings they carry from one to the next.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_probe.h"
#include "support/form_fixture.h"
#include "support/pixels.h"

namespace {

using namespace designed;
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
    EXPECT_EQ(image.size(), QSize(Img1.width, Img1.height));
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r) {
            ASSERT_TRUE(OutlineIs(image, {c, r}, clBlack));
            ASSERT_TRUE(InsideIs(image, {c, r}, clWhite));
        }
    // The outer border runs from (25, 25) to (345, 345); the formula's cell 0 stays empty.
    const int beyond = GridLastLine + 1;
    EXPECT_TRUE(AreaIs(image, QRect(0, 0, Img1.width, GridFirstLine), clWhite));
    EXPECT_TRUE(AreaIs(image, QRect(0, 0, GridFirstLine, Img1.height), clWhite));
    EXPECT_TRUE(AreaIs(image, QRect(beyond, 0, Img1.width - beyond, Img1.height), clWhite));
    EXPECT_TRUE(AreaIs(image, QRect(0, beyond, Img1.width, Img1.height - beyond), clWhite));
    EXPECT_TRUE(PixelIs(Bitmap(), GridLastLine, GridLastLine, clBlack));
    EXPECT_EQ(Canvas().Brush.Style, bsClear);
    EXPECT_TRUE(ColourIs(Canvas().Brush.Color, clWhite));
}

TEST_F(BoardDrawing, CellRectanglesLieOnTheGridFormula) {
    Canvas().Pen.Color = clRed;
    for (const TCellPos cell :
         {TCellPos{1, 1}, TCellPos{16, 16}, TCellPos{7, 3}, TCellPos{16, 1}}) {
        form->DrawOpen(cell);
        EXPECT_TRUE(OutlineIs(Bitmap(), cell, clRed));
        EXPECT_TRUE(InsideIs(Bitmap(), cell, clSilver));
        // Just outside: the neighbours' insides or the margin, untouched.
        const Box box = CellOutline(cell.Col, cell.Row);
        const Point middle = CellMiddle(cell.Col, cell.Row);
        EXPECT_FALSE(PixelIs(Bitmap(), box.x - 1, middle.y, clSilver));
        EXPECT_FALSE(PixelIs(Bitmap(), box.right() + 1, middle.y, clSilver));
        EXPECT_FALSE(PixelIs(Bitmap(), middle.x, box.bottom() + 1, clSilver));
    }
    // Cell (16, 16) ends at (346, 346) exclusive.
    EXPECT_TRUE(PixelIs(Bitmap(), GridLastLine, GridLastLine, clRed));
    EXPECT_TRUE(PixelIs(Bitmap(), GridLastLine + 1, GridLastLine + 1, clWhite));
}

TEST_F(BoardDrawing, DrawOpenLeavesTheBrushClearAndWhite) {
    form->DrawOpen({4, 4});
    EXPECT_EQ(Canvas().Brush.Style, bsClear);
    EXPECT_TRUE(ColourIs(Canvas().Brush.Color, clWhite));
}

TEST_F(BoardDrawing, DrawNumWritesTheNumberAtItsOriginInRed) {
    const TCellPos cell{6, 9};
    form->DrawNum(cell, 3);
    EXPECT_TRUE(form->Board[cell].Opened);
    EXPECT_TRUE(ColourIs(Canvas().Font.Color, NumberColour));
    EXPECT_EQ(Canvas().Font.Size, 10);

    // The same digit on a silver canvas at (0, 0), moved to (20c + 13, 20r + 8), must match
    // the cell's inside pixel for pixel.
    TCanvas reference(QSize(20, 20));
    WriteNumberOnSilver(reference, QPoint(0, 0), QStringLiteral("3"));
    const Point origin = NumberOrigin(cell.Col, cell.Row);
    const Box inside = CellInside(cell.Col, cell.Row);
    int ink = 0;
    for (int y = inside.y; y <= inside.bottom(); ++y)
        for (int x = inside.x; x <= inside.right(); ++x) {
            const int rx = x - origin.x, ry = y - origin.y;
            const QRgb expected = rx >= 0 && ry >= 0 && rx < 20 && ry < 20
                                      ? TCanvasProbe(reference).Pixel(rx, ry)
                                      : clSilver;
            ASSERT_TRUE(PixelIs(Bitmap(), x, y, expected)) << "at " << x << ", " << y;
            ink += expected == NumberColour;
        }
    EXPECT_GT(ink, 5);
}

TEST_F(BoardDrawing, EveryNumberSitsWhereTheToolkitWritesTextAtTheDesignedOrigin) {
    for (int number = 1; number <= 8; ++number) {
        const TCellPos cell{2 * number, Side + 1 - number};
        form->DrawNum(cell, number);
        const QImage reference = ToolkitText(
            Bitmap().size(), ToQPoint(NumberOrigin(cell.Col, cell.Row)), QString::number(number));
        const Box inside = CellInside(cell.Col, cell.Row);
        int ink = 0;
        for (int y = inside.y; y <= inside.bottom(); ++y)
            for (int x = inside.x; x <= inside.right(); ++x) {
                const bool written = qAlpha(reference.pixel(x, y)) != 0;
                ASSERT_TRUE(PixelIs(Bitmap(), x, y, written ? NumberColour : clSilver))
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
    EXPECT_TRUE(ColourIs(Canvas().Pen.Color, clMaroon));
    const Box ring = MineRingBox(cell.Col, cell.Row);
    const Point top = MineRingTop(cell.Col, cell.Row), middle = CellMiddle(cell.Col, cell.Row);
    EXPECT_EQ(BoundsOf(Bitmap(), CellOutlineBox(cell), clMaroon), ToQRect(ring));
    EXPECT_TRUE(PixelIs(Bitmap(), top.x, top.y, clMaroon));
    EXPECT_TRUE(PixelIs(Bitmap(), ring.right(), middle.y, clMaroon));
    // A clear brush: a ring, not a disc.
    EXPECT_TRUE(PixelIs(Bitmap(), middle.x, middle.y, clSilver));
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
    EXPECT_TRUE(ColourIs(Canvas().Pen.Color, clBlack));
}

TEST_F(BoardDrawing, ANewGameWipesTheGridWhite) {
    Canvas().Pen.Color = clRed;
    form->DrawNum({3, 3}, 5);
    form->DrawBom({9, 9});
    form->btnStartClick(nullptr);
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r) {
            ASSERT_TRUE(OutlineIs(Bitmap(), {c, r}, clBlack));
            ASSERT_TRUE(InsideIs(Bitmap(), {c, r}, clWhite));
        }
    EXPECT_EQ(Canvas().Brush.Style, bsClear);
    EXPECT_TRUE(ColourIs(Canvas().Pen.Color, clBlack));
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
    const auto leftEdge = [](int r) {
        return QRect(GridFirstLine, CellInside(1, r).y, 1, CellInside(1, r).height);
    };
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(AreaIs(image, leftEdge(r), clBlack)) << r;
    for (int r = 6; r <= Side; ++r) EXPECT_TRUE(AreaIs(image, leftEdge(r), clMaroon)) << r;
    EXPECT_TRUE(OutlineIs(image, {16, 16}, clMaroon));
    // Mines get a ring and stay covered; every other cell is uncovered and silver.
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r) {
            const bool mine = form->Board(c, r).Num == MineValue;
            ASSERT_EQ(form->Board(c, r).Opened, !mine) << c << ", " << r;
        }
    EXPECT_TRUE(PixelIs(Bitmap(), MineRingTop(1, 5).x, MineRingTop(1, 5).y, clMaroon));
    EXPECT_TRUE(PixelIs(Bitmap(), CellMiddle(1, 5).x, CellMiddle(1, 5).y, clWhite));
    EXPECT_TRUE(PixelIs(Bitmap(), CellMiddle(1, 1).x, CellMiddle(1, 1).y, clSilver));
}

TEST_F(BoardDrawing, AfterAPlayedGameTheRevealOutlinesEveryCellFromTheFirstMineOnInMaroon) {
    // The first mine in the reveal's order, column by column, is (2, 3). A flag and a blank area
    // are played first: most of the board uncovered and outlined in red.
    SetMines({{2, 3}, {9, 9}, {10, 9}});
    ReleaseOver({5, 14}, mbRight);
    ReleaseOver({16, 16}, mbLeft);
    ASSERT_GT(OpenedCells().size(), 200u);
    ReleaseOver({2, 3}, mbLeft);
    ASSERT_EQ(messages, QStringList{QStringLiteral("被炸死囉!!")});
    // The first mine's ring comes before its neighbours further on, and no outline of its own:
    // its left and top sides keep the black of the cells before it.
    const Box mine = CellOutline(2, 3);
    EXPECT_TRUE(AreaIs(Bitmap(), QRect(mine.x, mine.y + 1, 1, Pitch - 1), clBlack))
        << "the first mine's left side";
    EXPECT_TRUE(AreaIs(Bitmap(), QRect(mine.x + 1, mine.y, Pitch - 1, 1), clBlack))
        << "the first mine's top side";
    // Every cell after it without a mine, uncovered before the loss or not, is outlined anew.
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r) {
            const bool afterTheFirstMine = c > 2 || (c == 2 && r > 3);
            if (!afterTheFirstMine || form->Board(c, r).Num == MineValue) continue;
            ASSERT_TRUE(OutlineIs(Bitmap(), {c, r}, clMaroon)) << "after the loss";
        }
}

TEST_F(BoardDrawing, ShowWordVisitsColumnByColumn) {
    // One mine at the top of column 5: every cell of columns 1 to 4 comes before it, so column 1's
    // left edge, drawn by column 1 alone, stays black all the way down.
    SetMines({{5, 1}});
    form->ShowWord();
    for (int r = 1; r <= Side; ++r)
        EXPECT_TRUE(AreaIs(Bitmap(),
                           QRect(GridFirstLine, CellInside(1, r).y, 1, CellInside(1, r).height),
                           clBlack))
            << "row " << r;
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
    EXPECT_FALSE(BoundsOf(Bitmap(), CellInside({7, 7}), NumberColour).isEmpty());
    EXPECT_TRUE(BoundsOf(Bitmap(), CellInside({7, 7}), clBlue).isEmpty());
    EXPECT_TRUE(InsideIs(Bitmap(), {2, 2}, clSilver));
    for (const TCellPos flag : {TCellPos{7, 7}, TCellPos{2, 2}, TCellPos{8, 8}}) {
        EXPECT_TRUE(form->Board[flag].Flagged);
        EXPECT_TRUE(form->Board[flag].Opened);
    }
    // The flagged mine keeps its flag under the ring.
    EXPECT_TRUE(PixelIs(Bitmap(), MineRingTop(8, 8).x, MineRingTop(8, 8).y, clMaroon));
    EXPECT_TRUE(PixelIs(Bitmap(), FlagOf(8, 8).staffTop.x, CellMiddle(8, 8).y, clBlue));
}

}  // namespace
