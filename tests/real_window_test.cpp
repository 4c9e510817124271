// The built game in a real window on an X server: what a player sees and clicks.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t Black = 0x000000, White = 0xffffff, ButtonFace = 0xf0f0f0;
constexpr std::uint32_t Red = 0xff0000, Blue = 0x0000ff, Maroon = 0x800000;

// The bitmap's corner sits at client (1, 1), inside the panel's edge.
constexpr int BitmapX = 1, BitmapY = 1;

class RealWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Connected())
            << "no X server: run the suite through the README's test command";
        Launch();
    }

    // Starts the game, with the pointer parked off its window, and waits for its painted board.
    void Launch() {
        ASSERT_TRUE(x.ParkPointer());
        game = std::make_unique<GameProcess>(DRAVIK_EXECUTABLE);
        ASSERT_TRUE(game->Running());
        const auto found = x.FindWindow("Dravik", game->Pid(), 30s);
        ASSERT_TRUE(found) << "no window \"Dravik\" appeared";
        window = *found;
        x.ClientOrigin(window, originX, originY);
        ASSERT_TRUE(WaitUntil([&] { return ShowsABoard(Shot()); }, 10s))
            << "the board was never painted";
    }

    Screenshot Shot() { return x.Capture(window); }
    // Root coordinates of a point on the board's bitmap.
    int RootX(int bx) const { return originX + BitmapX + bx; }
    int RootY(int by) const { return originY + BitmapY + by; }
    // The found-count box's pixels.
    std::vector<std::uint32_t> FoundCount(const Screenshot& s) {
        std::vector<std::uint32_t> box;
        for (int y = 1 + 45; y < 1 + 45 + 21; ++y)
            for (int x = 376 + 72; x < 376 + 72 + 33; ++x) box.push_back(s.at(x, y));
        return box;
    }
    // Opens covered cells in turn until one holds a mine (51 of 256 do); the loss's message box.
    std::optional<Window> OpenCellsUntilAMine() {
        std::optional<Window> box;
        for (int c = 1; c <= 16 && !box; ++c)
            for (int r = 1; r <= 16 && !box; ++r) {
                if (BoardPixel(Shot(), 20 * c + 7, 20 * r + 7) != White) continue;  // already open
                x.Click(1, RootX(20 * c + 15), RootY(20 * r + 15));
                WaitUntil(
                    [&] {
                        return BoardPixel(Shot(), 20 * c + 7, 20 * r + 7) != White ||
                               (box = x.FindWindow("dravik", game->Pid(), 0ms)).has_value();
                    },
                    5s);
            }
        return box;
    }
    void CloseWithTheButton() {
        x.Click(1, originX + 416 + 37, originY + 359 + 8 + 12);  // 關閉
        const auto status = game->WaitForExit(20s);
        ASSERT_TRUE(status) << "the game did not end after 關閉";
        EXPECT_EQ(*status, 0);
    }
    std::uint32_t BoardPixel(const Screenshot& s, int bx, int by) {
        return s.at(BitmapX + bx, BitmapY + by);
    }
    // Every pixel of the cell's outline, as the screen shows it, is the colour.
    testing::AssertionResult OutlineShows(const Screenshot& s, int c, int r, std::uint32_t colour) {
        const int left = 20 * c + 5, top = 20 * r + 5;
        for (int i = 0; i <= 20; ++i)
            for (const auto& [bx, by] : {std::pair{left + i, top}, std::pair{left + i, top + 20},
                                         std::pair{left, top + i}, std::pair{left + 20, top + i}})
                if (BoardPixel(s, bx, by) != colour)
                    return testing::AssertionFailure()
                           << "cell " << c << ", " << r << ": its outline at " << bx << ", " << by
                           << " shows " << std::hex << BoardPixel(s, bx, by) << ", not " << colour;
        return testing::AssertionSuccess();
    }
    // The mines a loss shows: cells are opened until one holds a mine, the rings of the revealed
    // board are read, and the box is dismissed.
    std::set<std::pair<int, int>> MinesALossShows() {
        std::set<std::pair<int, int>> mines;
        const std::optional<Window> box = OpenCellsUntilAMine();
        if (!box) return mines;
        x.Key(*box, XK_Return);
        if (!WaitUntil([&] { return !x.FindWindow("dravik", game->Pid(), 0ms); }, 5s)) return mines;
        const Screenshot revealed = Shot();
        for (int c = 1; c <= 16; ++c)
            for (int r = 1; r <= 16; ++r)
                if (BoardPixel(revealed, 20 * c + 15, 20 * r + 6) == Maroon) mines.insert({c, r});
        return mines;
    }

    X11Session x;
    std::unique_ptr<GameProcess> game;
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

    CloseWithTheButton();
}

TEST_F(RealWindow, CarriesTheMenuEntrysWindowClassAndIcon) {
    EXPECT_EQ(x.WindowClass(window), "dravik");  // the menu entry's StartupWMClass
    const auto sizes = x.IconSizes(window);
    for (const int size : {16, 32, 48})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), std::make_pair(size, size)), sizes.end())
            << size;
    CloseWithTheButton();
}

TEST_F(RealWindow, HoverFlagAndOpenWithTheRealMouse) {
    // Hovering outlines the cell in red.
    x.MovePointer(RootX(20 * 5 + 15), RootY(20 * 5 + 15));
    EXPECT_TRUE(WaitUntil([&] { return BoardPixel(Shot(), 20 * 5 + 5, 20 * 5 + 15) == Red; }, 5s));

    // A right click flags a cell and the found count changes.
    const auto countBefore = FoundCount(Shot());
    x.Click(3, RootX(20 * 10 + 15), RootY(20 * 3 + 15));
    EXPECT_TRUE(
        WaitUntil([&] { return BoardPixel(Shot(), 20 * 10 + 13, 20 * 3 + 12) == Blue; }, 5s));
    EXPECT_TRUE(WaitUntil([&] { return FoundCount(Shot()) != countBefore; }, 5s));

    // A left click on a covered cell uncovers it.
    x.Click(1, RootX(20 * 2 + 15), RootY(20 * 14 + 15));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return BoardPixel(Shot(), 20 * 2 + 7, 20 * 14 + 7) != White ||
                   x.FindWindow("dravik", game->Pid(), 0ms).has_value();
        },
        5s));
    if (const auto box = x.FindWindow("dravik", game->Pid(), 500ms)) {
        x.Key(*box, XK_Return);  // a mine, as it happens: dismiss the box
        EXPECT_TRUE(WaitUntil([&] { return !x.FindWindow("dravik", game->Pid(), 0ms); }, 5s));
    }
    CloseWithTheButton();
}

TEST_F(RealWindow, EveryChangeReachesTheScreenToItsLastPixel) {
    // Hovering outlines the whole cell in red, its right and bottom sides included.
    x.MovePointer(RootX(20 * 5 + 15), RootY(20 * 5 + 15));
    WaitUntil([&] { return OutlineShows(Shot(), 5, 5, Red); }, 5s);
    ASSERT_TRUE(OutlineShows(Shot(), 5, 5, Red));
    // Moving on gives the cell all its black back, and the next one all its red.
    x.MovePointer(RootX(20 * 7 + 15), RootY(20 * 5 + 15));
    WaitUntil([&] { return OutlineShows(Shot(), 5, 5, Black) && OutlineShows(Shot(), 7, 5, Red); },
              5s);
    EXPECT_TRUE(OutlineShows(Shot(), 5, 5, Black));
    EXPECT_TRUE(OutlineShows(Shot(), 7, 5, Red));
    // The grid's far corner, where the board's last line runs.
    x.MovePointer(RootX(20 * 16 + 15), RootY(20 * 16 + 15));
    WaitUntil([&] { return OutlineShows(Shot(), 16, 16, Red); }, 5s);
    EXPECT_TRUE(OutlineShows(Shot(), 16, 16, Red));
    CloseWithTheButton();
}

TEST_F(RealWindow, UncoveringTheWindowBlackensTheOutlinesAndKeepsWhatTheCellsShow) {
    for (const auto& [c, r] : {std::pair{10, 3}, std::pair{3, 12}}) {
        x.Click(3, RootX(20 * c + 15), RootY(20 * r + 15));
        ASSERT_TRUE(
            WaitUntil([&] { return BoardPixel(Shot(), 20 * c + 13, 20 * r + 12) == Blue; }, 5s))
            << "no flag on " << c << ", " << r;
    }
    x.MovePointer(RootX(20 * 5 + 15), RootY(20 * 5 + 15));
    ASSERT_TRUE(WaitUntil([&] { return OutlineShows(Shot(), 5, 5, Red); }, 5s));
    // Off the window, so that the pointer coming back as the cover goes outlines nothing anew.
    ASSERT_TRUE(x.ParkPointer());
    const Screenshot before = Shot();

    x.CoverAndUncover(window);
    // The window system's repaint draws the grid lines again in black, the hover outline's too.
    WaitUntil([&] { return ShowsABoard(Shot()) && OutlineShows(Shot(), 5, 5, Black); }, 5s);
    const Screenshot after = Shot();
    ASSERT_TRUE(OutlineShows(after, 5, 5, Black)) << "the uncovered window was not redrawn";
    for (int c = 1; c <= 16; ++c)
        for (int r = 1; r <= 16; ++r)
            for (int by = 20 * r + 6; by <= 20 * r + 24; ++by)
                for (int bx = 20 * c + 6; bx <= 20 * c + 24; ++bx)
                    ASSERT_EQ(BoardPixel(after, bx, by), BoardPixel(before, bx, by))
                        << "cell " << c << ", " << r << " lost what it showed, at " << bx << ", "
                        << by;
    CloseWithTheButton();
}

TEST_F(RealWindow, EveryLaunchDealsABoardOfItsOwn) {
    const auto first = MinesALossShows();
    ASSERT_EQ(first.size(), 51u) << "the first launch's loss did not show its mines";
    x.CloseBox(window);
    ASSERT_TRUE(game->WaitForExit(20s));
    Launch();
    const auto second = MinesALossShows();
    ASSERT_EQ(second.size(), 51u) << "the second launch's loss did not show its mines";
    EXPECT_NE(first, second) << "two launches of the game dealt the same board";
    CloseWithTheButton();
}

TEST_F(RealWindow, AMineRevealsTheBoardBehindAModalBoxAndPlayGoesOn) {
    const std::optional<Window> box = OpenCellsUntilAMine();
    ASSERT_TRUE(box) << "no mine was found on the whole board";

    // The revealed board is on screen behind the box: every cell silver, or a mine's ring.
    const Screenshot revealed = Shot();
    int rings = 0;
    for (int c = 1; c <= 16; ++c)
        for (int r = 1; r <= 16; ++r) {
            const std::uint32_t inside = BoardPixel(revealed, 20 * c + 7, 20 * r + 7);
            const bool ring = BoardPixel(revealed, 20 * c + 15, 20 * r + 6) == 0x800000;
            rings += ring;
            ASSERT_TRUE(inside == 0xc0c0c0 || ring) << c << ", " << r;
        }
    EXPECT_EQ(rings, 51);

    // While the box is open clicks on the board change nothing on it.
    const auto board = [&](const Screenshot& s) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 357; ++y)
            for (int x = 0; x < 375; ++x) pixels.push_back(BoardPixel(s, x, y));
        return pixels;
    };
    x.Click(3, RootX(20 * 16 + 15), RootY(20 * 16 + 15));
    x.Click(1, RootX(20 * 16 + 15), RootY(20 * 16 + 15));
    x.Click(3, RootX(20 * 1 + 15), RootY(20 * 1 + 15));
    usleep(300'000);
    EXPECT_EQ(board(Shot()), board(revealed));

    x.Key(*box, XK_Return);
    ASSERT_TRUE(WaitUntil([&] { return !x.FindWindow("dravik", game->Pid(), 0ms); }, 5s))
        << "Return did not dismiss the box";
    // Play goes on: Start deals a fresh, covered board.
    x.Click(1, originX + 328 + 37, originY + 359 + 8 + 12);  // 開始
    EXPECT_TRUE(WaitUntil(
        [&] {
            return BoardPixel(Shot(), 20 * 1 + 7, 20 * 1 + 7) == White &&
                   BoardPixel(Shot(), 20 * 16 + 7, 20 * 16 + 7) == White;
        },
        5s));
    CloseWithTheButton();
}

TEST_F(RealWindow, TheCloseBoxEndsTheGameEvenWhileAMessageIsOpen) {
    ASSERT_TRUE(OpenCellsUntilAMine());
    x.CloseBox(window);
    const auto status = game->WaitForExit(20s);
    ASSERT_TRUE(status) << "the game did not end on its close box";
    EXPECT_EQ(*status, 0);
}

TEST_F(RealWindow, TheCloseBoxEndsTheGame) {
    x.CloseBox(window);
    const auto status = game->WaitForExit(20s);
    ASSERT_TRUE(status) << "the game did not end on its close box";
    EXPECT_EQ(*status, 0);
}

// A dark desktop theme, as qt6ct gives it to every toolkit program: the window keeps the layout's
// colours, with dark captions on the light panel and white counter boxes.
TEST(RealWindowUnderADarkTheme, KeepsTheLayoutsColours) {
    const std::string home = testing::TempDir() + "dravik-dark-" + std::to_string(getpid());
    std::filesystem::create_directories(home + "/.config/qt6ct");
    std::ofstream(home + "/.config/qt6ct/qt6ct.conf")
        << "[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\n"
           "custom_palette=true\nstyle=Fusion\n";
    const std::vector<std::string> theme{"HOME=" + home, "QT_QPA_PLATFORMTHEME=qt6ct"};
    ASSERT_LT(std::stoi("0" + CommandOutput({PALETTE_PROBE}, theme)), 100)
        << "the dark theme is not in effect for a plain toolkit window";

    X11Session x;
    ASSERT_TRUE(x.ParkPointer());
    GameProcess game(DRAVIK_EXECUTABLE, {{}, {}, theme});
    const auto window = x.FindWindow("Dravik", game.Pid(), 30s);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitUntil([&] { return ShowsABoard(x.Capture(*window)); }, 10s));
    const Screenshot shot = x.Capture(*window);
    // The captions sit on the side panel at client (376 + 8, 1 + 16) and (376 + 8, 1 + 48).
    for (const int top : {1 + 16, 1 + 48}) {
        int darkest = 255;
        for (int y = top; y < top + 13; ++y)
            for (int x0 = 376 + 8; x0 < 376 + 8 + 60; ++x0) {
                const std::uint32_t p = shot.at(x0, y);
                darkest = std::min<int>(darkest, ((p >> 16) + ((p >> 8) & 0xff) + (p & 0xff)) / 3);
            }
        EXPECT_LT(darkest, 80) << "the caption at " << top << " does not stand out from the panel";
        EXPECT_EQ(shot.at(376 + 4, top + 6), ButtonFace);
    }
    for (const int top : {1 + 13, 1 + 45}) EXPECT_EQ(shot.at(376 + 72 + 28, top + 10), White);
    std::filesystem::remove_all(home);
}

}  // namespace
