// The built game on screens of other scales: 125 % to 200 %, and a move between two monitors of
// different scale. The board stays crisp (each bitmap pixel a block of device pixels, never
// smoothed), nothing stray shows beside it, and the pointer lands on the cell it is over.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <string>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t Black = 0x000000, White = 0xffffff, ButtonFace = 0xf0f0f0;
constexpr std::uint32_t Red = 0xff0000, Blue = 0x0000ff, Silver = 0xc0c0c0;

// The game's window on an X server, read and driven at a scale: logical pixels in, device out.
class ScaledWindow {
public:
    ScaledWindow(X11Session& x, GameProcess& game, double scale)
        : x_(x), game_(game), scale_(scale) {}

    bool Find() {
        const auto found = x_.FindWindow("Dravik", game_.Pid(), 30s);
        if (found) window_ = *found;
        return found.has_value();
    }
    void SetScale(double scale) { scale_ = scale; }
    Window Id() const { return window_; }

    // The device pixel in the middle of a logical client pixel.
    int Device(int logical) const { return static_cast<int>(std::floor((logical + 0.5) * scale_)); }
    std::uint32_t Client(const Screenshot& shot, int lx, int ly) const {
        return shot.at(Device(lx), Device(ly));
    }
    // The board's bitmap sits at client (1, 1).
    std::uint32_t Board(const Screenshot& shot, int bx, int by) const {
        return Client(shot, 1 + bx, 1 + by);
    }
    Screenshot Shot() { return x_.Capture(window_); }

    bool ShowsAFreshBoard() {
        const Screenshot shot = Shot();
        int w = 0, h = 0;
        x_.WindowSize(window_, w, h);
        return w == static_cast<int>(std::lround(502 * scale_)) &&
               h == static_cast<int>(std::lround(403 * scale_)) && shot.width == w &&
               Board(shot, 25, 25) == Black && Board(shot, 345, 345) == Black &&
               Board(shot, 35, 35) == White && Client(shot, 390, 300) == ButtonFace;
    }
    void PointAtBoard(int bx, int by) {
        int ox = 0, oy = 0;
        x_.ClientOrigin(window_, ox, oy);
        x_.MovePointer(ox + Device(1 + bx), oy + Device(1 + by));
    }
    void ClickBoard(unsigned button, int bx, int by) {
        PointAtBoard(bx, by);
        x_.Press(button);
        x_.Release(button);
    }
    void ClickClient(int lx, int ly) {
        int ox = 0, oy = 0;
        x_.ClientOrigin(window_, ox, oy);
        x_.Click(1, ox + Device(lx), oy + Device(ly));
    }

private:
    X11Session& x_;
    GameProcess& game_;
    double scale_;
    Window window_ = 0;
};

// The board as a player checks it: every outline and inside where it belongs, in pure colours.
testing::AssertionResult BoardIsWholeAndCrisp(ScaledWindow& window, const Screenshot& shot) {
    for (int c = 1; c <= 16; ++c)
        for (int r = 1; r <= 16; ++r)
            if (window.Board(shot, 20 * c + 5, 20 * r + 15) != Black ||
                window.Board(shot, 20 * c + 15, 20 * r + 5) != Black ||
                window.Board(shot, 20 * c + 15, 20 * r + 15) != White)
                return testing::AssertionFailure()
                       << "cell (" << c << ", " << r << ") is not drawn";
    // A row of device pixels across the grid: a smoothed bitmap would show greys on the lines.
    const int y = window.Device(1 + 20 * 5 + 15);
    for (int x = window.Device(1 + 20); x < window.Device(1 + 350); ++x)
        if (shot.at(x, y) != Black && shot.at(x, y) != White)
            return testing::AssertionFailure()
                   << "device pixel (" << x << ", " << y << ") is #" << std::hex << shot.at(x, y);
    return testing::AssertionSuccess();
}

// Nothing black between the board image and the panels' edges, where only the panels show.
testing::AssertionResult NoStrayBlack(ScaledWindow& window, const Screenshot& shot) {
    const int imageBottom = window.Device(1 + 356), imageRight = window.Device(1 + 374);
    for (int y = imageBottom + 1; y < window.Device(360); ++y)
        for (int x = 0; x < window.Device(376); ++x)
            if (shot.at(x, y) == Black)
                return testing::AssertionFailure() << "black at device (" << x << ", " << y << ")";
    for (int x = imageRight + 1; x < window.Device(377); ++x)
        for (int y = 0; y < window.Device(358); ++y)
            if (shot.at(x, y) == Black)
                return testing::AssertionFailure() << "black at device (" << x << ", " << y << ")";
    return testing::AssertionSuccess();
}

// Hover and clicks on a corner, the middle and the far corner land on those cells.
void PlayCornersAndMiddle(ScaledWindow& window, X11Session& x, GameProcess& game) {
    for (const auto& [c, r] : {std::pair{1, 1}, {8, 8}, {16, 16}}) {
        window.PointAtBoard(20 * c + 15, 20 * r + 15);
        EXPECT_TRUE(WaitUntil(
            [&] { return window.Board(window.Shot(), 20 * c + 5, 20 * r + 15) == Red; }, 5s))
            << "hovering cell (" << c << ", " << r << ") did not outline it";
    }
    window.ClickBoard(3, 20 * 1 + 15, 20 * 16 + 15);
    EXPECT_TRUE(WaitUntil(
        [&] { return window.Board(window.Shot(), 20 * 1 + 13, 20 * 16 + 12) == Blue; }, 5s))
        << "the right click did not flag cell (1, 16)";
    for (const auto& [c, r] : {std::pair{16, 1}, {8, 9}}) {
        window.ClickBoard(1, 20 * c + 15, 20 * r + 15);
        const auto opened = [&] {
            const std::uint32_t inside = window.Board(window.Shot(), 20 * c + 7, 20 * r + 7);
            return inside == Silver || x.FindWindow("dravik", game.Pid(), 0ms).has_value();
        };
        EXPECT_TRUE(WaitUntil(opened, 5s))
            << "the left click did not open cell (" << c << ", " << r << ")";
        if (const auto box = x.FindWindow("dravik", game.Pid(), 0ms)) {
            x.Key(*box, XK_Return);  // a mine, as it happens
            WaitUntil([&] { return !x.FindWindow("dravik", game.Pid(), 0ms); }, 5s);
        }
    }
}

void CloseWithTheButton(ScaledWindow& window, GameProcess& game) {
    window.ClickClient(416 + 37, 359 + 8 + 12);
    const auto status = game.WaitForExit(20s);
    ASSERT_TRUE(status) << "the game did not end after 關閉";
    EXPECT_EQ(*status, 0);
}

class RealWindowAtScale : public testing::TestWithParam<double> {};

TEST_P(RealWindowAtScale, KeepsTheBoardCrispAndThePointerOnTheRightCell) {
    const double scale = GetParam();
    // A screen of its own, large enough for the window at twice its size where it opens.
    PrivateXServer server("2560x1600x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    X11Session x(server.Display());
    ASSERT_TRUE(x.ParkPointer());
    GameProcess game(
        DRAVIK_EXECUTABLE,
        {{}, {}, {"DISPLAY=" + server.Display(), "QT_SCALE_FACTOR=" + std::to_string(scale)}});
    ScaledWindow window(x, game, scale);
    ASSERT_TRUE(window.Find()) << "no window \"Dravik\" appeared";
    ASSERT_TRUE(WaitUntil([&] { return window.ShowsAFreshBoard(); }, 10s))
        << "the board was never painted at its scaled place";
    const Screenshot shot = window.Shot();
    EXPECT_TRUE(BoardIsWholeAndCrisp(window, shot));
    EXPECT_TRUE(NoStrayBlack(window, shot));
    PlayCornersAndMiddle(window, x, game);
    CloseWithTheButton(window, game);
}

INSTANTIATE_TEST_SUITE_P(Scales, RealWindowAtScale, testing::Values(1.0, 1.25, 1.5, 2.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return "Percent" + std::to_string(std::lround(info.param * 100));
                         });

TEST(RealWindowBetweenScreens, KeepsItsLayoutOnAMonitorOfAnotherScale) {
    // Two monitors side by side on one X screen: 1280 pixels at 100 %, then 1920 at 200 %.
    PrivateXServer server("3200x1200x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(RunCommand({"xrandr", "-display", server.Display(), "--setmonitor", "LEFT",
                            "1280/338x1200/317+0+0", "screen"}));
    ASSERT_TRUE(RunCommand({"xrandr", "-display", server.Display(), "--setmonitor", "RIGHT",
                            "1920/254x1200/159+1280+0", "none"}));
    X11Session x(server.Display());
    ASSERT_TRUE(x.ParkPointer());
    GameProcess game(
        DRAVIK_EXECUTABLE,
        {{}, {}, {"DISPLAY=" + server.Display(), "QT_SCREEN_SCALE_FACTORS=LEFT=1;RIGHT=2"}});
    ScaledWindow window(x, game, 1.0);
    ASSERT_TRUE(window.Find()) << "no window \"Dravik\" appeared";
    ASSERT_TRUE(WaitUntil([&] { return window.ShowsAFreshBoard(); }, 10s));

    // Dragged onto the 200 % monitor: the same logical layout, twice the device pixels.
    x.MoveWindow(window.Id(), 1400, 50);
    window.SetScale(2.0);
    ASSERT_TRUE(WaitUntil([&] { return window.ShowsAFreshBoard(); }, 10s))
        << "on the 200 % monitor the window did not keep its 502 x 403 logical layout";
    const Screenshot shot = window.Shot();
    EXPECT_TRUE(BoardIsWholeAndCrisp(window, shot));
    // Both buttons are there: their light faces, and their captions' dark ink.
    for (const int left : {328, 416}) {
        EXPECT_GT(window.Client(shot, left + 5, 359 + 8 + 12) & 0xff, 0xe0u);
        bool caption = false;
        for (int lx = left + 20; lx < left + 55; ++lx)
            caption |= (window.Client(shot, lx, 359 + 8 + 12) & 0xff) < 0x60;
        EXPECT_TRUE(caption) << "the button at " << left << " shows no caption";
    }
    PlayCornersAndMiddle(window, x, game);

    // And back at 100 %.
    x.MoveWindow(window.Id(), 100, 50);
    window.SetScale(1.0);
    int w = 0, h = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            x.WindowSize(window.Id(), w, h);
            const Screenshot back = window.Shot();
            return w == 502 && h == 403 && back.width == 502 &&
                   window.Board(back, 25, 25) == Black &&
                   window.Client(back, 390, 300) == ButtonFace;
        },
        10s))
        << "back on the 100 % monitor the window is " << w << " x " << h;
    CloseWithTheButton(window, game);
}

}  // namespace
