#pragma once

#include <QPoint>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "idle_watch.h"

// The player, on a thread of its own: moves the pointer and presses its buttons at the X server
// (the XTest extension, on a connection of its own), so each event reaches the game the way a
// real mouse's does, and measures each reaction from its event until the game is idle again.
// Under callgrind this thread's own instructions are not collected; a measured span is every
// other thread's, from the event to idle, dumped under its label (what comes between spans is
// dumped under "-").
class Player {
public:
    // Runs on the main thread until the script is done, then ends the event loop.
    explicit Player(std::function<void(Player&)> script);
    ~Player();
    void Start();

    // Runs the function on the main thread, in its event loop, and waits for it.
    void OnMain(const std::function<void()>& work);
    template <typename T>
    T OnMain(const std::function<T()>& work) {
        T result{};
        OnMain(std::function<void()>([&] { result = work(); }));
        return result;
    }

    // The point on the X server's screen (device pixels) in the middle of a logical pixel of a
    // top-level widget's window. Asked before a measured span: it asks the main thread.
    QPoint OnScreen(QWidget* window, QPoint logical);
    void MoveTo(QPoint onScreen);
    void Press(unsigned button);
    void Release(unsigned button);
    // No press near the last one within the toolkit's double-click time, which would make it a
    // double click rather than the click a player makes.
    void AwayFromLastPress(QPoint onScreen);

    // Waits until the game is idle: nothing left to do and no timer due within a second (the
    // toolkit's tooltip check 0.7 s after a pointer move counts; its caches' half-minute
    // housekeeping does not). A game that never comes to rest ends the program.
    void WaitUntilIdle();
    // Waits until the game has nothing left to do but timers, however soon they are due.
    void WaitUntilSettled();
    // The event, measured when counting. Under callgrind its instructions from just before it
    // are dumped at each frame the game hands to the X server (under the label with
    // PixelsSuffix) and once more when the game is idle again (under the label). Outside it, the
    // time until the last frame handed over is printed, or, where no pixel changed, until the
    // game first waited with only timers left.
    void Measure(const std::string& label, const std::function<void()>& event);
    static constexpr const char* PixelsSuffix = "~pixels";
    bool counting = false;

private:
    void run();

    std::function<void(Player&)> script_;
    std::thread thread_;
    _XDisplay* display_ = nullptr;
    std::optional<IdleWatch> idle_;
    std::chrono::steady_clock::time_point lastPress_;
    QPoint lastPressAt_;
    QPoint pointer_;
};
