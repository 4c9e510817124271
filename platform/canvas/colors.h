/*
 * Packs colours into integers at compile time, leaving the top byte zero, and converts them to
 * opaque toolkit colours.
 */
#pragma once

#include <QColor>
#include <cstdint>

// A colour as the game's drawing code names it: 0xRRGGBB.
using TColor = std::uint32_t;

// Each component must lie in 0..255, as nothing is masked: a g of 256 would set red's lowest bit.
// (0, 120, 215) gives 0x0078d7.
constexpr TColor RGBColor(int r, int g, int b) {
    return (static_cast<TColor>(r) << 16) | (static_cast<TColor>(g) << 8) | static_cast<TColor>(b);
}

inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clRed = RGBColor(255, 0, 0);
inline constexpr TColor clBlue = RGBColor(0, 0, 255);
inline constexpr TColor clMaroon = RGBColor(128, 0, 0);
inline constexpr TColor clSilver = RGBColor(192, 192, 192);
inline constexpr TColor clWhite = RGBColor(255, 255, 255);
// The system colours, fixed at the classic desktop defaults so the game looks the same everywhere.
inline constexpr TColor clBtnFace = RGBColor(240, 240, 240);
inline constexpr TColor clBtnHighlight = RGBColor(255, 255, 255);
inline constexpr TColor clBtnShadow = RGBColor(160, 160, 160);
// Equal to clBlack, clBtnText and clInfoText, so comparing values cannot tell these names apart.
inline constexpr TColor clWindowText = RGBColor(0, 0, 0);
inline constexpr TColor clWindow = RGBColor(255, 255, 255);
inline constexpr TColor clBtnText = RGBColor(0, 0, 0);
inline constexpr TColor cl3DLight = RGBColor(227, 227, 227);
inline constexpr TColor cl3DDkShadow = RGBColor(105, 105, 105);
inline constexpr TColor clGrayText = RGBColor(109, 109, 109);
inline constexpr TColor clHighlight = RGBColor(0, 120, 215);
inline constexpr TColor clHighlightText = RGBColor(255, 255, 255);
inline constexpr TColor clInfoBk = RGBColor(255, 255, 225);
inline constexpr TColor clInfoText = RGBColor(0, 0, 0);

// QColor::fromRgb ignores alpha and yields an opaque colour: clMaroon, 0x800000, becomes red 128
// with alpha 255.
inline QColor ToQColor(TColor c) {
    return QColor::fromRgb(static_cast<QRgb>(c) | 0xff000000u);
}
