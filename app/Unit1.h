#pragma once

#include "game/board.h"
#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/controls/form.h"
#include "platform/controls/image.h"
#include "platform/controls/label.h"
#include "platform/controls/mouse.h"
#include "platform/controls/panel.h"

// The game's one window. It owns the controls, the board and the last hover cell, and every game
// routine is one of its methods: the rules in game/, the drawing and the pointer in view/.
class TForm1 : public TForm {
public:
    TForm1();

    TPanel* pnl1 = nullptr;
    TPanel* pnl2 = nullptr;
    TButton* btnStart = nullptr;
    TButton* btnClose = nullptr;
    TImage* img1 = nullptr;
    TButton* btnShow = nullptr;
    TPanel* pnl3 = nullptr;
    TLabel* lbl1 = nullptr;
    TEdit* edt2 = nullptr;  // the mine count, as text
    TLabel* lbl2 = nullptr;
    TEdit* edt3 = nullptr;  // the found count, as text
    TBoard Board;
    TCellPos LastPos;  // the cell that last got the hover outline

    // Window and button handlers.
    void FormCreate(TObject* Sender);
    void btnStartClick(TObject* Sender);
    void btnCloseClick(TObject* Sender);
    void btnShowClick(TObject* Sender);
    void FormPaint(TObject* Sender);

    // Dealing.
    void ClearBoom();
    void GrawBom();
    void CalcNear(int Col, int Row);

    // Opening cells.
    void CalcStep(TCellPos Pos);
    void CalcNoBom(TCellPos Pos);

    // Flags and the win check.
    void DrawFlag(TCellPos Pos);
    void CalcWin();

    // Drawing.
    void box(TCellPos Pos);
    void PrintWord();
    void DrawOpen(TCellPos Pos);
    void DrawNum(TCellPos Pos, int Number);
    void DrawBom(TCellPos Pos);
    void ShowWord();

    // Pointer input and the hover outline.
    void img1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void img1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    TCellPos calc(int X, int Y);
    static int unCarry(double Value);

private:
    void buildLayout();
};
