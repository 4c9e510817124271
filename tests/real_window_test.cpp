// The built game in a real window on an X server: what a player sees and clicks.
#include <gtest/gtest.h>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t Black = 0x000000, White = 0xffffff, ButtonFace = 0xf0f0f0;

// The bitmap's corner sits at client (1, 1), inside the panel's edge.
constexpr int BitmapX = 1, BitmapY = 1;

class RealWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Connected()) << "no X server: run the suite through the README's test command";
        ASSERT_TRUE(game.Running());
        const auto found = x.FindWindow("Dravik", 30s);
        ASSERT_TRUE(found) << "no window \"Dravik\" appeared";
        window = *found;
        x.ClientOrigin(window, originX, originY);
        // Wait for the first paint: the grid's top-left corner turns black.
        ASSERT_TRUE(WaitUntil([&] { return Shot().at(BitmapX + 25, BitmapY + 25) == Black; }, 10s));
    }

    Screenshot Shot() { return x.Capture(window); }
    std::uint32_t BoardPixel(const Screenshot& s, int bx, int by) { return s.at(BitmapX + bx, BitmapY + by); }

    X11Session x;
    GameProcess game{DRAVIK_EXECUTABLE};
    Window window = 0;
    int originX = 0, originY = 0;
};

TEST_F(RealWindow, ShowsTheGridAndClosesWithExitStatusZero) {
    const Screenshot shot = Shot();
    EXPECT_EQ(shot.width, 502);
    EXPECT_EQ(shot.height, 403);
    EXPECT_EQ(originX, 192);
    EXPECT_EQ(originY, 107);
    for (int c = 1; c <= 16; ++c)
        for (int r = 1; r <= 16; ++r) {
            // Outline corners and edges black, insides white.
            ASSERT_EQ(BoardPixel(shot, 20 * c + 5, 20 * r + 5), Black) << c << ", " << r;
            ASSERT_EQ(BoardPixel(shot, 20 * c + 25, 20 * r + 15), Black) << c << ", " << r;
            ASSERT_EQ(BoardPixel(shot, 20 * c + 15, 20 * r + 15), White) << c << ", " << r;
        }
    EXPECT_EQ(BoardPixel(shot, 345, 345), Black);
    EXPECT_EQ(BoardPixel(shot, 346, 346), White);
    EXPECT_EQ(BoardPixel(shot, 24, 24), White);
    EXPECT_EQ(shot.at(390, 300), ButtonFace);  // the side panel

    x.Click(1, originX + 416 + 37, originY + 359 + 8 + 12);  // 關閉
    const auto status = game.WaitForExit(20s);
    ASSERT_TRUE(status) << "the game did not end after 關閉";
    EXPECT_EQ(*status, 0);
}

}  // namespace
