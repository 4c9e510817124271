// The player flagging a cell, and the check that follows once the flags match the mines.
#include "app/Unit1.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/message.h"
#include "view/cell_geometry.h"

void TForm1::DrawFlag(TCellPos Pos) {
    Board[Pos].Opened = true;  // a flag can never be taken back
    Board[Pos].Flagged = true;
    edt3->SetText(IntToStr(StrToInt(edt3->Text()) + 1));

    // A pennant on the upper half of a staff, drawn over whatever the cell shows.
    TCanvas& canvas = img1->Canvas();
    canvas.Pen.Color = clBlue;
    const TPoint top = FlagStaffTop(Pos);
    canvas.MoveTo(top.X, top.Y);
    canvas.LineTo(top.X + FlagPennantWidth(), top.Y + FlagPennantHeight());
    canvas.LineTo(top.X, top.Y + FlagPennantHeight());
    canvas.MoveTo(top.X, top.Y);
    canvas.LineTo(top.X, top.Y + FlagStaffLength);

    // Compared as texts: the check runs once, on the flag whose count reads like the mine count.
    // A lost game was decided by its mine: its flags still count, but bring no verdict.
    if (edt3->Text() == edt2->Text() && !Lost) CalcWin();
}

void TForm1::CalcWin() {
    int n = 0;
    for (int Col = 1; Col <= BoardSize; ++Col)
        for (int Row = 1; Row <= BoardSize; ++Row)
            if (Board(Col, Row).Num == MineValue && Board(Col, Row).Flagged) ++n;
    const int remaining = StrToInt(edt2->Text()) - n;
    if (remaining == 0)
        ShowMessage(QStringLiteral("您成功了!!"));
    else
        ShowMessage(QStringLiteral("您只還差 ") + IntToStr(remaining));
}
