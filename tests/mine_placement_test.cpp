// Emptying the board and dealing mines.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "support/form_fixture.h"

namespace {

using MinePlacement = FormTest;

// Each start is given its own moment through clockTicks, so a failing deal can be repeated from
// the number printed.
TEST_F(MinePlacement, EverySeededDealHoldsTheInvariant) {
    for (std::int64_t moment = 1; moment <= 300; ++moment) {
        clockTicks = moment;
        form->btnStartClick(nullptr);
        ASSERT_TRUE(IsFreshDeal(form->Board, 51)) << "dealt at " << moment;
    }
}

TEST_F(MinePlacement, EveryGameDealsFromTheMomentItStartsAlone) {
    const auto dealtAt = [&](std::int64_t moment) {
        clockTicks = moment;
        form->btnStartClick(nullptr);
        return Mines(form->Board);
    };
    const auto first = dealtAt(7);
    const auto second = dealtAt(8);
    EXPECT_TRUE(second != first) << "games begun at two moments dealt the same board";
    // Whatever games came before, a game begun at the same moment deals the same board.
    EXPECT_TRUE(dealtAt(7) == first) << "a deal follows from the games before it";
}

TEST_F(MinePlacement, DealsSpreadTheirMinesEvenlyOverColumnsAndRows) {
    // 400 deals, 20,400 mines: 1,275 to a column or a row, give or take 40 or so by chance alone.
    constexpr int deals = 400;
    // Cells count from 1 and the arrays from 0, hence the subtraction below.
    std::array<int, designed::Side> columns{}, rows{};
    for (std::int64_t moment = 1; moment <= deals; ++moment) {
        clockTicks = moment;
        form->btnStartClick(nullptr);
        for (const TCellPos mine : Mines(form->Board)) {
            ++columns[mine.Col - 1];
            ++rows[mine.Row - 1];
        }
    }
    // 400 * 51 / 16 is 1275, and a fifth of it is 255, so counts from 1020 to 1530 pass. That is
    // far wider than chance needs, yet it catches a column or row that is favoured or left out.
    const int mean = deals * 51 / designed::Side;
    for (int i = 0; i < designed::Side; ++i) {
        EXPECT_NEAR(columns[i], mean, mean / 5) << "mines in column " << i + 1;
        EXPECT_NEAR(rows[i], mean, mean / 5) << "mines in row " << i + 1;
    }
}

// No button is clicked and no count is set: the board checked is the one the form made for itself,
// with 51 mines.
TEST_F(MinePlacement, TheFirstBoardIsDealtDuringCreation) {
    EXPECT_TRUE(IsFreshDeal(form->Board, 51));
}

TEST_F(MinePlacement, ColumnComesFirstAndARepeatedDrawDoesNotCount) {
    form->edt2->SetText(QStringLiteral("3"));
    // Creation has already dealt a board, so it must be emptied or its mines would mix with the
    // scripted ones.
    form->ClearBoom();
    {
        // (col - 1, row - 1) pairs: (1, 2), (2, 2), (1, 2) again, (16, 16).
        ScopedRandomSource script(std::vector<int>{0, 1, 1, 1, 0, 1, 15, 15});
        // Three mines take four pairs, eight draws in all, since the third pair hits the mine
        // already at (1, 2). Were the row drawn first, the first mine would land on (2, 1), which
        // must hold a number.
        form->GrawBom();
    }
    const TBoard& b = form->Board;
    EXPECT_EQ(b(1, 2).Num, MineValue);
    EXPECT_EQ(b(2, 2).Num, MineValue);  // placed beside a mine, still a mine and not 10
    EXPECT_EQ(b(16, 16).Num, MineValue);
    // This cell touches the mines at (1, 2) and (2, 2), hence 2; (3, 2) touches only the second,
    // hence 1.
    EXPECT_EQ(b(2, 1).Num, 2);
    EXPECT_EQ(b(1, 1).Num, 2);
    EXPECT_EQ(b(3, 2).Num, 1);
    EXPECT_EQ(b(1, 3).Num, 2);
    EXPECT_EQ(b(15, 15).Num, 1);
    EXPECT_TRUE(IsFreshDeal(b, 3));
}

TEST_F(MinePlacement, ACountOfZeroPlacesNothingAndDrawsNothing) {
    form->edt2->SetText(QStringLiteral("0"));
    form->ClearBoom();
    ScopedRandomSource noDraws(std::vector<int>{});  // any draw would throw
    form->GrawBom();
    EXPECT_TRUE(IsFreshDeal(form->Board, 0));
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r) ASSERT_EQ(form->Board(c, r).Num, 0);
}

TEST_F(MinePlacement, TheCountIsReadBeforeEveryAttempt) {
    form->ClearBoom();
    int draws = 0;
    ScopedRandomSource lowering([&](int n) {
        // After the second mine's row is drawn the box says 2: the deal must stop there.
        if (++draws == 4) form->edt2->SetText(QStringLiteral("2"));
        // With n at 16, the draws are 7, 14, 5 and 12, which place mines at (8, 15) and (6, 13).
        // The two differ, so no attempt is lost to a repeat and the fourth draw completes the
        // second mine.
        return (draws * 7) % n;
    });
    form->GrawBom();
    EXPECT_EQ(draws, 4);
    EXPECT_TRUE(IsFreshDeal(form->Board, 2));
}

TEST_F(MinePlacement, ACountAboveTheCellsFillsTheBoardAndStops) {
    // More than the 256 cells can hold, so the count is never reached: the deal has to end because
    // no free cell is left.
    form->edt2->SetText(QStringLiteral("300"));
    form->ClearBoom();
    form->GrawBom();
    EXPECT_TRUE(IsFreshDeal(form->Board, designed::CellCount));
}

TEST_F(MinePlacement, ClearBoomEmptiesAPlayedBoard) {
    // Every field is set away from its empty value, so a clear that skipped one of them, or one
    // cell, would fail below.
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r) form->Board(c, r) = TCell{MineValue, true, true};
    form->ClearBoom();
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r) {
            const TCell& cell = form->Board(c, r);
            ASSERT_TRUE(cell.Num == 0 && !cell.Opened && !cell.Flagged) << c << ", " << r;
        }
}

}  // namespace
