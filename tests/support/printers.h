#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "game/board.h"
#include "support/board_geometry.h"

// How a failure shows the tests' values: a cell as (column, row), points and boxes by their
// figures, and colours by name, which a comparison of two plain numbers cannot do.

inline void PrintTo(TCellPos cell, std::ostream* os) {
    *os << "(" << cell.Col << ", " << cell.Row << ")";
}

namespace designed {

inline void PrintTo(Point p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const Box& b, std::ostream* os) {
    *os << b.width << " x " << b.height << " at (" << b.x << ", " << b.y << ")";
}

}  // namespace designed

// A colour given as 0xRRGGBB by the name the design gives it, or as #rrggbb; an alpha in the top
// byte other than opaque's is named beside it.
inline std::string ColourName(std::uint32_t argb) {
    using namespace designed;
    std::string name;
    switch (argb & 0xffffffu) {
        case Black:
            name = "black";
            break;
        case Red:
            name = "red";
            break;
        case Blue:
            name = "blue";
            break;
        case Maroon:
            name = "maroon";
            break;
        case Silver:
            name = "silver";
            break;
        case White:
            name = "white";
            break;
        case ButtonFace:
            name = "button face";
            break;
        default:
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(argb & 0xffffffu));
            name = hex;
    }
    const unsigned alpha = argb >> 24;
    if (alpha != 0 && alpha != 0xff) name += " at alpha " + std::to_string(alpha);
    return name;
}

// The colour found is the one expected: a failure names both, a success the one, for a check
// that a colour is not another.
inline testing::AssertionResult ColourIs(std::uint32_t found, std::uint32_t expected) {
    if (found != expected)
        return testing::AssertionFailure() << ColourName(found) << ", not " << ColourName(expected);
    return testing::AssertionSuccess() << ColourName(found);
}
