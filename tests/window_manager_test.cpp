// The game under a real window manager, openbox, fluxbox and IceWM: its message box stays a box of
// the window it blocks, with no task-bar entry of its own. It has a fixed size and offers no
// minimise or maximise button, nothing minimises it, activating the window brings it forward, and
// it stays where it was put, through a restore and from one message to the next; a window manager
// that makes it fill the screen all the same leaves its content in place and the next box as the
// first.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;
using namespace designed;

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr unsigned long MotifFunctions = 1, MotifDecorations = 2;
constexpr unsigned long FunctionResize = 2, FunctionMinimize = 8, FunctionMaximize = 16;
constexpr unsigned long DecorMinimize = 32, DecorMaximize = 64;
// WM_NORMAL_HINTS: flags, four unused, the minimum and the maximum size.
constexpr unsigned long MinimumSizeGiven = 16, MaximumSizeGiven = 32;
constexpr std::size_t MinimumWidth = 5, MaximumWidth = 7;

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

void PrintTo(const Point& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}

class UnderAWindowManager : public testing::TestWithParam<WindowManager::Kind> {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        ASSERT_TRUE(x.ParkPointer());
        ASSERT_TRUE(windowManager.Ready(x, 10s))
            << WindowManager::Name(GetParam()) << " did not start";
        game = std::make_unique<GameProcess>(
            DRAVIK_EXECUTABLE, GameProcess::Options{{}, {}, {"DISPLAY=" + server.Display()}});
        const auto found = x.FindWindow("Dravik", game->Pid(), 30s);
        ASSERT_TRUE(found);
        window = *found;
        ASSERT_TRUE(WaitUntil([&] { return ShowsABoard(x.Capture(window)); }, 10s));
    }

    // Opens covered cells until one holds a mine: the loss's box. The pointer stays on that cell.
    std::optional<Window> OpenCellsUntilAMine() {
        int ox = 0, oy = 0;
        x.ClientOrigin(window, ox, oy);
        for (int c = 1; c <= Side; ++c)
            for (int r = 1; r <= Side; ++r) {
                if (x.Capture(window).at(InClient(CellFill(c, r))) != White) continue;
                const designed::Point middle = InClient(CellMiddle(c, r));
                x.Click(1, ox + middle.x, oy + middle.y);
                std::optional<Window> box;
                WaitUntil(
                    [&] {
                        return x.Capture(window).at(InClient(CellFill(c, r))) != White ||
                               (box = x.FindWindow("dravik", game->Pid(), 0ms)).has_value();
                    },
                    5s);
                if (box = x.FindWindow("dravik", game->Pid(), 200ms); box) return box;
            }
        return std::nullopt;
    }
    // The mine's message again, from a left click where the pointer was left, once the window
    // has the focus back and so takes the click itself.
    std::optional<Window> TheMineAgain() {
        if (!WaitUntil([&] { return Active() == window; }, 5s)) {
            ADD_FAILURE() << "the window did not get the focus back";
            return std::nullopt;
        }
        x.Press(1);
        x.Release(1);
        return x.FindWindow("dravik", game->Pid(), 5s);
    }
    // The box's answer: it goes, and the window takes input again.
    void Dismiss(Window box) {
        x.Key(box, XK_Return);
        EXPECT_TRUE(WaitUntil([&] { return !x.FindWindow("dravik", game->Pid(), 0ms); }, 5s));
    }
    // xdotool on this test's own server.
    void Xdotool(const char* command, Window target, std::vector<std::string> more = {}) {
        std::vector<std::string> argv{"xdotool", command, std::to_string(target)};
        argv.insert(argv.end(), more.begin(), more.end());
        RunCommand(argv, {"DISPLAY=" + server.Display()});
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
    bool Shown(Window w) { return x.Viewable(w) && x.WmState(w) == NormalState; }
    Point Origin(Window w) {
        Point p;
        x.ClientOrigin(w, p.x, p.y);
        return p;
    }

    PrivateXServer server;
    X11Session x{server.Display()};
    WindowManager windowManager{GetParam(), server.Display()};
    std::unique_ptr<GameProcess> game;
    Window window = 0;
};

TEST_P(UnderAWindowManager, TheMessageBoxStaysABoxOfTheWindowItBlocks) {
    const std::optional<Window> box = OpenCellsUntilAMine();
    ASSERT_TRUE(box) << "no mine was found on the whole board";

    // A modal box of the main window, which task bars leave out.
    EXPECT_EQ(x.Property(*box, "WM_TRANSIENT_FOR"), std::vector<unsigned long>{window});
    std::vector<std::string> state;
    for (const unsigned long atom : x.Property(*box, "_NET_WM_STATE"))
        state.push_back(x.AtomName(atom));
    for (const char* expected : {"_NET_WM_STATE_MODAL", "_NET_WM_STATE_SKIP_TASKBAR"})
        EXPECT_NE(std::find(state.begin(), state.end(), expected), state.end())
            << expected << " is not among " << testing::PrintToString(state);

    // A fixed size, no minimise or maximise button, and the window manager offers neither.
    int w = 0, h = 0;
    x.WindowSize(*box, w, h);
    const auto size = x.Property(*box, "WM_NORMAL_HINTS");
    ASSERT_GT(size.size(), MaximumWidth + 1) << "the box says nothing of its size";
    EXPECT_EQ(size[0] & (MinimumSizeGiven | MaximumSizeGiven), MinimumSizeGiven | MaximumSizeGiven);
    EXPECT_EQ(
        std::vector(size.begin() + MinimumWidth, size.begin() + MaximumWidth + 2),
        (std::vector<unsigned long>{static_cast<unsigned long>(w), static_cast<unsigned long>(h),
                                    static_cast<unsigned long>(w), static_cast<unsigned long>(h)}));
    const auto motif = x.Property(*box, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u) << "the box says nothing of its title bar's buttons";
    ASSERT_TRUE(motif[0] & MotifFunctions)
        << "the box leaves it to the window manager what it may do";
    EXPECT_EQ(motif[1] & (FunctionResize | FunctionMinimize | FunctionMaximize), 0u);
    ASSERT_TRUE(motif[0] & MotifDecorations);
    EXPECT_EQ(motif[2] & (DecorMinimize | DecorMaximize), 0u);
    std::vector<std::string> actions;
    ASSERT_TRUE(WaitUntil(
        [&] {
            actions.clear();
            for (const unsigned long atom : x.Property(*box, "_NET_WM_ALLOWED_ACTIONS"))
                actions.push_back(x.AtomName(atom));
            return !actions.empty();
        },
        5s))
        << "the window manager gave the box no allowed actions";
    for (const std::string& action : actions)
        for (const char* offered : {"MINIMIZE", "MAXIMIZE", "RESIZE"})
            EXPECT_EQ(action.find(offered), std::string::npos) << action;

    // Wide enough that its title is not squeezed by the title bar's buttons.
    EXPECT_GE(w, 190);

    // Activating the main window brings the box forward.
    EXPECT_TRUE(WaitUntil([&] { return Active() == *box; }, 5s)) << "the box did not get the focus";
    Xdotool("windowactivate", window);
    EXPECT_TRUE(WaitUntil([&] { return Active() == *box && StackedOver(*box, window); }, 5s))
        << "activating the main window left the box behind";

    Dismiss(*box);
}

TEST_P(UnderAWindowManager, NothingMinimisesTheMessageBox) {
    const std::optional<Window> box = OpenCellsUntilAMine();
    ASSERT_TRUE(box) << "no mine was found on the whole board";
    const Point boxAt = Origin(*box), windowAt = Origin(window);

    // What a pager or a script does; some window managers minimise whatever they are asked to.
    Xdotool("windowminimize", *box);
    ASSERT_TRUE(x.SyncWithWindowManager(5s)) << "the window manager did not answer";
    EXPECT_TRUE(WaitUntil([&] { return Shown(*box) && Shown(window); }, 5s))
        << "the box, or the window with it, was minimised";
    EXPECT_EQ(Origin(*box), boxAt);
    EXPECT_EQ(Origin(window), windowAt);

    Dismiss(*box);
}

TEST_P(UnderAWindowManager, TheMessageBoxComesBackWhereItWasWithItsWindow) {
    const std::optional<Window> box = OpenCellsUntilAMine();
    ASSERT_TRUE(box) << "no mine was found on the whole board";
    const Point centredAt = Origin(*box), windowAt = Origin(window);

    // The player drags the box aside, then minimises the window it blocks: the box goes with the
    // window, and comes back with it, where the player left it.
    Xdotool("windowmove", *box,
            {std::to_string(centredAt.x - 150), std::to_string(centredAt.y - 120)});
    ASSERT_TRUE(WaitUntil([&] { return Origin(*box) != centredAt; }, 5s))
        << "the box was not moved";
    const Point boxAt = Origin(*box);
    Xdotool("windowminimize", window);
    EXPECT_TRUE(WaitUntil([&] { return !x.Viewable(window) && !x.Viewable(*box); }, 5s))
        << "the box stayed while its window was minimised";
    Xdotool("windowactivate", window);
    EXPECT_TRUE(WaitUntil([&] { return Shown(window) && Shown(*box) && Active() == *box; }, 5s))
        << "restoring the window did not bring the box back";
    // The window manager may show the frames flying back: they must land where they were.
    EXPECT_TRUE(WaitUntil([&] { return Origin(*box) == boxAt && Origin(window) == windowAt; }, 5s))
        << "the box came back at " << testing::PrintToString(Origin(*box)) << ", not "
        << testing::PrintToString(boxAt) << ", and the window at "
        << testing::PrintToString(Origin(window)) << ", not " << testing::PrintToString(windowAt);
    Dismiss(*box);

    // The next message's box is centred like the first.
    const std::optional<Window> next = TheMineAgain();
    ASSERT_TRUE(next) << "the mine gave no second message";
    EXPECT_EQ(Origin(*next), centredAt) << "the next box came elsewhere";
    Dismiss(*next);
}

TEST_P(UnderAWindowManager, ABoxMadeToFillTheScreenKeepsItsContentAndTheNextOpensAsTheFirst) {
    const std::optional<Window> box = OpenCellsUntilAMine();
    ASSERT_TRUE(box) << "no mine was found on the whole board";
    ASSERT_TRUE(WaitUntil([&] { return Active() == *box; }, 5s)) << "the box did not get the focus";
    const Point boxAt = Origin(*box);
    int w = 0, h = 0;
    x.WindowSize(*box, w, h);
    const Screenshot own = x.Capture(*box);

    // What the window manager's keys for maximising and filling the screen do, where it has them,
    // and what a pager asks for.
    if (GetParam() != WindowManager::Openbox)
        for (const char* keys : {"alt+F10", "alt+F11"})
            RunCommand({"xdotool", "key", keys}, {"DISPLAY=" + server.Display()});
    for (const char* state : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                              "_NET_WM_STATE_FULLSCREEN"})
        x.AskForState(*box, state);
    ASSERT_TRUE(x.SyncWithWindowManager(5s)) << "the window manager did not answer";
    int filledW = 0, filledH = 0;
    x.WindowSize(*box, filledW, filledH);
    if (filledW > w || filledH > h) {
        // The text and the button where the box's own size puts them, the rest empty.
        ASSERT_TRUE(WaitUntil(
            [&] {
                const Screenshot filled = x.Capture(*box);
                if (filled.width < w || filled.height < h) return false;
                for (int y = 0; y < h; ++y)
                    for (int x0 = 0; x0 < w; ++x0)
                        if (filled.at(x0, y) != own.at(x0, y)) return false;
                return true;
            },
            5s))
            << "made " << filledW << " x " << filledH << ", the box moved its content";
    }
    Dismiss(*box);

    const std::optional<Window> next = TheMineAgain();
    ASSERT_TRUE(next) << "the mine gave no second message";
    int nextW = 0, nextH = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            x.WindowSize(*next, nextW, nextH);
            return Origin(*next) == boxAt && nextW == w && nextH == h;
        },
        5s))
        << "the next box came at " << testing::PrintToString(Origin(*next)) << ", " << nextW
        << " x " << nextH << ", not at " << testing::PrintToString(boxAt) << ", " << w << " x "
        << h;
    Dismiss(*next);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, UnderAWindowManager,
                         testing::Values(WindowManager::Openbox, WindowManager::Fluxbox,
                                         WindowManager::Icewm),
                         [](const testing::TestParamInfo<WindowManager::Kind>& info) {
                             std::string name = WindowManager::Name(info.param);
                             name[0] = static_cast<char>(std::toupper(name[0]));
                             return name;
                         });

}  // namespace
