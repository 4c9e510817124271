/*
 * Shows the game window, replaces its board with a chosen one, and judges boards by recounting
 * neighbours and flood-filling here. The map from OpenAfterUncovering has to be taken before the
 * game uncovers the cell, since it starts from what is open at that moment; OpenAsIn then compares
 * the board with it afterwards.
 */
#include "support/form_fixture.h"

#include <QTest>
#include <vector>

// Members are built in the order the header declares them, so the test's clock and the message
// sink are in place before the form is made, and the form is destroyed before either.
FormTest::FormTest() = default;

void FormTest::ShowForm() {
    form->show();
    // A failed ASSERT returns from this function alone; the calling test runs on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void FormTest::SetMines(std::initializer_list<TCellPos> mines) {
    form->ClearBoom();
    for (const TCellPos mine : mines) {
        form->Board[mine].Num = MineValue;
        form->CalcNear(mine.Col, mine.Row);
    }
}

std::vector<TCellPos> FormTest::OpenedCells() const {
    std::vector<TCellPos> cells;
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r)
            if (form->Board(c, r).Opened) cells.push_back({c, r});
    return cells;
}

testing::AssertionResult IsFreshDeal(const TBoard& board, int mines) {
    int found = 0;
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r) {
            const TCell& cell = board(c, r);
            if (cell.Opened || cell.Flagged)
                return testing::AssertionFailure() << "cell (" << c << ", " << r << ") is marked";
            if (cell.Num == MineValue) {
                ++found;
                // A mine's Num is the marker, not a count, so it is not compared with the
                // neighbours.
                continue;
            }
            // The board's bounds as designed, not the game's own check of them.
            const auto onBoard = [](int col, int row) {
                return col >= 1 && col <= designed::Side && row >= 1 && row <= designed::Side;
            };
            // The bounds are tested before the board is read: for the corner (1, 1) just (1, 2),
            // (2, 1) and (2, 2) are looked at.
            int around = 0;
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr)
                    if ((dc || dr) && onBoard(c + dc, r + dr) &&
                        board(c + dc, r + dr).Num == MineValue)
                        ++around;
            if (cell.Num != around)
                return testing::AssertionFailure()
                       << "cell (" << c << ", " << r << ") counts " << cell.Num
                       << ", its neighbours hold " << around;
        }
    if (found != mines) return testing::AssertionFailure() << found << " mines, expected " << mines;
    return testing::AssertionSuccess();
}

std::vector<TCellPos> Mines(const TBoard& board, bool mined) {
    std::vector<TCellPos> cells;
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r)
            if ((board(c, r).Num == MineValue) == mined) cells.push_back({c, r});
    return cells;
}

TOpenMap OpenAfterUncovering(const TBoard& board, TCellPos cell) {
    TOpenMap open{};
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r) open[c - 1][r - 1] = board(c, r).Opened;
    open[cell.Col - 1][cell.Row - 1] = true;
    // Blank cells whose neighbours are still to be opened. Each is marked open before it goes in,
    // so none goes in twice and the loop ends.
    std::vector<TCellPos> blanks;
    if (board[cell].Num == 0) blanks.push_back(cell);
    while (!blanks.empty()) {
        const TCellPos blank = blanks.back();
        blanks.pop_back();
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                const int c = blank.Col + dc, r = blank.Row + dr;
                if (!IsOnBoard(c, r) || open[c - 1][r - 1]) continue;
                open[c - 1][r - 1] = true;
                // A cell with a count is opened but not gone through. With a single mine at (16,
                // 16), uncovering (1, 1) opens 255 cells: the three around the mine count 1 and
                // stop the fill there.
                if (board(c, r).Num == 0) blanks.push_back({c, r});
            }
    }
    return open;
}

testing::AssertionResult OpenAsIn(const TBoard& board, const TOpenMap& expected) {
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r)
            if (board(c, r).Opened != expected[c - 1][r - 1])
                return testing::AssertionFailure()
                       << "cell (" << c << ", " << r << ") is "
                       << (board(c, r).Opened ? "open" : "covered") << ", expected "
                       << (expected[c - 1][r - 1] ? "open" : "covered");
    return testing::AssertionSuccess();
}
