#pragma once

#include <cmath>

#include "game/board.h"

// Where each figure of a cell lies on the board canvas. Boxes run from (X1, Y1) inclusive to
// (X2, Y2) exclusive; cell 0 of the formulas is the empty margin left of and above the grid.
struct TBox {
    int X1, Y1, X2, Y2;
};

struct TPoint {
    int X, Y;
};

inline int CellLeft(TCellPos Pos) {
    return Pos.Col * CellSize + LeftMargin;
}
inline int CellTop(TCellPos Pos) {
    return Pos.Row * CellSize + TopMargin;
}

// The outline lies on the box's border, shared with the neighbours' outlines.
inline TBox CellBox(TCellPos Pos) {
    return {CellLeft(Pos), CellTop(Pos), CellLeft(Pos) + CellSize + EdgeWidth,
            CellTop(Pos) + CellSize + EdgeWidth};
}

inline TPoint NumberOrigin(TCellPos Pos) {
    return {CellLeft(Pos) + EdgeWidth + static_cast<int>(std::lround(CellSize / 3.0)),
            CellTop(Pos) + EdgeWidth + static_cast<int>(std::lround(CellSize / 10.0))};
}

inline TBox MineBox(TCellPos Pos) {
    return {CellLeft(Pos) + EdgeWidth, CellTop(Pos) + EdgeWidth, CellLeft(Pos) + CellSize,
            CellTop(Pos) + CellSize};
}

// The flag's staff starts at the number's column, one pixel below the outline.
inline TPoint FlagStaffTop(TCellPos Pos) {
    return {NumberOrigin(Pos).X, CellTop(Pos) + EdgeWidth};
}
inline int FlagPennantWidth() {
    return static_cast<int>(std::lround(CellSize / 2.0));
}
inline int FlagPennantHeight() {
    return static_cast<int>(std::lround(CellSize / 2.5));
}
inline constexpr int FlagStaffLength = CellSize - EdgeWidth;
