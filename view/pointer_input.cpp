// The mouse on the board: pointer positions to cells, the red hover outline, and the clicks.
#include <cmath>

#include "app/Unit1.h"

void TForm1::img1MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
    calc(X, Y);
}

void TForm1::img1MouseUp(TObject* /*Sender*/, TMouseButton Button, TShiftState /*Shift*/, int X,
                         int Y) {
    const TCellPos Pos = calc(X, Y);  // the outline moves to the cell first
    if (Pos.Col == OffBoard || Pos.Row == OffBoard) return;
    if (Board[Pos].Opened) return;  // uncovered or flagged
    if (Button == mbRight)
        DrawFlag(Pos);
    else if (Button == mbLeft)
        CalcStep(Pos);
}

int TForm1::unCarry(double Value) {
    double whole = 0;
    const double fraction = std::modf(Value, &whole);
    return static_cast<int>(whole) + (fraction != 0 ? 1 : 0);
}

TCellPos TForm1::calc(int X, int Y) {
    // A cell owns the pixels after its left border line up to and including its right one.
    const auto toCell = [](int v, int margin) {
        if (margin + CellSize < v && v < (BoardSize + EdgeWidth) * CellSize + margin)
            return unCarry(static_cast<double>(v - margin - CellSize) / CellSize);
        return OffBoard;
    };
    const int Col = toCell(X, LeftMargin);
    const int Row = toCell(Y, TopMargin);
    if (Col == OffBoard || Row == OffBoard) return {OffBoard, OffBoard};

    TCanvas& canvas = img1->Canvas();
    const TCellPos Pos{Col, Row};
    if (LastPos != Pos) {
        if (LastPos == TCellPos{0, 0}) LastPos = {1, 1};  // before the first hover
        canvas.Pen.Color = clBlack;
        box(LastPos);
    }
    canvas.Pen.Color = clRed;
    box(Pos);
    LastPos = Pos;
    return Pos;
}
