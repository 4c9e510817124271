// The game's entry in a task bar is labelled with the application title, "dravik" by the
// program's file name, while the window's caption stays "Dravik". On X11 that label is the
// window's icon name, which IceWM's task bar shows (as openbox's list of minimised windows does).
#include <gtest/gtest.h>

#include <string>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;

TEST(TaskBarLabel, IsTheApplicationTitleWhileTheCaptionStays) {
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    X11Session x(server.Display());
    ASSERT_TRUE(x.ParkPointer());
    WindowManager icewm(WindowManager::Icewm, server.Display());
    ASSERT_TRUE(icewm.Ready(x, 10s)) << "IceWM did not start";
    GameProcess game(DRAVIK_EXECUTABLE, {{}, {}, {"DISPLAY=" + server.Display()}});
    const auto window = x.FindWindow("Dravik", game.Pid(), 30s);
    ASSERT_TRUE(window) << "no window \"Dravik\" appeared";
    ASSERT_TRUE(WaitUntil([&] { return ShowsABoard(x.Capture(*window)); }, 10s));

    EXPECT_EQ(x.TextProperty(*window, "_NET_WM_ICON_NAME"), "dravik");
    EXPECT_EQ(x.TextProperty(*window, "WM_ICON_NAME"), "dravik");
    EXPECT_EQ(x.TextProperty(*window, "_NET_WM_NAME"), "Dravik");
    EXPECT_EQ(x.TextProperty(*window, "WM_NAME"), "Dravik");

    // The task bar's entry shows that label: labelled with the caption instead, it changes, and
    // with the label back, it is as it was.
    const auto taskBar = x.FindWindow("TaskPane", 0, 10s);
    ASSERT_TRUE(taskBar) << "IceWM shows no task bar";
    Screenshot labelled;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Screenshot before = labelled;
            labelled = x.Capture(*taskBar);
            return labelled.width > 0 && labelled.rgb == before.rgb;
        },
        10s))
        << "the task bar never settled";
    const auto relabel = [&](const std::string& label) {
        x.SetTextProperty(*window, "_NET_WM_ICON_NAME", "UTF8_STRING", label);
        x.SetTextProperty(*window, "WM_ICON_NAME", "STRING", label);
    };
    relabel("Dravik");
    EXPECT_TRUE(WaitUntil([&] { return x.Capture(*taskBar).rgb != labelled.rgb; }, 5s))
        << "the task bar shows the caption, not the application title";
    relabel("dravik");
    EXPECT_TRUE(WaitUntil([&] { return x.Capture(*taskBar).rgb == labelled.rgb; }, 5s))
        << "the task bar did not show the application title again";

    x.CloseBox(*window);
    EXPECT_EQ(game.WaitForExit(20s), 0);
}

}  // namespace
