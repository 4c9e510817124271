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

// The game's window the reactions play on, the program's own, on the main thread. Its boards are
// dealt by the game's own generator from clock readings the benchmark's seeded generator gives,
// so that every run deals the same boards, and its messages are taken by a sink unless a
// reaction is about the message box itself.
class BenchGame {
public:
    explicit BenchGame(TForm1& form);

    // A covered cell, with or without a mine, chosen by the seeded generator.
    TCellPos CoveredCell(bool mine);
    // A covered cell next to a mine, so that opening it draws a number.
    TCellPos CoveredNumberCell();
    // Of the deals of the first seeds, the one with the largest blank area, dealt and drawn as
    // at a new game; the cell that opens that area.
    TCellPos DealDeepestOpening();
    // The cells uncovered, flags not counted.
    int UncoveredCells() const;
    // Every cell uncovered or flagged, as at the end of a game played through.
    void PlayThrough();
    // Messages in real boxes, or taken by the sink.
    void RealBoxes(bool real);
    // The box on screen, if one is.
    QWidget* Box() const;

    std::mt19937 generator;  // the benchmark's own choices, and the clock's readings
    ScopedSeedClock clock;
    std::optional<ScopedMessageSink> sink;
    TForm1& form;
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

// Games played through the real event path one after the other, for the memory they leave:
// each a new game, a few cells opened, a flag, and a mine with its box dismissed. After each
// checkpoint's count of games (ascending), prints a line of JSON with the games played, the
// resident memory and the heap in use.
void PlaySoak(Player& player, BenchGame& game, const std::vector<int>& checkpoints);
