// Pointer positions to cells, the hover outline, and what each released button does.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <set>
#include <utility>
#include <vector>

#include "support/form_fixture.h"
#include "support/pixels.h"

namespace {

using namespace designed;
using PointerInput = FormTest;

// Image coordinates of the middle of a cell, and of the middle of cell (5, 5) on either axis.
QPoint Over(int col, int row) {
    return ToQPoint(CellMiddle(col, row));
}
// One value serves as x and as y, because cell (5, 5) lies on the grid's diagonal.
constexpr int Five = CellMiddle(5, 5).x;

struct AxisCase {
    int pixel;
    int cell;  // OffBoard where the pixel is not over a cell
    // GoogleTest finds this by the argument's type and prints a failing case in words instead of
    // raw bytes.
    friend void PrintTo(const AxisCase& c, std::ostream* os) {
        *os << "pixel " << c.pixel << " on ";
        if (c.cell == OffBoard)
            *os << "no cell";
        else
            *os << "cell " << c.cell;
    }
};

class PointerAxis : public FormTest, public testing::WithParamInterface<AxisCase> {};

// The pixel is tried once as x and once as y, with the other coordinate held in cell 5, so the
// pixel alone decides the result. A pixel in cell 2 must give (2, 5) and then (5, 2).
TEST_P(PointerAxis, MapsBothCoordinatesAlike) {
    const AxisCase& c = GetParam();
    // Taken ahead of both calls, so that one comparison covers a miss on either axis.
    const QImage before = BitmapCopy();
    const TCellPos byColumn = form->calc(c.pixel, Five);
    const TCellPos byRow = form->calc(Five, c.pixel);
    if (c.cell == OffBoard) {
        EXPECT_EQ(byColumn, (TCellPos{OffBoard, OffBoard}));
        EXPECT_EQ(byRow, (TCellPos{OffBoard, OffBoard}));
        EXPECT_EQ(Bitmap(), before);  // nothing drawn
        // Cells count from 1, so (0, 0) is no cell: a miss must leave LastPos alone and not store
        // OffBoard in it.
        EXPECT_EQ(form->LastPos, (TCellPos{0, 0}));
    } else {
        EXPECT_EQ(byColumn, (TCellPos{c.cell, 5}));
        EXPECT_EQ(byRow, (TCellPos{5, c.cell}));
    }
}

// The line that ends a cell belongs to it, as OutlineRight(1) does to cell 1, and the next cell
// begins one pixel after its own left line. The grid's outer lines are the exception: both are off
// the board, so the last cell ends at GridLastLine - 1.
INSTANTIATE_TEST_SUITE_P(
    Pixels, PointerAxis,
    testing::Values(AxisCase{GridFirstLine, OffBoard}, AxisCase{GridLastLine, OffBoard},
                    AxisCase{OutlineLeft(1) + 1, 1}, AxisCase{OutlineRight(1), 1},
                    AxisCase{OutlineLeft(2) + 1, 2}, AxisCase{OutlineRight(2), 2},
                    AxisCase{OutlineLeft(Side) + 1, Side}, AxisCase{GridLastLine - 1, Side},
                    AxisCase{0, OffBoard}, AxisCase{-7, OffBoard}, AxisCase{5000, OffBoard}),
    [](const testing::TestParamInfo<AxisCase>& info) {
        // Test names may hold only letters, digits and underscores, so -7 becomes "minus7". The
        // names must also differ, so no pixel may be listed twice.
        return (info.param.pixel < 0 ? "minus" + std::to_string(-info.param.pixel)
                                     : std::to_string(info.param.pixel));
    });

// Whole values stay as they are and any fraction goes up. 15.0 giving 15 rules out cutting off and
// adding one, and 1.05 giving 2 rules out rounding to the nearest.
TEST(UnCarry, RoundsAPositiveFractionUp) {
    const struct {
        double value;
        int result;
    } cases[] = {{0.05, 1}, {1.0, 1}, {1.05, 2}, {2.5, 3}, {15.0, 15}, {15.95, 16}};
    for (const auto& c : cases) EXPECT_EQ(TForm1::unCarry(c.value), c.result) << c.value;
}

TEST_F(PointerInput, TheFirstHoverRedrawsCellOneOneBlack) {
    // Cell (1, 1) is painted red first, since on a fresh grid its black redraw could not be seen.
    Canvas().Pen.Color = clRed;
    form->box({1, 1});
    form->img1MouseMove(form->img1, 0, Five, Five);
    EXPECT_TRUE(OutlineIs(Bitmap(), {1, 1}, clBlack));
    EXPECT_TRUE(OutlineIs(Bitmap(), {5, 5}, clRed));
    EXPECT_EQ(form->LastPos, (TCellPos{5, 5}));
    // The move drew in black as well, yet the pen has to be left red.
    EXPECT_TRUE(ColourIs(Canvas().Pen.Color, clRed));
}

TEST_F(PointerInput, TheOutlineFollowsThePointerCellByCell) {
    const Box inside = CellInside(5, 5), outline = CellOutline(5, 5);
    form->img1MouseMove(form->img1, 0, Five, Five);                 // (5, 5)
    // The inside's bottom left corner is a different pixel of the same cell, so this move must not
    // turn the outline black.
    form->img1MouseMove(form->img1, 0, inside.x, inside.bottom());  // still (5, 5)
    EXPECT_TRUE(OutlineIs(Bitmap(), {5, 5}, clRed));
    form->img1MouseMove(form->img1, 0, CellMiddle(6, 5).x, Five);  // into (6, 5)
    EXPECT_TRUE(OutlineIs(Bitmap(), {6, 5}, clRed));
    // (5, 5) is black again except the border it shares with (6, 5), drawn after it.
    const int shared = outline.width - Edge;
    // The top and bottom rows stop Edge pixels short of the right border, which now shows the red
    // of (6, 5). The left column has no such overlap and is checked at full height.
    EXPECT_TRUE(AreaIs(Bitmap(), QRect(outline.x, outline.y, shared, 1), clBlack));
    EXPECT_TRUE(AreaIs(Bitmap(), QRect(outline.x, outline.bottom(), shared, 1), clBlack));
    EXPECT_TRUE(AreaIs(Bitmap(), QRect(outline.x, outline.y, 1, outline.height), clBlack));
}

TEST_F(PointerInput, LeavingTheGridKeepsTheLastRedOutline) {
    form->img1MouseMove(form->img1, 0, Five, Five);
    const QImage before = BitmapCopy();
    // One move leaves past the right side and the other above the top with a negative y, so each
    // axis is left once.
    form->img1MouseMove(form->img1, 0, GridLastLine + 15, Five);
    form->img1MouseMove(form->img1, 0, Five, -40);
    EXPECT_EQ(Bitmap(), before);
    form->img1MouseMove(form->img1, 0, Five, Five);  // back onto the same cell: nothing turns black
    EXPECT_EQ(Bitmap(), before);
    EXPECT_EQ(form->LastPos, (TCellPos{5, 5}));
}

// Where the pointer goes, and which cells end up outlined red all round: only the last cell the
// pointer was over, however it got there.
struct HoverPath {
    // Also used as the test's name, so it must be unique and free of spaces and punctuation.
    const char* name;
    std::vector<QPoint> moves;  // image coordinates
    std::set<std::pair<int, int>> red;
    friend void PrintTo(const HoverPath& path, std::ostream* os) { *os << path.name; }
};

class HoverPaths : public FormTest, public testing::WithParamInterface<HoverPath> {
protected:
    // The cells whose whole outline is red.
    std::set<std::pair<int, int>> RedCells() {
        // A cell counts only when its outline is red all round. With (7, 5) red, (6, 5) has a red
        // right border but stays out of the set.
        std::set<std::pair<int, int>> red;
        for (int c = 1; c <= Side; ++c)
            for (int r = 1; r <= Side; ++r)
                if (OutlineIs(Bitmap(), {c, r}, clRed)) red.insert({c, r});
        return red;
    }
};

TEST_P(HoverPaths, LeaveOnlyTheLastCellRed) {
    for (const QPoint move : GetParam().moves)
        form->img1MouseMove(form->img1, 0, move.x(), move.y());
    EXPECT_EQ(RedCells(), GetParam().red);
}

const QPoint OffTheGrid{GridLastLine + 15, Five};

// Neighbouring cells share a border or a corner, so these paths also check the drawing order:
// black drawn after red would break the new outline and leave the set empty.
INSTANTIATE_TEST_SUITE_P(
    Moves, HoverPaths,
    testing::Values(
        HoverPath{"AlongARow", {Over(5, 5), Over(6, 5), Over(7, 5)}, {{7, 5}}},
        HoverPath{"DownAColumn", {Over(5, 5), Over(5, 6), Over(5, 7)}, {{5, 7}}},
        HoverPath{"UpAColumn", {Over(9, 9), Over(9, 8)}, {{9, 8}}},
        HoverPath{"Diagonally", {Over(5, 5), Over(6, 6), Over(4, 7)}, {{4, 7}}},
        HoverPath{"WithinACell",
                  {Over(5, 5),
                   {CellInside(5, 5).x, CellInside(5, 5).bottom()},
                   {CellInside(5, 5).right(), CellInside(5, 5).y}},
                  {{5, 5}}},
        HoverPath{"OffTheGridAndOntoAnotherCell", {Over(5, 5), OffTheGrid, Over(8, 8)}, {{8, 8}}},
        HoverPath{"OffTheGridAndBack", {Over(5, 5), OffTheGrid, Over(5, 5)}, {{5, 5}}},
        HoverPath{"OffTheGridOnly", {OffTheGrid, {0, 0}, {GridLastLine, GridLastLine}}, {}},
        HoverPath{"ToTheFarCorner", {Over(1, 1), Over(16, 16)}, {{16, 16}}}),
    [](const testing::TestParamInfo<HoverPath>& info) { return info.param.name; });

// LastPos outlives the game it was set in, which the next test builds on.
TEST_F(PointerInput, ANewGameKeepsTheLastHoverCell) {
    form->img1MouseMove(form->img1, 0, Five, Five);
    form->btnStartClick(nullptr);
    EXPECT_EQ(form->LastPos, (TCellPos{5, 5}));
}

TEST_F(PointerInput, ACellOpenedWhereThePointerWasBeforeANewGameIsOutlinedRed) {
    // The window handle exists only once the form has a native window, so the form is shown first.
    ShowForm();
    QWindow* window = form->windowHandle();
    const QPoint cell = OnCell({5, 5});
    const QPoint start =
        form->btnStart->mapTo(form.get(), QPoint(BtnStart.width / 2, BtnStart.height / 2));
    QTest::mouseMove(window, cell);
    ASSERT_TRUE(OutlineIs(Bitmap(), {5, 5}, clRed));
    QTest::mouseMove(window, start);
    QTest::mouseClick(window, Qt::LeftButton, {}, start);
    // The outline was red a moment ago, so black here proves that the click reached the button.
    ASSERT_TRUE(OutlineIs(Bitmap(), {5, 5}, clBlack)) << "開始 did not draw a new grid";
    // Placed after the new game, which deals mines of its own.
    SetMines({{6, 6}});  // the cell is a 1
    // Back onto the same cell, and a click: it opens outlined in red, as every opening is.
    QTest::mouseMove(window, cell);
    QTest::mouseClick(window, Qt::LeftButton, {}, cell);
    ASSERT_EQ(OpenedCells(), (std::vector<TCellPos>{{5, 5}}));
    EXPECT_TRUE(OutlineIs(Bitmap(), {5, 5}, clRed));
}

TEST_F(PointerInput, TheMiddleButtonOnlyMovesTheOutline) {
    SetMines({{8, 8}});
    ReleaseOver({2, 2}, mbMiddle);
    // This cell holds the mine, so an opening by mistake would also show up as a message.
    ReleaseOver({8, 8}, mbMiddle);
    EXPECT_TRUE(OpenedCells().empty());
    EXPECT_TRUE(OutlineIs(Bitmap(), {8, 8}, clRed));
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("0"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PointerInput, AReleaseOffTheGridDoesNothing) {
    SetMines({{8, 8}});
    // Puts a red outline on the board, so that a release that wrongly moved or erased it would
    // change the bitmap.
    form->img1MouseMove(form->img1, 0, Five, Five);
    const QImage before = BitmapCopy();
    for (const TMouseButton button : {mbLeft, mbRight, mbMiddle}) {
        // The three releases miss by x alone, by y alone and by both.
        form->img1MouseUp(form->img1, button, 0, GridFirstLine, Five);
        form->img1MouseUp(form->img1, button, 0, Five, GridLastLine);
        form->img1MouseUp(form->img1, button, 0, -300, 900);
    }
    EXPECT_EQ(Bitmap(), before);
    EXPECT_TRUE(OpenedCells().empty());
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("0"));
}

TEST_F(PointerInput, UncoveredAndFlaggedCellsIgnoreBothButtons) {
    SetMines({{8, 8}});
    ReleaseOver({7, 7}, mbLeft);    // a number
    // There is no mine here, yet the count checked below is 1: a wrong flag counts too.
    ReleaseOver({3, 12}, mbRight);  // a flag
    // Moves the outline to a third cell without opening or flagging anything.
    ReleaseOver({1, 16}, mbMiddle);
    const TBoard board = form->Board;
    // Only the inside is compared, because the releases below recolour the outline.
    const QImage number = Bitmap().copy(CellInside({7, 7}));
    const QImage flag = Bitmap().copy(CellInside({3, 12}));
    for (const TMouseButton button : {mbLeft, mbRight}) {
        ReleaseOver({7, 7}, button);
        ReleaseOver({3, 12}, button);
    }
    // Taking the flag off would give 0, and flagging the open cell would give 2.
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("1"));
    EXPECT_EQ(Bitmap().copy(CellInside({7, 7})), number);
    EXPECT_EQ(Bitmap().copy(CellInside({3, 12})), flag);
    EXPECT_TRUE(OutlineIs(Bitmap(), {3, 12}, clRed));  // only the outline moved
    // The whole board is compared, so a release that changed some other cell is caught too.
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r) {
            ASSERT_EQ(form->Board(c, r).Opened, board(c, r).Opened);
            ASSERT_EQ(form->Board(c, r).Flagged, board(c, r).Flagged);
        }
}

}  // namespace
