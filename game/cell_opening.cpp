// The player uncovering a cell: a number, a blank area opened by recursion, or a mine.
#include "app/Unit1.h"
#include "platform/runtime/message.h"

void TForm1::CalcStep(TCellPos Pos) {
    const int Num = Board[Pos].Num;
    if (Num == MineValue) {
        Lost = true;
        ShowWord();
        ShowMessage(QStringLiteral("被炸死囉!!"));
    } else if (Num == 0) {
        CalcNoBom(Pos);
    } else {
        DrawNum(Pos, Num);
    }
}

void TForm1::CalcNoBom(TCellPos Pos) {
    // The centre is marked only at its own visit, fifth in this order, so a call started from an
    // earlier neighbour may come back to it first: several calls on one cell can be active.
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            const TCellPos cell{Pos.Col + dc, Pos.Row + dr};
            if (!IsOnBoard(cell.Col, cell.Row)) continue;
            const TCell& target = Board[cell];
            if (target.Num != 0 || (dc == 0 && dr == 0) || target.Opened)
                DrawNum(cell, target.Num);  // uncovered cells are drawn again; flags painted over
            else
                CalcNoBom(cell);
        }
}
