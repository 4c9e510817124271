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
    // A mine was stepped on in this game. The revealed board looks like one whose every safe cell
    // was uncovered, so only this tells a lost game from one still open: its flags give no verdict.
    bool Lost = false;

    // Window and button handlers.
    void FormCreate(TObject* Sender);     // deals the first game, before the window shows
    void btnStartClick(TObject* Sender);  // a new game: count 0, not lost, a new deal, wiped white
    void btnCloseClick(TObject* Sender);  // closes the window, and so ends the program
    void btnShowClick(TObject* Sender);   // reveals the board (the button is never visible)
    void FormPaint(TObject* Sender);      // outlines the grid again when the window is exposed

    // Dealing (game/mine_placement.cpp).
    void ClearBoom();                 // empties every cell: no mine, no count, covered, unflagged
    void GrawBom();                   // deals as many mines as the mine count's box says
    void CalcNear(int Col, int Row);  // adds one to the count of each neighbour without a mine

    // Opening cells (game/cell_opening.cpp).
    void CalcStep(TCellPos Pos);   // uncovers a cell: a mine ends the game, a blank opens its area
    void CalcNoBom(TCellPos Pos);  // opens a blank cell's area, its numbered edge included

    // Flags and the win check (game/flags.cpp).
    void DrawFlag(TCellPos Pos);  // flags a cell for good, counts it and draws the pennant
    void CalcWin();               // the verdict, once the found count reads like the mine count

    // Drawing (view/board_drawing.cpp), each with the pen, brush and font the last one left.
    void box(TCellPos Pos);                  // outlines one cell, filled if the brush is solid
    void PrintWord();                        // outlines the whole grid in black
    void DrawOpen(TCellPos Pos);             // paints a cell uncovered: silver, outlined
    void DrawNum(TCellPos Pos, int Number);  // uncovers a cell and writes its count, if any
    void DrawBom(TCellPos Pos);              // draws a mine: an ellipse in maroon
    void ShowWord();                         // reveals the board: every mine and every count

    // Pointer input and the hover outline (view/pointer_input.cpp).
    void img1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);  // moves the outline
    // Moves the outline, then flags (right button) or uncovers (left) a covered cell.
    void img1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Maps a bitmap point to its cell and moves the red hover outline there; off the board,
    // nothing moves and the cell is (OffBoard, OffBoard).
    TCellPos calc(int X, int Y);
    static int unCarry(double Value);  // rounds up any fraction: the cell a coordinate falls in

private:
    void buildLayout();
};
