#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/runtime/scoped_seam.h"

// Reseeds the generator from the clock.
void Randomize();
// A uniform draw from 0 .. n - 1.
int Random(int n);

// Tests replace the generator for as long as one of these lives: every draw then comes from the
// source, and Randomize leaves it alone.
class ScopedRandomSource : public TScopedSeam<ScopedRandomSource, int(int n)> {
public:
    using Source = Handler;
    explicit ScopedRandomSource(Source source) : TScopedSeam(std::move(source)) {}
    // Plays back the given draws in order; running out is an error.
    explicit ScopedRandomSource(std::vector<int> draws);
};

// Tests give the clock's reading that Randomize seeds the generator from, for as long as one of
// these lives: the draws are then the generator's own, from a moment the test chose.
class ScopedSeedClock : public TScopedSeam<ScopedSeedClock, std::int64_t()> {
public:
    using Clock = Handler;
    explicit ScopedSeedClock(Clock clock) : TScopedSeam(std::move(clock)) {}
};
