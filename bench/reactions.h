#pragma once

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/runtime/message.h"
#include "platform/runtime/random.h"
#include "player.h"

// The game window the reactions play on, on the main thread: seeded, so that every run of the
// benchmark deals the same boards, and its messages taken by a sink unless a reaction is about
// the message box itself.
class BenchGame {
public:
    explicit BenchGame(unsigned seed);

    // A covered cell, with or without a mine, chosen by the seeded generator.
    TCellPos CoveredCell(bool mine);
    // A covered cell next to a mine, so that opening it draws a number.
    TCellPos CoveredNumberCell();
    // Every cell empty and covered, drawn as at a new game.
    void EmptyBoard();
    // Every cell uncovered or flagged, as at the end of a game played through.
    void PlayThrough();
    // Messages in real boxes, or taken by the sink.
    void RealBoxes(bool real);
    // The box on screen, if one is.
    QWidget* Box() const;

    std::mt19937 generator;
    ScopedRandomSource random;
    std::optional<ScopedMessageSink> sink;
    TForm1 form;
};

// One reaction's scenario: what it prepares (not measured) and the events it measures, each
// under the name of its row. A scenario may measure several rows in turn (the loss, then its
// box's OK).
struct Scenario {
    const char* name;
    std::vector<const char*> rows;
    std::function<void(Player&, BenchGame&)> play;
};

const std::vector<Scenario>& Scenarios();
const Scenario* FindScenario(const std::string& name);
