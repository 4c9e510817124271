#pragma once

#include <QString>

#include "platform/canvas/colors.h"

enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;  // always one pixel wide and solid
};

// The brush couples its style and colour: making it clear turns it white, and giving it a colour
// while it is clear makes it solid again. The drawing code relies on the first rule.
class TBrush {
public:
    class StyleProperty {
    public:
        explicit StyleProperty(TBrush& owner) : owner_(owner) {}
        StyleProperty& operator=(TBrushStyle s) {
            owner_.style_ = s;
            if (s == bsClear) owner_.color_ = clWhite;
            return *this;
        }
        operator TBrushStyle() const { return owner_.style_; }

    private:
        TBrush& owner_;
    };

    class ColorProperty {
    public:
        explicit ColorProperty(TBrush& owner) : owner_(owner) {}
        ColorProperty& operator=(TColor c) {
            owner_.color_ = c;
            if (owner_.style_ == bsClear) owner_.style_ = bsSolid;
            return *this;
        }
        operator TColor() const { return owner_.color_; }

    private:
        TBrush& owner_;
    };

    TBrush() = default;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    StyleProperty Style{*this};
    ColorProperty Color{*this};

private:
    TBrushStyle style_ = bsSolid;
    TColor color_ = clWhite;
};

struct TFont {
    QString Name = QStringLiteral("MS Sans Serif");
    TColor Color = clWindowText;
    int Size = 8;  // points

    // Height in pixels at the 96 dpi the layout is designed for.
    int PixelHeight() const { return (Size * 96 + 36) / 72; }
};
