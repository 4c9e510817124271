// The game under a real window manager (openbox): its message box stays a box of the window it
// blocks. It offers no minimise or maximise button, it cannot be lost apart from the window, and
// activating the window brings it forward.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t White = 0xffffff;

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr unsigned long MotifFunctions = 1, MotifDecorations = 2;
constexpr unsigned long FunctionMinimize = 8, FunctionMaximize = 16;
constexpr unsigned long DecorMinimize = 32, DecorMaximize = 64;

class UnderAWindowManager : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        std::filesystem::create_directories(home);
        ASSERT_TRUE(x.ParkPointer());
        ASSERT_TRUE(
            WaitUntil([&] { return !x.RootProperty("_NET_SUPPORTING_WM_CHECK").empty(); }, 10s))
            << "openbox did not start";
        game = std::make_unique<GameProcess>(
            DRAVIK_EXECUTABLE, GameProcess::Options{{}, {}, {"DISPLAY=" + server.Display()}});
        const auto found = x.FindWindow("Dravik", game->Pid(), 30s);
        ASSERT_TRUE(found);
        window = *found;
        ASSERT_TRUE(WaitUntil([&] { return ShowsABoard(x.Capture(window)); }, 10s));
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    // Opens covered cells until one holds a mine; the loss's box.
    std::optional<Window> OpenCellsUntilAMine() {
        int ox = 0, oy = 0;
        x.ClientOrigin(window, ox, oy);
        for (int c = 1; c <= 16; ++c)
            for (int r = 1; r <= 16; ++r) {
                if (x.Capture(window).at(1 + 20 * c + 7, 1 + 20 * r + 7) != White) continue;
                x.Click(1, ox + 1 + 20 * c + 15, oy + 1 + 20 * r + 15);
                std::optional<Window> box;
                WaitUntil(
                    [&] {
                        return x.Capture(window).at(1 + 20 * c + 7, 1 + 20 * r + 7) != White ||
                               (box = x.FindWindow("dravik", game->Pid(), 0ms)).has_value();
                    },
                    5s);
                if (box = x.FindWindow("dravik", game->Pid(), 200ms); box) return box;
            }
        return std::nullopt;
    }
    // xdotool on this test's own server.
    void Xdotool(const char* command, Window target) {
        RunCommand({"xdotool", command, std::to_string(target)}, {"DISPLAY=" + server.Display()});
    }
    Window Active() {
        const auto active = x.RootProperty("_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : active.front();
    }
    // Whether the first window is stacked above the second.
    bool StackedOver(Window upper, Window lower) {
        const auto stack = x.RootProperty("_NET_CLIENT_LIST_STACKING");
        const auto up = std::find(stack.begin(), stack.end(), upper);
        const auto low = std::find(stack.begin(), stack.end(), lower);
        return up != stack.end() && low != stack.end() && up > low;
    }

    PrivateXServer server;
    std::string home = testing::TempDir() + "dravik-wm-" + std::to_string(getpid());
    GameProcess windowManager{std::vector<std::string>{"openbox", "--sm-disable"},
                              {home, {}, {"DISPLAY=" + server.Display()}}};
    X11Session x{server.Display()};
    std::unique_ptr<GameProcess> game;
    Window window = 0;
};

TEST_F(UnderAWindowManager, TheMessageBoxStaysABoxOfTheWindowItBlocks) {
    const std::optional<Window> box = OpenCellsUntilAMine();
    ASSERT_TRUE(box) << "no mine was found on the whole board";

    // A modal box of the main window.
    EXPECT_EQ(x.Property(*box, "WM_TRANSIENT_FOR"), std::vector<unsigned long>{window});
    std::vector<std::string> state;
    for (const unsigned long atom : x.Property(*box, "_NET_WM_STATE"))
        state.push_back(x.AtomName(atom));
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL"), state.end());

    // No minimise or maximise button, and the window manager offers no maximising.
    const auto motif = x.Property(*box, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u) << "the box says nothing of its title bar's buttons";
    if (motif[0] & MotifFunctions) {
        EXPECT_EQ(motif[1] & (FunctionMinimize | FunctionMaximize), 0u);
    }
    ASSERT_TRUE(motif[0] & MotifDecorations);
    EXPECT_EQ(motif[2] & (DecorMinimize | DecorMaximize), 0u);
    for (const unsigned long atom : x.Property(*box, "_NET_WM_ALLOWED_ACTIONS"))
        EXPECT_EQ(x.AtomName(atom).find("MAXIMIZE"), std::string::npos) << x.AtomName(atom);

    // Wide enough that its title is not squeezed by the title bar's buttons.
    int w = 0, h = 0;
    x.WindowSize(*box, w, h);
    EXPECT_GE(w, 190);

    // Activating the main window brings the box forward.
    EXPECT_TRUE(WaitUntil([&] { return Active() == *box; }, 5s)) << "the box did not get the focus";
    Xdotool("windowactivate", window);
    EXPECT_TRUE(WaitUntil([&] { return Active() == *box && StackedOver(*box, window); }, 5s))
        << "activating the main window left the box behind";

    // Minimised, it goes with the window it blocks, and comes back with it.
    Xdotool("windowminimize", *box);
    EXPECT_TRUE(WaitUntil([&] { return !x.Viewable(*box); }, 5s));
    EXPECT_TRUE(WaitUntil([&] { return !x.Viewable(window); }, 5s))
        << "the box was minimised apart from the window it blocks";
    Xdotool("windowactivate", window);
    EXPECT_TRUE(
        WaitUntil([&] { return x.Viewable(window) && x.Viewable(*box) && Active() == *box; }, 5s))
        << "restoring the main window did not bring the box back";

    x.Key(*box, XK_Return);
    EXPECT_TRUE(WaitUntil([&] { return !x.FindWindow("dravik", game->Pid(), 0ms); }, 5s));
}

}  // namespace
