// The game's window when the screen changes under it, as when a laptop is undocked or its
// resolution lowered: a window that still fits on the screen it is on stays where it is; one that
// no longer fits moves as little as it must into the free area of that screen, frame and title
// bar included, as at opening; on a screen smaller than the window, its top-left corner goes to
// the area's. With no window manager and under openbox and fluxbox, each of which does its own
// moving first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;

// The two monitors side by side on one X screen, when a case has them.
const std::string LeftMonitor = "1280/338x1024/271+0+0", RightMonitor = "1280/338x1024/271+1280+0";
constexpr ScreenRect LeftMonitorArea{0, 0, 1280, 1024};

struct ScreenChange {
    const char* name;
    const char* screen;              // Xvfb's
    bool twoMonitors;                // LEFT and RIGHT, until the change takes RIGHT away
    std::optional<ScreenRect> from;  // where the window is put before the change, if elsewhere
    std::optional<std::pair<int, int>> resolution;  // the screen's new size, if it changes
    bool stillFits;                                 // after the change, where it is
};
void PrintTo(const ScreenChange& change, std::ostream* out) {
    *out << change.name;
}
using UnderAChange = std::tuple<ScreenChange, std::optional<WindowManager::Kind>>;

// Where a side of the frame goes so that the frame lies in [low, low + room): where it was if it
// does there, else moved as little as it must; where it is longer than that, to low.
int LeastMove(int start, int length, int low, int room) {
    if (length > room) return low;
    return std::clamp(start, low, low + room - length);
}

class RealWindowUnderAScreenChange : public testing::TestWithParam<UnderAChange> {
protected:
    bool Xrandr(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"xrandr", "-display", server->Display()});
        return RunCommand(arguments);
    }
    // The screen's output driven at a mode of that size, made for it.
    bool SetResolution(int width, int height) {
        const std::string mode = std::to_string(width) + "x" + std::to_string(height);
        return Xrandr({"--newmode", mode, "0", std::to_string(width), "0", "0", "0",
                       std::to_string(height), "0", "0", "0"}) &&
               Xrandr({"--addmode", "screen", mode}) &&
               Xrandr({"--output", "screen", "--mode", mode});
    }

    std::optional<PrivateXServer> server;
};

TEST_P(RealWindowUnderAScreenChange, StaysWhereItFitsAndOtherwiseMovesAsLittleAsItMust) {
    const auto& [change, kind] = GetParam();
    server.emplace(change.screen);
    ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
    if (change.twoMonitors) {
        ASSERT_TRUE(Xrandr({"--setmonitor", "LEFT", LeftMonitor, "screen"}));
        ASSERT_TRUE(Xrandr({"--setmonitor", "RIGHT", RightMonitor, "none"}));
    }
    X11Session x(server->Display());
    ASSERT_TRUE(x.ParkPointer());
    std::optional<WindowManager> windowManager;
    if (kind) {
        windowManager.emplace(*kind, server->Display());
        ASSERT_TRUE(windowManager->Ready(x, 10s)) << WindowManager::Name(*kind) << " did not start";
    }
    GameProcess game(DRAVIK_EXECUTABLE, {{}, {}, {"DISPLAY=" + server->Display()}});
    const auto window = x.FindWindow("Dravik", game.Pid(), 30s);
    ASSERT_TRUE(window) << "no window \"Dravik\" appeared";
    ASSERT_TRUE(WaitUntil([&] { return ShowsABoard(x.Capture(*window)); }, 10s));
    if (change.from) {
        x.MoveWindow(*window, change.from->x, change.from->y);
        ASSERT_TRUE(WaitUntil([&] { return x.FrameGeometry(*window).x == change.from->x; }, 5s))
            << "the window was not moved to where the case starts";
    }
    const ScreenRect before = x.FrameGeometry(*window);

    if (change.resolution) {
        ASSERT_TRUE(SetResolution(change.resolution->first, change.resolution->second));
    } else {
        ASSERT_TRUE(Xrandr({"--delmonitor", "RIGHT"}));
    }
    // The free area of the screen the window is on now, as the window manager has it by then:
    // what it leaves of the screen, or of the monitor that is left.
    ScreenRect area, target, now;
    const auto settled = [&] {
        const ScreenRect work = x.WorkArea();
        area = work;
        if (change.twoMonitors) {
            area.x = std::max(work.x, LeftMonitorArea.x);
            area.y = std::max(work.y, LeftMonitorArea.y);
            area.width = std::min(work.right(), LeftMonitorArea.right()) - area.x;
            area.height = std::min(work.bottom(), LeftMonitorArea.bottom()) - area.y;
        }
        target = {LeastMove(before.x, before.width, area.x, area.width),
                  LeastMove(before.y, before.height, area.y, area.height), before.width,
                  before.height};
        now = x.FrameGeometry(*window);
        return now.x == target.x && now.y == target.y;
    };
    if (change.stillFits) {
        // Nothing to wait for but time: the game lets a change settle for a fifth of a second.
        EXPECT_FALSE(WaitUntil(
            [&] {
                now = x.FrameGeometry(*window);
                return now.x != before.x || now.y != before.y;
            },
            1500ms))
            << "the window still fitted at " << before.x << ", " << before.y << " but was moved to "
            << now.x << ", " << now.y;
    } else {
        EXPECT_TRUE(WaitUntil(settled, 5s))
            << "the frame went from " << before.x << ", " << before.y << " to " << now.x << ", "
            << now.y << ", not to " << target.x << ", " << target.y << " (" << before.width << " x "
            << before.height << " in " << area.x << ", " << area.y << ", " << area.width << " x "
            << area.height << ")";
    }

    // Still the game, painted and answering.
    EXPECT_TRUE(WaitUntil([&] { return ShowsABoard(x.Capture(*window)); }, 5s));
    x.CloseBox(*window);
    EXPECT_EQ(game.WaitForExit(20s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RealWindowUnderAScreenChange,
    testing::Combine(
        testing::Values(
            ScreenChange{
                "AResolutionBelowTheWindow", "1280x1024x24", false, {}, {{640, 480}}, false},
            ScreenChange{
                "AResolutionSmallerThanTheWindow", "1280x1024x24", false, {}, {{480, 360}}, false},
            ScreenChange{
                "AResolutionTheWindowStillFits", "1280x1024x24", false, {}, {{1024, 768}}, true},
            ScreenChange{"TheMonitorUnderTheWindowRemoved",
                         "2560x1024x24",
                         true,
                         ScreenRect{1400, 100, 0, 0},
                         {},
                         false},
            ScreenChange{"TheOtherMonitorRemoved", "2560x1024x24", true, {}, {}, true}),
        testing::Values(std::optional<WindowManager::Kind>(), std::optional(WindowManager::Openbox),
                        std::optional(WindowManager::Fluxbox))),
    [](const testing::TestParamInfo<UnderAChange>& info) {
        const std::optional<WindowManager::Kind> kind = std::get<1>(info.param);
        std::string under = kind ? WindowManager::Name(*kind) : "NoWindowManager";
        under[0] = static_cast<char>(std::toupper(under[0]));
        return std::string(std::get<0>(info.param).name) + "Under" + under;
    });

}  // namespace
