// Uncovering cells with the left button, on small hand-made boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/canvas/canvas_probe.h"
#include "support/form_fixture.h"
#include "support/pixels.h"

namespace {

using CellOpening = FormTest;

// Relies on TCellPos having operator==, and searches linearly, which is cheap for at most 256
// cells.
bool Contains(const std::vector<TCellPos>& cells, TCellPos cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

TEST_F(CellOpening, ANumberedCellUncoversAloneInRed) {
    SetMines({{5, 5}});
    ReleaseOver({4, 4}, mbLeft);
    EXPECT_EQ(OpenedCells(), (std::vector<TCellPos>{{4, 4}}));
    EXPECT_TRUE(OutlineIs(Bitmap(), {4, 4}, clRed));
    // The "1".
    EXPECT_FALSE(BoundsOf(Bitmap(), CellInside({4, 4}), designed::NumberColour).isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// Of the nine cells opened, only (1, 1), (1, 2), (2, 1) and (2, 2) touch no mine. The other five
// are numbered and form the rim, where the spread must end.
TEST_F(CellOpening, ABlankCornerOpensItsRegionAndRimAndNoMine) {
    // A wall of mines along column 4 and row 4 shuts the corner in.
    SetMines({{4, 1}, {4, 2}, {4, 3}, {4, 4}, {1, 4}, {2, 4}, {3, 4}});
    ReleaseOver({1, 1}, mbLeft);
    // Listed column by column because the vectors are compared in order, not as sets.
    const std::vector<TCellPos> region{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2},
                                       {2, 3}, {3, 1}, {3, 2}, {3, 3}};
    EXPECT_EQ(OpenedCells(), region);
    for (const TCellPos cell : region) {
        EXPECT_TRUE(OutlineIs(Bitmap(), cell, clRed)) << cell.Col << ", " << cell.Row;
        EXPECT_FALSE(form->Board[cell].Flagged);
    }
    // A blank cell shows no digit, so its whole inside is silver, while the mine at (4, 4) keeps
    // the white of a covered cell.
    EXPECT_TRUE(InsideIs(Bitmap(), {1, 1}, clSilver));
    EXPECT_TRUE(InsideIs(Bitmap(), {4, 4}, clWhite));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CellOpening, ASecondOpeningOutlinesTheCellsAnEarlierOneUncoveredInRedWithTheRest) {
    // The same walled-in corner: (3, 3) on its rim is a 5, opened first.
    SetMines({{4, 1}, {4, 2}, {4, 3}, {4, 4}, {1, 4}, {2, 4}, {3, 4}});
    ReleaseOver({3, 3}, mbLeft);
    ASSERT_EQ(OpenedCells(), (std::vector<TCellPos>{{3, 3}}));
    // The pointer going on to the corner turns the 5's outline black before the area opens.
    const designed::Point corner = designed::CellMiddle(2, 2);
    const designed::Box five = designed::CellOutline(3, 3);
    form->img1MouseMove(form->img1, 0, corner.x, corner.y);
    // These two edges lie away from cell (2, 2), where the pointer now is. With them black
    // beforehand, the red found at the end can only come from the second opening.
    ASSERT_TRUE(AreaIs(Bitmap(), QRect(five.right(), five.y, 1, five.height), clBlack));
    ASSERT_TRUE(AreaIs(Bitmap(), QRect(five.x, five.bottom(), five.width, 1), clBlack));
    ReleaseOver({1, 1}, mbLeft);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_TRUE(OutlineIs(Bitmap(), {c, r}, clRed)) << "opened by the second click";
}

// The three flags are all the neighbours of the corner. If the opening passed through any of them
// it would run across the board, since the one mine is in the far corner; instead exactly four
// cells open.
TEST_F(CellOpening, AFlaggedBlankNeighbourIsPaintedOverButNotPassedThrough) {
    SetMines({{16, 16}});
    for (const TCellPos flag : {TCellPos{1, 2}, TCellPos{2, 1}, TCellPos{2, 2}})
        ReleaseOver(flag, mbRight);
    ASSERT_EQ(form->edt3->Text(), QStringLiteral("3"));
    ReleaseOver({1, 1}, mbLeft);
    EXPECT_EQ(OpenedCells(), (std::vector<TCellPos>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    for (const TCellPos flag : {TCellPos{1, 2}, TCellPos{2, 1}, TCellPos{2, 2}}) {
        EXPECT_TRUE(form->Board[flag].Flagged);
        EXPECT_TRUE(InsideIs(Bitmap(), flag, clSilver)) << "the flag is painted over";
    }
    // Painting over a flag neither clears Flagged nor lowers the found count.
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("3"));
}

TEST_F(CellOpening, ABoardWithoutMinesOpensWhollyFromTheBottomRightCorner) {
    SetMines({});
    ReleaseOver({16, 16}, mbLeft);
    // 16 x 16 cells, all blank, so one click must reach every one of them.
    EXPECT_EQ(OpenedCells().size(), 256u);
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r) {
            ASSERT_TRUE(InsideIs(Bitmap(), {c, r}, clSilver));
            ASSERT_TRUE(OutlineIs(Bitmap(), {c, r}, clRed));
        }
}

TEST_F(CellOpening, ABlankRegionFromTheMiddleStopsAtItsNumberedRim) {
    SetMines({{1, 1}, {16, 16}, {8, 1}});
    ReleaseOver({8, 8}, mbLeft);
    const std::vector<TCellPos> opened = OpenedCells();
    // 256 - 3 = 253: each numbered cell here touches a blank one, so none is left covered.
    EXPECT_EQ(opened.size(), 253u);  // all but the three mines
    EXPECT_FALSE(Contains(opened, {1, 1}));
    EXPECT_FALSE(Contains(opened, {8, 1}));
    EXPECT_FALSE(Contains(opened, {16, 16}));
}

TEST_F(CellOpening, EveryBlankAreaOfDealtBoardsOpensAsAPlainFloodFillDoes) {
    // Blank areas of every shape the game deals: along the edges, round mines, in the corners.
    for (std::int64_t moment = 1; moment <= 60; ++moment) {
        clockTicks = moment;
        form->btnStartClick(nullptr);
        for (const TCellPos cell : Mines(form->Board, false)) {
            if (form->Board[cell].Num != 0 || form->Board[cell].Opened) continue;
            const TOpenMap expected = OpenAfterUncovering(form->Board, cell);
            ReleaseOver(cell, mbLeft);
            ASSERT_TRUE(OpenAsIn(form->Board, expected))
                << "the deal of moment " << moment << ", opened at (" << cell.Col << ", "
                << cell.Row << ")";
        }
    }
}

TEST_F(CellOpening, AMineRevealsTheBoardAndSaysSoOnce) {
    SetMines({{3, 3}, {9, 4}, {12, 12}});
    ReleaseOver({12, 12}, mbRight);  // flagged before the loss: stays as it is
    ReleaseOver({3, 3}, mbLeft);
    EXPECT_EQ(messages, QStringList{QStringLiteral("被炸死囉!!")});
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r) {
            const bool unflaggedMine =
                form->Board(c, r).Num == MineValue && !form->Board(c, r).Flagged;
            ASSERT_EQ(form->Board(c, r).Opened, !unflaggedMine) << c << ", " << r;
        }
    for (const designed::Point ring : {designed::MineRingTop(3, 3), designed::MineRingTop(12, 12)})
        EXPECT_TRUE(PixelIs(Bitmap(), ring.x, ring.y, clMaroon));  // the ring, over a flag too

    // The unflagged mines still take clicks: a left one repeats the loss, a right one flags.
    ReleaseOver({9, 4}, mbLeft);
    EXPECT_EQ(messages.size(), 2);
    ReleaseOver({9, 4}, mbRight);
    EXPECT_TRUE(form->Board(9, 4).Flagged);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("2"));
    ReleaseOver({12, 12}, mbLeft);
    EXPECT_EQ(messages.size(), 2);
}

// The rules' bounds at all four sides: every cell of the board's edge, the corners included,
// counts the mine beside it and takes a click, as a number and as the start of a blank area.
TEST_F(CellOpening, EveryCellOfTheEdgeCountsItsMineAndUncovers) {
    using designed::Side;
    std::vector<TCellPos> edge;
    for (int i = 1; i <= Side; ++i) edge.insert(edge.end(), {{i, 1}, {i, Side}, {1, i}, {Side, i}});
    for (const TCellPos cell : edge) {
        const std::string where = testing::PrintToString(cell);
        // The mine diagonally inward, so the cell is a 1.
        const TCellPos mine{cell.Col == Side ? Side - 1 : cell.Col + 1,
                            cell.Row == Side ? Side - 1 : cell.Row + 1};
        form->btnStartClick(nullptr);  // every cell white again
        SetMines({mine});
        ASSERT_EQ(form->Board[cell].Num, 1) << where << " does not count the mine beside it";
        ReleaseOver(cell, mbLeft);
        ASSERT_TRUE(form->Board[cell].Opened) << "the click on " << where << " left it covered";
        const designed::Point fill = designed::CellFill(cell.Col, cell.Row);
        ASSERT_TRUE(PixelIs(Bitmap(), fill.x, fill.y, clSilver)) << where;
        SetMines({});
        ReleaseOver(cell, mbLeft);
        ASSERT_EQ(OpenedCells().size(), 256u) << "a blank area from " << where;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CellOpening, UncoveringEveryCellWithoutAMineSaysNothing) {
    SetMines({{1, 1}, {16, 16}});
    // The click on (1, 2) opens a lone 1 and the one on (1, 3) spreads over the rest, so later
    // clicks land on opened cells and must stay silent too.
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r)
            if (form->Board(c, r).Num != MineValue) ReleaseOver({c, r}, mbLeft);
    EXPECT_EQ(OpenedCells().size(), 254u);
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
