#pragma once

#include <span>

// One size of the window icon as straight 0xAARRGGBB pixels, row by row.
struct IconPixels {
    int width, height;
    const unsigned int* pixels;
};

// Every size of the window icon built into the program (the source is made at build time).
std::span<const IconPixels> WindowIconPixels();
