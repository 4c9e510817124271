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
#include <string>
#include <utility>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;
using namespace designed;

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
        game = std::make_unique<GameProcess>(program);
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
    int RootX(int bx) const { return originX + BitmapInClient.x + bx; }
    int RootY(int by) const { return originY + BitmapInClient.y + by; }
    void PointAtCell(int c, int r) {
        x.MovePointer(RootX(CellMiddle(c, r).x), RootY(CellMiddle(c, r).y));
    }
    void ClickCell(unsigned button, int c, int r) {
        x.Click(button, RootX(CellMiddle(c, r).x), RootY(CellMiddle(c, r).y));
    }
    void ClickInClient(Point p) { x.Click(1, originX + p.x, originY + p.y); }
    // The found-count box's pixels.
    std::vector<std::uint32_t> FoundCount(const Screenshot& s) {
        const Box found = Within(Pnl3, Edt3);
        std::vector<std::uint32_t> box;
        for (int y = found.y; y <= found.bottom(); ++y)
            for (int x = found.x; x <= found.right(); ++x) box.push_back(s.at(x, y));
        return box;
    }
    // Opens covered cells in turn until one holds a mine (51 of 256 do): the loss's message box,
    // found by its title once the revealed board shows the mine's ring.
    std::optional<Window> OpenCellsUntilAMine() {
        for (int c = 1; c <= Side; ++c)
            for (int r = 1; r <= Side; ++r) {
                if (BoardPixel(Shot(), CellFill(c, r)) != White) continue;  // already open
                ClickCell(1, c, r);
                bool mine = false;
                WaitUntil(
                    [&] {
                        const Screenshot shot = Shot();
                        mine = BoardPixel(shot, MineRingTop(c, r)) == Maroon;
                        return mine || BoardPixel(shot, CellFill(c, r)) != White;
                    },
                    5s);
                if (mine) return x.FindWindow(boxTitle, game->Pid(), 5s);
            }
        return std::nullopt;
    }
    void CloseWithTheButton() {
        ClickInClient(MiddleOf(Pnl2, BtnClose));  // 關閉
        ExpectExitStatusZero("after 關閉");
    }
    void CloseWithTheCloseBox() {
        x.CloseBox(window);
        ExpectExitStatusZero("on its close box");
    }
    void ExpectExitStatusZero(const char* after) {
        const auto status = game->WaitForExit(20s);
        ASSERT_TRUE(status) << "the game did not end " << after;
        EXPECT_EQ(*status, 0);
    }
    std::uint32_t BoardPixel(const Screenshot& s, int bx, int by) {
        return s.at(InClient({bx, by}));
    }
    std::uint32_t BoardPixel(const Screenshot& s, Point p) { return s.at(InClient(p)); }
    // Every pixel of the cell's outline, as the screen shows it, is the colour.
    testing::AssertionResult OutlineShows(const Screenshot& s, int c, int r, std::uint32_t colour) {
        const int left = OutlineLeft(c), top = OutlineTop(r), right = OutlineRight(c),
                  bottom = OutlineBottom(r);
        for (int i = 0; i <= Pitch; ++i)
            for (const auto& [bx, by] : {std::pair{left + i, top}, std::pair{left + i, bottom},
                                         std::pair{left, top + i}, std::pair{right, top + i}})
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
        if (!WaitUntil([&] { return !x.FindWindow(boxTitle, game->Pid(), 0ms); }, 5s)) return mines;
        const Screenshot revealed = Shot();
        for (int c = 1; c <= Side; ++c)
            for (int r = 1; r <= Side; ++r)
                if (BoardPixel(revealed, MineRingTop(c, r)) == Maroon) mines.insert({c, r});
        return mines;
    }

    std::string program = DRAVIK_EXECUTABLE;
    std::string boxTitle = "dravik";  // the program file's name, as the message box shows it
    X11Session x;
    std::unique_ptr<GameProcess> game;
    Window window = 0;
    int originX = 0, originY = 0;
};

TEST_F(RealWindow, ShowsTheGridAndClosesWithExitStatusZero) {
    const Screenshot shot = Shot();
    EXPECT_EQ(shot.width, ClientArea.width);
    EXPECT_EQ(shot.height, ClientArea.height);
    EXPECT_EQ(originX, Form1.x);
    EXPECT_EQ(originY, Form1.y);
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r) {
            // Outline corners and edges black, insides white.
            ASSERT_TRUE(ColourIs(BoardPixel(shot, TopLeftCorner(c, r)), Black)) << c << ", " << r;
            ASSERT_TRUE(ColourIs(BoardPixel(shot, RightSide(c, r)), Black)) << c << ", " << r;
            ASSERT_TRUE(ColourIs(BoardPixel(shot, CellMiddle(c, r)), White)) << c << ", " << r;
        }
    EXPECT_TRUE(ColourIs(BoardPixel(shot, GridLastLine, GridLastLine), Black));
    EXPECT_TRUE(ColourIs(BoardPixel(shot, GridLastLine + 1, GridLastLine + 1), White));
    EXPECT_TRUE(ColourIs(BoardPixel(shot, GridFirstLine - 1, GridFirstLine - 1), White));
    EXPECT_TRUE(ColourIs(shot.at(InTheSidePanel), ButtonFace));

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
    PointAtCell(5, 5);
    EXPECT_TRUE(WaitForColour([&] { return BoardPixel(Shot(), LeftSide(5, 5)); }, Red, 5s));

    // A right click flags a cell and the found count changes.
    const auto countBefore = FoundCount(Shot());
    ClickCell(3, 10, 3);
    EXPECT_TRUE(WaitForColour([&] { return BoardPixel(Shot(), OnTheStaff(10, 3, 6)); }, Blue, 5s));
    EXPECT_TRUE(WaitUntil([&] { return FoundCount(Shot()) != countBefore; }, 5s));

    // A left click on a covered cell uncovers it.
    ClickCell(1, 2, 14);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return BoardPixel(Shot(), CellFill(2, 14)) != White ||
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
    PointAtCell(5, 5);
    WaitUntil([&] { return OutlineShows(Shot(), 5, 5, Red); }, 5s);
    ASSERT_TRUE(OutlineShows(Shot(), 5, 5, Red));
    // Moving on gives the cell all its black back, and the next one all its red.
    PointAtCell(7, 5);
    WaitUntil([&] { return OutlineShows(Shot(), 5, 5, Black) && OutlineShows(Shot(), 7, 5, Red); },
              5s);
    EXPECT_TRUE(OutlineShows(Shot(), 5, 5, Black));
    EXPECT_TRUE(OutlineShows(Shot(), 7, 5, Red));
    // The grid's far corner, where the board's last line runs.
    PointAtCell(Side, Side);
    WaitUntil([&] { return OutlineShows(Shot(), 16, 16, Red); }, 5s);
    EXPECT_TRUE(OutlineShows(Shot(), Side, Side, Red));
    CloseWithTheButton();
}

TEST_F(RealWindow, UncoveringTheWindowBlackensTheOutlinesAndKeepsWhatTheCellsShow) {
    for (const auto& [c, r] : {std::pair{10, 3}, std::pair{3, 12}}) {
        ClickCell(3, c, r);
        ASSERT_TRUE(
            WaitForColour([&] { return BoardPixel(Shot(), OnTheStaff(c, r, 6)); }, Blue, 5s))
            << "no flag on " << c << ", " << r;
    }
    PointAtCell(5, 5);
    ASSERT_TRUE(WaitUntil([&] { return OutlineShows(Shot(), 5, 5, Red); }, 5s));
    // Off the window, so that the pointer coming back as the cover goes outlines nothing anew.
    ASSERT_TRUE(x.ParkPointer());
    const Screenshot before = Shot();

    x.CoverAndUncover(window);
    // The window system's repaint draws the grid lines again in black, the hover outline's too.
    WaitUntil([&] { return ShowsABoard(Shot()) && OutlineShows(Shot(), 5, 5, Black); }, 5s);
    const Screenshot after = Shot();
    ASSERT_TRUE(OutlineShows(after, 5, 5, Black)) << "the uncovered window was not redrawn";
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r)
            for (int by = CellInside(c, r).y; by <= CellInside(c, r).bottom(); ++by)
                for (int bx = CellInside(c, r).x; bx <= CellInside(c, r).right(); ++bx)
                    ASSERT_TRUE(ColourIs(BoardPixel(after, bx, by), BoardPixel(before, bx, by)))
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
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r) {
            const std::uint32_t inside = BoardPixel(revealed, CellFill(c, r));
            const bool ring = BoardPixel(revealed, MineRingTop(c, r)) == Maroon;
            rings += ring;
            ASSERT_TRUE(inside == Silver || ring)
                << "cell (" << c << ", " << r << ") shows " << ColourName(inside);
        }
    EXPECT_EQ(rings, 51);

    // While the box is open clicks on the board change nothing on it.
    ClickCell(3, Side, Side);
    ClickCell(1, Side, Side);
    ClickCell(3, 1, 1);
    usleep(300'000);
    EXPECT_TRUE(SameIn(Shot(), revealed, Within(Pnl1, Img1)));

    x.Key(*box, XK_Return);
    ASSERT_TRUE(WaitUntil([&] { return !x.FindWindow("dravik", game->Pid(), 0ms); }, 5s))
        << "Return did not dismiss the box";
    // Play goes on: Start deals a fresh, covered board.
    ClickInClient(MiddleOf(Pnl2, BtnStart));  // 開始
    EXPECT_TRUE(WaitUntil(
        [&] {
            return BoardPixel(Shot(), CellFill(1, 1)) == White &&
                   BoardPixel(Shot(), CellFill(Side, Side)) == White;
        },
        5s));
    CloseWithTheButton();
}

TEST_F(RealWindow, TheCloseBoxEndsTheGameEvenWhileAMessageIsOpen) {
    ASSERT_TRUE(OpenCellsUntilAMine());
    CloseWithTheCloseBox();
}

TEST_F(RealWindow, TheCloseBoxEndsTheGame) {
    CloseWithTheCloseBox();
}

// A copy of the program under a name of its own, as a player may keep one beside the installed
// game: its message box is titled by the file's name, cut at the first dot, the first letter as
// it is and the rest in lower case, whatever the toolkit calls the program.
class RealWindowOfARenamedCopy : public RealWindow {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
        program = folder + "/DRAVIK-2.Game";
        std::filesystem::copy_file(DRAVIK_EXECUTABLE, program,
                                   std::filesystem::copy_options::overwrite_existing);
        boxTitle = "Dravik-2";
        RealWindow::SetUp();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    const std::string folder = testing::TempDir() + "dravik-renamed-" + std::to_string(getpid());
};

TEST_F(RealWindowOfARenamedCopy, TitlesItsMessageBoxByItsFileName) {
    const std::optional<Window> box = OpenCellsUntilAMine();
    ASSERT_TRUE(box) << "the loss showed no box titled \"" << boxTitle << "\"";
    x.Key(*box, XK_Return);
    ASSERT_TRUE(WaitUntil([&] { return !x.FindWindow(boxTitle, game->Pid(), 0ms); }, 5s));
    CloseWithTheButton();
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
    for (const Box label : {Within(Pnl3, Lbl1), Within(Pnl3, Lbl2)}) {
        const int top = label.y;
        int darkest = 255;
        for (int y = top; y < top + label.height; ++y)
            for (int x0 = label.x; x0 < label.x + Lbl2.width; ++x0) {
                const std::uint32_t p = shot.at(x0, y);
                darkest = std::min<int>(darkest, ((p >> 16) + ((p >> 8) & 0xff) + (p & 0xff)) / 3);
            }
        EXPECT_LT(darkest, 80) << "the caption at " << top << " does not stand out from the panel";
        EXPECT_TRUE(ColourIs(shot.at(Pnl3.x + 4, top + 6), ButtonFace));
    }
    for (const Box box : {Within(Pnl3, Edt2), Within(Pnl3, Edt3)})
        EXPECT_TRUE(ColourIs(shot.at(box.x + 28, box.y + 10), White));
    std::filesystem::remove_all(home);
}

}  // namespace
