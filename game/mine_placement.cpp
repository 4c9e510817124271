// Emptying the board and dealing the mines of a new game.
#include "app/Unit1.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/random.h"

void TForm1::ClearBoom() {
    for (int Col = 1; Col <= BoardSize; ++Col)
        for (int Row = 1; Row <= BoardSize; ++Row) Board(Col, Row) = TCell{};
}

void TForm1::GrawBom() {
    Randomize();
    int i = 1;
    for (;;) {
        // The count is read afresh before every attempt: the box's text is its only store.
        const int N = StrToInt(edt2->Text());
        if (N < i) return;
        // Once every cell holds a mine no draw can succeed; stop rather than spin for ever.
        if (i > BoardSize * BoardSize) return;
        const int Col = Random(BoardSize) + 1;
        const int Row = Random(BoardSize) + 1;
        if (Board(Col, Row).Num == MineValue) continue;  // a repeated draw does not count
        Board(Col, Row).Num = MineValue;
        CalcNear(Col, Row);
        ++i;
    }
}

void TForm1::CalcNear(int Col, int Row) {
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            const int c = Col + dc, r = Row + dr;
            if (!IsOnBoard(c, r) || (dc == 0 && dr == 0)) continue;
            if (Board(c, r).Num == MineValue) continue;
            ++Board(c, r).Num;
        }
}
