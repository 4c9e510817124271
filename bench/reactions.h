#pragma once

#include <QPoint>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "app/Unit1.h"
#include "platform/message.h"
#include "platform/random.h"

// How a reaction reaches the game: straight into its handler, or as the window system's mouse
// events arrive, through the toolkit's delivery to the window and the controls' routing.
enum class Route { Direct, Event };

// Marks the span of one reaction: its time, and under callgrind the instructions collected.
class Stopwatch {
public:
    void Start();
    // The first call ends the span; a reaction whose end comes later than its handler's return
    // (a box on screen) calls it from there.
    void Stop();
    double Microseconds() const;
    // Under callgrind, whether the spans are collected (warm-ups are not).
    bool collecting = false;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_, stop_;
    bool running_ = false;
};

// A real game window, seeded. Messages go to the seam unless the reaction is about the box
// itself, so that no modal box stops a measurement by accident.
class BenchGame {
public:
    BenchGame(unsigned seed, Route route, bool realBoxes);
    // Lets the window repaint what the last reaction drew, as the event loop would next.
    void Repaint();
    // A covered cell, with or without a mine, chosen by the seeded generator.
    TCellPos CoveredCell(bool mine);
    // A covered cell next to a mine, so that opening it draws a number.
    TCellPos CoveredNumberCell();
    // Every cell empty and covered, drawn as at a new game.
    void EmptyBoard();

    // The pointer, by the chosen route. A press only matters to the event route: the handlers
    // react to the release.
    void Press(TCellPos cell, TMouseButton button);
    void Release(TCellPos cell, TMouseButton button);
    void Move(int x, int y);  // in the board image's coordinates
    void PressStart();
    void ReleaseStart();

    Route route;
    Stopwatch stopwatch;
    std::mt19937 generator;
    ScopedRandomSource random;
    std::optional<ScopedMessageSink> sink;
    TForm1 form;

private:
    QPoint InWindow(TCellPos cell) const;
    QPoint StartInWindow() const;
};

// One reaction of the game: how to set it up (not measured) and the reaction itself.
struct Reaction {
    const char* name;
    bool realBoxes;  // shows the real message box, and ends when the box is on screen
    std::function<void(BenchGame&)> prepare;
    std::function<void(BenchGame&)> react;
};

const std::vector<Reaction>& Reactions();
const Reaction* FindReaction(const QString& name);

// Prepares and runs one reaction, and returns how long it took.
double MeasureOnce(BenchGame& game, const Reaction& reaction);
