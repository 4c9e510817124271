#pragma once

#include <array>
#include <cstdint>

inline constexpr int CellSize = 20;   // cell pitch in pixels
inline constexpr int LeftMargin = 5;  // added to every x of the grid
inline constexpr int TopMargin = 5;   // added to every y of the grid
inline constexpr int EdgeWidth = 1;   // neighbouring outlines share a line; figures sit inside
inline constexpr int BoardSize = 16;  // cells per side
inline constexpr int MineValue = 9;   // Num of a cell holding a mine
inline constexpr int OffBoard = -99;  // a pointer coordinate that is not over a cell

struct TCellPos {
    std::int32_t Col = 0;  // 1..16, left to right
    std::int32_t Row = 0;  // 1..16, top to bottom

    friend bool operator==(TCellPos, TCellPos) = default;
};

struct TCell {
    std::int32_t Num = 0;  // 0..8 mines among the neighbours, or MineValue
    bool Opened = false;   // uncovered or flagged: takes no more clicks
    bool Flagged = false;  // carries the player's flag
};

inline constexpr bool IsOnBoard(int Col, int Row) {
    return Col >= 1 && Col <= BoardSize && Row >= 1 && Row <= BoardSize;
}

// The cells indexed [Col, Row] from 1, column first, as every routine of the game reads them.
class TBoard {
public:
    TCell& operator()(int Col, int Row) { return cells_[Col - 1][Row - 1]; }
    const TCell& operator()(int Col, int Row) const { return cells_[Col - 1][Row - 1]; }
    TCell& operator[](TCellPos Pos) { return (*this)(Pos.Col, Pos.Row); }
    const TCell& operator[](TCellPos Pos) const { return (*this)(Pos.Col, Pos.Row); }

private:
    std::array<std::array<TCell, BoardSize>, BoardSize> cells_{};
};
