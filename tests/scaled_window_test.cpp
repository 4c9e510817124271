// The built game on screens of other scales: 125 % to 200 %, and a move between two monitors of
// different scale. The board stays crisp (each bitmap pixel a block of device pixels, never
// smoothed), nothing stray shows beside it, and the pointer lands on the cell it is over.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;
using namespace designed;

// A colour as the failure messages give it; the assertions' streams drop std::hex.
std::string Hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xffffffu);
    return text;
}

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
    std::uint32_t Client(const Screenshot& shot, Point p) const { return Client(shot, p.x, p.y); }
    std::uint32_t Board(const Screenshot& shot, Point p) const { return Client(shot, InClient(p)); }
    Screenshot Shot() { return x_.Capture(window_); }

    bool ShowsAFreshBoard() {
        const Screenshot shot = Shot();
        int w = 0, h = 0;
        x_.WindowSize(window_, w, h);
        return w == static_cast<int>(std::lround(ClientArea.width * scale_)) &&
               h == static_cast<int>(std::lround(ClientArea.height * scale_)) && shot.width == w &&
               Board(shot, {GridFirstLine, GridFirstLine}) == Black &&
               Board(shot, {GridLastLine, GridLastLine}) == Black &&
               Board(shot, CellMiddle(1, 1)) == White && Client(shot, InTheSidePanel) == ButtonFace;
    }
    void PointAtBoard(Point p) {
        int ox = 0, oy = 0;
        x_.ClientOrigin(window_, ox, oy);
        const Point inClient = InClient(p);
        x_.MovePointer(ox + Device(inClient.x), oy + Device(inClient.y));
    }
    void ClickBoard(unsigned button, Point p) {
        PointAtBoard(p);
        x_.Press(button);
        x_.Release(button);
    }
    void ClickClient(Point p) {
        int ox = 0, oy = 0;
        x_.ClientOrigin(window_, ox, oy);
        x_.Click(1, ox + Device(p.x), oy + Device(p.y));
    }

private:
    X11Session& x_;
    GameProcess& game_;
    double scale_;
    Window window_ = 0;
};

// The board as a player checks it: every outline and inside where it belongs, in pure colours.
testing::AssertionResult BoardIsWholeAndCrisp(ScaledWindow& window, const Screenshot& shot) {
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r)
            if (window.Board(shot, LeftSide(c, r)) != Black ||
                window.Board(shot, TopSide(c, r)) != Black ||
                window.Board(shot, CellMiddle(c, r)) != White)
                return testing::AssertionFailure()
                       << "cell (" << c << ", " << r << ") is not drawn";
    // A row of device pixels across the grid: a smoothed bitmap would show greys on the lines.
    const int y = window.Device(InClient(CellMiddle(5, 5)).y);
    for (int x = window.Device(InClient({Pitch, 0}).x);
         x < window.Device(InClient({GridLastLine + Margin, 0}).x); ++x)
        if (shot.at(x, y) != Black && shot.at(x, y) != White)
            return testing::AssertionFailure()
                   << "device pixel (" << x << ", " << y << ") is " << Hex(shot.at(x, y));
    return testing::AssertionSuccess();
}

// Nothing black between the board image and the panels' edges, where only the panels show.
testing::AssertionResult NoStrayBlack(ScaledWindow& window, const Screenshot& shot) {
    const int imageBottom = window.Device(Img1.bottom()), imageRight = window.Device(Img1.right());
    for (int y = imageBottom + 1; y < window.Device(Pnl2.y + 1); ++y)
        for (int x = 0; x < window.Device(Pnl3.x); ++x)
            if (shot.at(x, y) == Black)
                return testing::AssertionFailure() << "black at device (" << x << ", " << y << ")";
    for (int x = imageRight + 1; x < window.Device(Pnl3.x + 1); ++x)
        for (int y = 0; y < window.Device(Pnl1.bottom()); ++y)
            if (shot.at(x, y) == Black)
                return testing::AssertionFailure() << "black at device (" << x << ", " << y << ")";
    return testing::AssertionSuccess();
}

// Where one outline of a cell lies on the screen: the device pixels near its designed place that
// show ink, anything but a covered cell's white, along a line through the cell.
struct OutlinePlace {
    int c, r;
    const char* side;
    std::vector<int> ink;
};

// Every cell's four outlines, each read along a line through the cell whose flag, if it has one,
// lies well away from the outlines there: a device row below the pennant, a device column right
// of the staff.
std::vector<OutlinePlace> OutlinePlaces(ScaledWindow& window, const Screenshot& shot) {
    std::vector<OutlinePlace> places;
    const auto place = [&](int c, int r, const char* side, int line, bool across) {
        const int at = window.Device(BitmapInClient.x + line),
                  through =
                      window.Device(BitmapInClient.x + (across ? OutlineTop(r) + Pitch - Margin
                                                               : OutlineLeft(c) + Pitch - Margin));
        OutlinePlace found{c, r, side, {}};
        for (int d = at - 2; d <= at + 2; ++d)
            if ((across ? shot.at(d, through) : shot.at(through, d)) != White)
                found.ink.push_back(d);
        places.push_back(found);
    };
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r) {
            place(c, r, "left", OutlineLeft(c), true);
            place(c, r, "right", OutlineRight(c), true);
            place(c, r, "top", OutlineTop(r), false);
            place(c, r, "bottom", OutlineBottom(r), false);
        }
    return places;
}

testing::AssertionResult OutlinesStayPut(const std::vector<OutlinePlace>& before,
                                         const std::vector<OutlinePlace>& after) {
    const auto pixels = [](const std::vector<int>& ink) {
        std::string list;
        for (const int d : ink) list += " " + std::to_string(d);
        return ink.empty() ? std::string(" none") : list;
    };
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i].ink != after[i].ink)
            return testing::AssertionFailure()
                   << "cell (" << before[i].c << ", " << before[i].r << ")'s " << before[i].side
                   << " outline lay on device pixels" << pixels(before[i].ink) << ", now on"
                   << pixels(after[i].ink);
    return testing::AssertionSuccess();
}

// Every device pixel of the grid in one of the colours the board was drawn in: nothing smoothed.
testing::AssertionResult OnlyPureColours(ScaledWindow& window, const Screenshot& shot) {
    const int first = BitmapInClient.x + GridFirstLine, last = BitmapInClient.x + GridLastLine;
    for (int y = window.Device(first); y <= window.Device(last); ++y)
        for (int x = window.Device(first); x <= window.Device(last); ++x)
            if (const std::uint32_t pixel = shot.at(x, y);
                pixel != Black && pixel != White && pixel != Red && pixel != Blue)
                return testing::AssertionFailure()
                       << "device pixel (" << x << ", " << y << ") is " << Hex(pixel);
    return testing::AssertionSuccess();
}

// Any of the flag's blue within the cell.
bool ShowsAFlag(ScaledWindow& window, const Screenshot& shot, int c, int r) {
    const Box inside = CellInside(c, r);
    const Point from = InClient({inside.x, inside.y}),
                to = InClient({inside.right(), inside.bottom()});
    for (int y = window.Device(from.y); y <= window.Device(to.y); ++y)
        for (int x = window.Device(from.x); x <= window.Device(to.x); ++x)
            if (shot.at(x, y) == Blue) return true;
    return false;
}

// Hover and clicks on a corner, the middle and the far corner land on those cells.
void PlayCornersAndMiddle(ScaledWindow& window, X11Session& x, GameProcess& game) {
    for (const auto& [c, r] : {std::pair{1, 1}, {8, 8}, {16, 16}}) {
        window.PointAtBoard(CellMiddle(c, r));
        EXPECT_TRUE(
            WaitForColour([&] { return window.Board(window.Shot(), LeftSide(c, r)); }, Red, 5s))
            << "hovering cell (" << c << ", " << r << ") did not outline it";
    }
    window.ClickBoard(3, CellMiddle(1, Side));
    EXPECT_TRUE(WaitForColour([&] { return window.Board(window.Shot(), OnTheStaff(1, Side, 6)); },
                              Blue, 5s))
        << "the right click did not flag cell (1, 16)";
    for (const auto& [c, r] : {std::pair{16, 1}, {8, 9}}) {
        window.ClickBoard(1, CellMiddle(c, r));
        const auto opened = [&] {
            const std::uint32_t inside = window.Board(window.Shot(), CellFill(c, r));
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
    window.ClickClient(MiddleOf(Pnl2, BtnClose));
    const auto status = game.WaitForExit(20s);
    ASSERT_TRUE(status) << "the game did not end after 關閉";
    EXPECT_EQ(*status, 0);
}

class RealWindowAtScale : public testing::TestWithParam<double> {
protected:
    // The game on a screen of its own, large enough for the window at twice its size where it
    // opens, once its first board is painted.
    void SetUp() override {
        const double scale = GetParam();
        server_.emplace("2560x1600x24");
        ASSERT_FALSE(server_->Display().empty()) << "Xvfb did not start";
        x_.emplace(server_->Display());
        ASSERT_TRUE(x_->ParkPointer());
        game_.emplace(DRAVIK_EXECUTABLE,
                      GameProcess::Options{{},
                                           {},
                                           {"DISPLAY=" + server_->Display(),
                                            "QT_SCALE_FACTOR=" + std::to_string(scale)}});
        window_.emplace(*x_, *game_, scale);
        ASSERT_TRUE(window_->Find()) << "no window \"Dravik\" appeared";
        ASSERT_TRUE(WaitUntil([&] { return window_->ShowsAFreshBoard(); }, 10s))
            << "the board was never painted at its scaled place";
    }

    std::optional<PrivateXServer> server_;
    std::optional<X11Session> x_;
    std::optional<GameProcess> game_;
    std::optional<ScaledWindow> window_;
};

TEST_P(RealWindowAtScale, KeepsTheBoardCrispAndThePointerOnTheRightCell) {
    ScaledWindow& window = *window_;
    const Screenshot shot = window.Shot();
    EXPECT_TRUE(BoardIsWholeAndCrisp(window, shot));
    EXPECT_TRUE(NoStrayBlack(window, shot));
    PlayCornersAndMiddle(window, *x_, *game_);
    CloseWithTheButton(window, *game_);
}

TEST_P(RealWindowAtScale, RepaintsLeaveEveryOutlineWhereThePaintOfTheWholeBoardPutIt) {
    ScaledWindow& window = *window_;
    const std::vector<OutlinePlace> first = OutlinePlaces(window, window.Shot());
    // Each flag repaints a part of the board twice, its cell's hover outline and then the flag:
    // parts whose corners fall between two device pixels at 125 % (the outline's) and at 150 %
    // (the flag's).
    for (const auto& [c, r] : {std::pair{1, 1}, {16, 1}, {7, 9}, {1, 16}, {16, 16}}) {
        window.ClickBoard(3, CellMiddle(c, r));
        ASSERT_TRUE(WaitUntil([&] { return ShowsAFlag(window, window.Shot(), c, r); }, 5s))
            << "cell (" << c << ", " << r << ") shows no flag";
    }
    const Screenshot played = window.Shot();
    EXPECT_TRUE(OutlinesStayPut(first, OutlinePlaces(window, played)));
    EXPECT_TRUE(OnlyPureColours(window, played));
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
    for (const int left : {BtnStart.x, BtnClose.x}) {
        const int middle = MiddleOf(Pnl2, BtnStart).y;
        EXPECT_GT(window.Client(shot, left + 5, middle) & 0xff, 0xe0u);
        bool caption = false;
        for (int lx = left + 20; lx < left + 55; ++lx)
            caption |= (window.Client(shot, lx, middle) & 0xff) < 0x60;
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
            return w == ClientArea.width && h == ClientArea.height &&
                   back.width == ClientArea.width &&
                   window.Board(back, {GridFirstLine, GridFirstLine}) == Black &&
                   window.Client(back, InTheSidePanel) == ButtonFace;
        },
        10s))
        << "back on the 100 % monitor the window is " << w << " x " << h;

    // Made larger by the player, it keeps the size it was given on the 200 % monitor too.
    const int largerWidth = 640, largerHeight = 480;
    ASSERT_TRUE(RunCommand({"xdotool", "windowsize", std::to_string(window.Id()),
                            std::to_string(largerWidth), std::to_string(largerHeight)},
                           {"DISPLAY=" + server.Display()}));
    const auto sized = [&](int width, int height) {
        return WaitUntil(
            [&] {
                x.WindowSize(window.Id(), w, h);
                return w == width && h == height;
            },
            10s);
    };
    ASSERT_TRUE(sized(largerWidth, largerHeight)) << "the window is " << w << " x " << h;
    x.MoveWindow(window.Id(), 1400, 50);
    EXPECT_TRUE(sized(2 * largerWidth, 2 * largerHeight))
        << "on the 200 % monitor the window made " << largerWidth << " x " << largerHeight << " is "
        << w << " x " << h << " device pixels";
    x.CloseBox(window.Id());
    const auto status = game.WaitForExit(20s);
    ASSERT_TRUE(status) << "the game did not end on its close box";
    EXPECT_EQ(*status, 0);
}

// A screen too small for the window at its scale, or not, under a window manager or none.
struct SmallScreen {
    const char* name;
    const char* screen;  // Xvfb's
    double scale;
    bool fontDpi;  // the scale comes from the fonts' dots per inch (Xft.dpi), not QT_SCALE_FACTOR
};
void PrintTo(const SmallScreen& small, std::ostream* out) {
    *out << small.name;
}
using OnAScreen = std::tuple<SmallScreen, std::optional<WindowManager::Kind>>;

// Along one side of the frame: at its designed place, or moved only so far as to end at the far
// edge of the area; where it is longer than the area, starting where the area starts. Rounding
// at a fractional scale may leave a device pixel or three either way.
testing::AssertionResult PlacedAlong(const char* side, int start, int length, int designed, int low,
                                     int room, int slack) {
    if (length > room) {
        if (start == low) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << side << ": longer than the area (" << length << " > " << room
               << ") but starts at " << start << ", not " << low;
    }
    if (start < low || start + length > low + room)
        return testing::AssertionFailure() << side << ": " << start << " + " << length
                                           << " is not inside " << low << " + " << room;
    if (std::abs(start - designed) <= slack || low + room - (start + length) <= 2 * slack)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << side << ": at " << start << ", neither at its designed "
                                       << designed << " nor against the far edge " << low + room;
}

class RealWindowOnAScreen : public testing::TestWithParam<OnAScreen> {};

TEST_P(RealWindowOnAScreen, OpensAtItsDesignedPlaceOrAsNearAsAllOfItFits) {
    const auto& [small, kind] = GetParam();
    PrivateXServer server(small.screen);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    X11Session x(server.Display());
    ASSERT_TRUE(x.ParkPointer());
    std::vector<std::string> environment{"DISPLAY=" + server.Display()};
    if (small.fontDpi)
        x.SetResources("Xft.dpi:\t" + std::to_string(std::lround(96 * small.scale)) + "\n");
    else
        environment.push_back("QT_SCALE_FACTOR=" + std::to_string(small.scale));
    std::optional<WindowManager> windowManager;
    if (kind) {
        windowManager.emplace(*kind, server.Display());
        ASSERT_TRUE(windowManager->Ready(x, 10s)) << WindowManager::Name(*kind) << " did not start";
    }
    x.WatchWindowsBeingMade();
    GameProcess game(DRAVIK_EXECUTABLE, {{}, {}, environment});
    ScaledWindow window(x, game, small.scale);
    ASSERT_TRUE(window.Find()) << "no window \"Dravik\" appeared";
    // Made where it fits, before any frame is known: it never shows where it does not.
    const std::optional<ScreenRect> made = x.MadeWith(window.Id());
    ASSERT_TRUE(made) << "the window was not seen being made";
    const ScreenRect screen = x.ScreenArea();
    EXPECT_TRUE(screen.contains(*made) ||
                (made->width > screen.width && made->height > screen.height && made->x == 0 &&
                 made->y == 0))
        << "made at " << made->x << ", " << made->y << ", " << made->width << " x " << made->height;
    // Painted: the board's first cell and the side panel, which lie on even the smallest screen.
    Screenshot shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = window.Shot();
            return shot.width > window.Device(380) && shot.height > window.Device(200) &&
                   window.Board(shot, {GridFirstLine, GridFirstLine}) == Black &&
                   window.Board(shot, CellMiddle(1, 1)) == White &&
                   window.Client(shot, 380, 200) == ButtonFace;
        },
        10s))
        << "the board was never painted: " << shot.width << " x " << shot.height
        << " device pixels seen at a scale of " << small.scale;

    // The frame's top-left corner was put at (192, 107) in logical pixels.
    const ScreenRect area = x.WorkArea();
    const int designedX = static_cast<int>(std::lround(Form1.x * small.scale));
    const int designedY = static_cast<int>(std::lround(Form1.y * small.scale));
    // The frame's sizes reach the toolkit rounded to logical pixels.
    const int slack = small.scale == 1 ? 0 : 2;
    ScreenRect frame;
    testing::AssertionResult across = testing::AssertionFailure(), down = across;
    // It may take a move or two to settle, once the window manager has framed it.
    WaitUntil(
        [&] {
            frame = x.FrameGeometry(window.Id());
            across =
                PlacedAlong("across", frame.x, frame.width, designedX, area.x, area.width, slack);
            down =
                PlacedAlong("down", frame.y, frame.height, designedY, area.y, area.height, slack);
            return across && down;
        },
        5s);
    EXPECT_TRUE(across);
    EXPECT_TRUE(down);
}

INSTANTIATE_TEST_SUITE_P(
    SmallScreens, RealWindowOnAScreen,
    testing::Combine(
        testing::Values(SmallScreen{"At1366x768Percent150", "1366x768x24", 1.5, false},
                        SmallScreen{"At1280x1024With192DpiFonts", "1280x1024x24", 2.0, true},
                        SmallScreen{"At1280x1024With144DpiFonts", "1280x1024x24", 1.5, true},
                        SmallScreen{"At1280x1024Percent100", "1280x1024x24", 1.0, false},
                        SmallScreen{"SmallerThanTheWindowAt800x600Percent200", "800x600x24", 2.0,
                                    false}),
        testing::Values(std::optional(WindowManager::Openbox),
                        std::optional(WindowManager::Fluxbox),
                        std::optional<WindowManager::Kind>())),
    [](const testing::TestParamInfo<OnAScreen>& info) {
        const std::optional<WindowManager::Kind> kind = std::get<1>(info.param);
        const char* under = !kind                             ? "WithoutAWindowManager"
                            : *kind == WindowManager::Openbox ? "UnderOpenbox"
                                                              : "UnderFluxbox";
        return std::string(std::get<0>(info.param).name) + under;
    });

}  // namespace
