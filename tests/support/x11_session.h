#pragma once

// Before Xlib, whose macros (None, Bool) would break GoogleTest's headers.
#include "support/printers.h"

#include <X11/Xlib.h>

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/board_geometry.h"

// How a test starts a process of its own.
struct ProcessOptions {
    std::string home;  // a HOME of its own, with the XDG folders left to default under it
    std::string workingDirectory;
    std::vector<std::string> environment;  // NAME=value, added or in place of the test's own
    bool quiet = false;                    // its output goes nowhere
};

// The built game as a separate process, ended if the test leaves it running; or another program
// the test runs beside it (a window manager).
class GameProcess {
public:
    using Options = ProcessOptions;
    explicit GameProcess(const std::string& executable, const Options& options = {});
    explicit GameProcess(std::vector<std::string> argv, const Options& options = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The exit status once the process has ended by itself within the time, or nothing.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    bool Running();
    pid_t Pid() const { return pid_; }
    // Resident memory in KiB, from the kernel's accounting.
    long ResidentKiB() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t at(designed::Point p) const { return at(p.x, p.y); }
};

// The two pictures show the same pixels in the area; a failure names the first pixel that does
// not and both its colours.
testing::AssertionResult SameIn(const Screenshot& found, const Screenshot& expected,
                                designed::Box area);

// The game's window has been painted with a board on it. An unpainted window reads black all over,
// so a black grid corner alone proves nothing: the first cell's white inside and the side panel's
// grey come only with a paint. The board's bitmap sits at client (1, 1).
bool ShowsABoard(const Screenshot& shot);

// An X server of the test's own, for what would change the shared one: its monitors, a window
// manager. It takes a display number no other server holds, and ends with the test process.
class PrivateXServer {
public:
    explicit PrivateXServer(const std::string& screen = "1280x1024x24");
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or empty if the server did not start.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A rectangle on the screen, in device pixels.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }  // one past the last column
    int bottom() const { return y + height; }
    bool contains(const ScreenRect& other) const {
        return other.x >= x && other.y >= y && other.right() <= right() &&
               other.bottom() <= bottom();
    }
};

// A connection to an X server (the one named by DISPLAY unless another is given), with the
// pointer driven through XTest.
class X11Session {
public:
    explicit X11Session(const std::string& display = {});
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // A mapped window with this title that belongs to the process, once one appears in time.
    std::optional<Window> FindWindow(const std::string& title, pid_t pid,
                                     std::chrono::milliseconds timeout);
    pid_t WindowPid(Window window);
    // What a window manager sends when the window's close box is clicked.
    void CloseBox(Window window);
    // The window's class as docks group it by.
    std::string WindowClass(Window window);
    // A property holding atoms, windows or numbers, as a list; of the root window if none given.
    std::vector<unsigned long> Property(Window window, const char* name);
    std::vector<unsigned long> RootProperty(const char* name);
    std::string AtomName(unsigned long atom);
    bool Viewable(Window window);
    // The sizes of the icons the window carries for task bars, as width x height pairs.
    std::vector<std::pair<int, int>> IconSizes(Window window);
    // The window's client area as the screen shows it, as far as it lies on the screen.
    Screenshot Capture(Window window);
    // The client area's size in pixels.
    void WindowSize(Window window, int& width, int& height);
    // Root coordinates of the client area's top-left pixel.
    void ClientOrigin(Window window, int& x, int& y);
    // The window with the window manager's frame round it, or the window alone where it has none.
    ScreenRect FrameGeometry(Window window);
    // The screen, or the part of it that the window manager leaves to windows (_NET_WORKAREA).
    ScreenRect ScreenArea();
    ScreenRect WorkArea();
    // The window manager's state for the window (WM_STATE): NormalState, IconicState, or
    // WithdrawnState while it has none.
    long WmState(Window window);
    // Returns once the window manager has dealt with every request sent to it before: it has
    // taken in a window of the test's own. False if it did not in time.
    bool SyncWithWindowManager(std::chrono::milliseconds timeout);
    // From now on, notes the place and size each new top-level window is made with.
    void WatchWindowsBeingMade();
    // The place and size the window was made with, if it was made while watched.
    std::optional<ScreenRect> MadeWith(Window window);
    // Sets the X resources (RESOURCE_MANAGER) that toolkits read as they start, such as
    // "Xft.dpi:\t192\n".
    void SetResources(const std::string& resources);
    // Lays another window over the whole client area and takes it away again, as when the player
    // moves a window across the game's: the window system then asks for the area to be redrawn.
    void CoverAndUncover(Window window);
    // Moves a top-level window, as a window manager or the player dragging it would.
    void MoveWindow(Window window, int rootX, int rootY);
    void MovePointer(int rootX, int rootY);
    // Puts the pointer in the screen's corner, off any window of the game's: a window that
    // appears under the pointer outlines the cell there, as a move would. True if connected.
    bool ParkPointer();
    void Press(unsigned button);
    void Release(unsigned button);
    void Click(unsigned button, int rootX, int rootY);
    // A key pressed and released in the window, given the keyboard focus first as a window
    // manager would.
    void Key(Window window, KeySym key);

private:
    Display* display_ = nullptr;
    std::vector<std::pair<Window, ScreenRect>> made_;
};

// A window manager on a test's own X server, as a player's desktop has one, with a home of its
// own that goes with it.
class WindowManager {
public:
    enum Kind { Openbox, Fluxbox };
    WindowManager(Kind kind, const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Once it manages windows, a window of the test's own taken in to show it, and has taken its
    // own strips of the screen (fluxbox's toolbar).
    bool Ready(X11Session& x, std::chrono::milliseconds timeout);
    static const char* Name(Kind kind) { return kind == Openbox ? "openbox" : "fluxbox"; }

private:
    Kind kind_;
    std::string home_;
    std::optional<GameProcess> process_;
};

// A window manager in a failure or a test's name, by its name.
inline void PrintTo(WindowManager::Kind kind, std::ostream* os) {
    *os << WindowManager::Name(kind);
}

// Runs a command (xdotool, say) to its end, with any NAME=value settings added to the test's
// environment; true if it exited with status 0.
bool RunCommand(const std::vector<std::string>& argv,
                const std::vector<std::string>& environment = {});
// Runs a command to its end in the given extra environment and gives what it printed.
std::string CommandOutput(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment);

// Polls until the condition holds or the time runs out; true if it held.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        const timespec pause{0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
}

// Polls a colour on the screen (as 0xRRGGBB) until it is the one expected; a failure names the
// colour last seen.
template <typename Read>
testing::AssertionResult WaitForColour(Read read, std::uint32_t expected,
                                       std::chrono::milliseconds timeout) {
    std::uint32_t seen = 0;
    if (WaitUntil([&] { return (seen = read()) == expected; }, timeout))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "still " << ColourName(seen) << " after "
                                       << timeout.count() << " ms, not " << ColourName(expected);
}
