#include "support/form_fixture.h"

#include <QTest>

FormTest::FormTest() = default;

void FormTest::ShowForm() {
    form->show();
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
                continue;
            }
            // The board's bounds as designed, not the game's own check of them.
            const auto onBoard = [](int col, int row) {
                return col >= 1 && col <= designed::Side && row >= 1 && row <= designed::Side;
            };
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
