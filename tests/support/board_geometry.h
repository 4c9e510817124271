#pragma once

#include <cstdint>

// The board and the window as they were designed, for the tests, the tools and the benchmarks.
// Every figure is written out here from the design (cells 20 pixels apart, a 5-pixel margin, a
// 1-pixel edge, 16 cells a side, the window's layout table), never taken from the game's own
// code, so that a fault in the game's geometry fails the tests instead of moving with them.
// Boxes are as the toolkit's rectangles count them: the left and top pixels and the size.
// tests/support/board_geometry.py and board_geometry.sh say the same for Python and the shell.
namespace designed {

constexpr int Pitch = 20;  // from one cell's outline to the next one's
constexpr int Margin = 5;  // added to every x and y of the grid
constexpr int Edge = 1;    // neighbouring outlines share a line; the figures sit one pixel in
constexpr int Side = 16;   // cells a side
constexpr int CellCount = Side * Side;

struct Point {
    int x, y;
};

struct Box {
    int x, y, width, height;
    constexpr int right() const { return x + width - 1; }  // the last column, as QRect has it
    constexpr int bottom() const { return y + height - 1; }
};

// The outline's columns and rows of a cell; cell 0 of the formula is the empty margin.
constexpr int OutlineLeft(int col) {
    return Pitch * col + Margin;
}
constexpr int OutlineTop(int row) {
    return Pitch * row + Margin;
}
constexpr int OutlineRight(int col) {
    return OutlineLeft(col) + Pitch;
}
constexpr int OutlineBottom(int row) {
    return OutlineTop(row) + Pitch;
}
// The grid's outer border, on both axes: from (25, 25) to (345, 345).
constexpr int GridFirstLine = OutlineLeft(1);
constexpr int GridLastLine = OutlineRight(Side);

// The outline's box, its right and bottom lines shared with the neighbours.
constexpr Box CellOutline(int col, int row) {
    return {OutlineLeft(col), OutlineTop(row), Pitch + Edge, Pitch + Edge};
}
// Everything inside the outline.
constexpr Box CellInside(int col, int row) {
    return {OutlineLeft(col) + Edge, OutlineTop(row) + Edge, Pitch - Edge, Pitch - Edge};
}
// The middle of a cell, where a player points at it.
constexpr Point CellMiddle(int col, int row) {
    return {OutlineLeft(col) + Pitch / 2, OutlineTop(row) + Pitch / 2};
}
// The middle pixel of each side of the outline.
constexpr Point LeftSide(int col, int row) {
    return {OutlineLeft(col), CellMiddle(col, row).y};
}
constexpr Point RightSide(int col, int row) {
    return {OutlineRight(col), CellMiddle(col, row).y};
}
constexpr Point TopSide(int col, int row) {
    return {CellMiddle(col, row).x, OutlineTop(row)};
}
// The outline's top-left corner.
constexpr Point TopLeftCorner(int col, int row) {
    return {OutlineLeft(col), OutlineTop(row)};
}
// A pixel inside the cell, near its top-left corner, that no number, ring or flag covers: it
// shows the cell's fill, white while covered.
constexpr Point CellFill(int col, int row) {
    return {OutlineLeft(col) + 2 * Edge, OutlineTop(row) + 2 * Edge};
}
// The top-left corner of a cell's number: a third of the pitch and a tenth of it, rounded, in
// from the inner edge.
constexpr Point NumberOrigin(int col, int row) {
    return {OutlineLeft(col) + Edge + 7, OutlineTop(row) + Edge + 2};
}
// The box the mine's ring is inscribed in, one pixel inside the outline.
constexpr Box MineRingBox(int col, int row) {
    return CellInside(col, row);
}
// The ring's topmost pixel, in the box's middle column.
constexpr Point MineRingTop(int col, int row) {
    return {OutlineLeft(col) + Pitch / 2, OutlineTop(row) + Edge};
}

// The flag: a staff from its top down, one pixel short of the pitch, and a pennant from the
// staff's top out to its tip and back to the staff at its foot.
struct Flag {
    Point staffTop;
    int staffLength;
    Point pennantTip, pennantFoot;
};
constexpr Flag FlagOf(int col, int row) {
    const Point top{OutlineLeft(col) + Edge + 7, OutlineTop(row) + Edge};
    return {top, Pitch - Edge, {top.x + Pitch / 2, top.y + 8}, {top.x, top.y + 8}};
}

// The staff's pixel that lies this far below its top.
constexpr Point OnTheStaff(int col, int row, int down) {
    const Point top = FlagOf(col, row).staffTop;
    return {top.x, top.y + down};
}

// The window's layout, each control's box relative to its parent as designed; the form's own is
// its outer size, frame included, at its designed place.
constexpr Box Form1{192, 107, 510, 430};
constexpr Box ClientArea{0, 0, 502, 403};
constexpr Box Pnl1{0, 0, 502, 359};    // in the client area
constexpr Box Img1{1, 1, 375, 357};    // in pnl1, which lies at the client area's corner
constexpr Box Pnl3{376, 1, 125, 357};  // in pnl1
constexpr Box Lbl1{8, 16, 65, 13};     // in pnl3
constexpr Box Lbl2{8, 48, 60, 13};
constexpr Box Edt2{72, 13, 33, 21};
constexpr Box Edt3{72, 45, 33, 21};
constexpr Box Pnl2{0, 359, 502, 44};     // in the client area
constexpr Box BtnStart{328, 8, 75, 25};  // in pnl2
constexpr Box BtnClose{416, 8, 75, 25};
constexpr Box BtnShow{88, 8, 75, 25};
// Where the board's bitmap, as big as img1 was made, sits in the window's client area.
constexpr Point BitmapInClient{Pnl1.x + Img1.x, Pnl1.y + Img1.y};
// A point of the board's bitmap in the client area.
constexpr Point InClient(Point onBoard) {
    return {BitmapInClient.x + onBoard.x, BitmapInClient.y + onBoard.y};
}
// A control of pnl2 or pnl3 in the client area, and its middle there.
constexpr Box Within(Box parent, Box control) {
    return {parent.x + control.x, parent.y + control.y, control.width, control.height};
}
constexpr Point MiddleOf(Box parent, Box control) {
    const Box box = Within(parent, control);
    return {box.x + box.width / 2, box.y + box.height / 2};
}
// A point of the client area where the side panel shows nothing but its face.
constexpr Point InTheSidePanel{390, 300};

// The colours as 0xRRGGBB: the panels' button face and the board's drawing colours.
constexpr std::uint32_t ButtonFace = 0xf0f0f0;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Red = 0xff0000;
constexpr std::uint32_t Blue = 0x0000ff;
constexpr std::uint32_t Maroon = 0x800000;
constexpr std::uint32_t Silver = 0xc0c0c0;
constexpr std::uint32_t White = 0xffffff;
// What each figure is drawn in, where the tests name it by its role.
constexpr std::uint32_t NumberColour = Red;  // a cell's count

}  // namespace designed
