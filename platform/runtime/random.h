#pragma once

#include <functional>
#include <vector>

// Reseeds the generator from the clock.
void Randomize();
// A uniform draw from 0 .. n - 1.
int Random(int n);

// Tests replace the generator for as long as one of these lives: every draw then comes from the
// source, and Randomize leaves it alone.
class ScopedRandomSource {
public:
    using Source = std::function<int(int n)>;
    explicit ScopedRandomSource(Source source);
    // Plays back the given draws in order; running out is an error.
    explicit ScopedRandomSource(std::vector<int> draws);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    Source previous_;
};
