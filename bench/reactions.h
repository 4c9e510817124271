#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "app/Unit1.h"
#include "platform/message.h"
#include "platform/random.h"

// A real game window on the offscreen platform, seeded, with its messages taken by the seam so
// that no modal box stops a measurement.
class BenchGame {
public:
    explicit BenchGame(unsigned seed);
    // Lets the window repaint what the last reaction drew, as the event loop would next.
    void Repaint();
    // The middle of a cell, in the board image's coordinates.
    static int Centre(int cellIndex) { return 20 * cellIndex + 15; }
    // A covered cell, with or without a mine, chosen by the seeded generator.
    TCellPos CoveredCell(bool mine);
    // Every cell empty and covered, drawn as at a new game.
    void EmptyBoard();

    std::mt19937 generator;
    ScopedRandomSource random;
    ScopedMessageSink sink;
    TForm1 form;
};

// One reaction of the game: how to set it up (not measured) and the reaction itself.
struct Reaction {
    const char* name;
    std::function<void(BenchGame&)> prepare;
    std::function<void(BenchGame&)> react;
};

const std::vector<Reaction>& Reactions();
