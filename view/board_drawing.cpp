// The board's figures. Each routine draws with whatever pen, brush and font the previous one left,
// so the order of the calls decides the colours. The flag's pennant is drawn where the flag is
// placed, in DrawFlag (game/flags.cpp), from FlagStaffTop and its kin in view/cell_geometry.h.
#include "app/Unit1.h"
#include "platform/runtime/conversions.h"
#include "view/cell_geometry.h"

void TForm1::box(TCellPos Pos) {
    const TBox b = CellBox(Pos);
    img1->Canvas().Rectangle(b.X1, b.Y1, b.X2, b.Y2);
}

void TForm1::PrintWord() {
    img1->Canvas().Pen.Color = clBlack;
    for (int Col = 1; Col <= BoardSize; ++Col)
        for (int Row = 1; Row <= BoardSize; ++Row) box({Col, Row});
}

void TForm1::DrawOpen(TCellPos Pos) {
    TCanvas& canvas = img1->Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clSilver;
    box(Pos);
    canvas.Brush.Style = bsClear;  // which also turns the brush white again
}

void TForm1::DrawNum(TCellPos Pos, int Number) {
    Board[Pos].Opened = true;
    DrawOpen(Pos);
    if (Number == 0) return;
    TCanvas& canvas = img1->Canvas();
    canvas.Font.Color = clRed;
    canvas.Font.Size = 10;
    const TPoint at = NumberOrigin(Pos);
    canvas.TextOut(at.X, at.Y, IntToStr(Number));
}

void TForm1::DrawBom(TCellPos Pos) {
    TCanvas& canvas = img1->Canvas();
    canvas.Pen.Color = clMaroon;
    const TBox b = MineBox(Pos);
    canvas.Ellipse(b.X1, b.Y1, b.X2, b.Y2);
}

void TForm1::ShowWord() {
    PrintWord();
    for (int Col = 1; Col <= BoardSize; ++Col)
        for (int Row = 1; Row <= BoardSize; ++Row) {
            if (Board(Col, Row).Num == MineValue)
                DrawBom({Col, Row});
            else
                DrawNum({Col, Row}, Board(Col, Row).Num);
        }
}
