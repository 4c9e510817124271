// The real game under a storm of outside input: pointer events, extreme window sizes, minimising
// and restoring, new games and message boxes. Nothing may break, grow or move.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using namespace designed;

std::string Id(Window w) {
    return std::to_string(w);
}

class RealWindowStorm : public testing::Test {
protected:
    void Start(const GameProcess::Options& options = {}) {
        ASSERT_TRUE(x.ParkPointer());
        game = std::make_unique<GameProcess>(DRAVIK_EXECUTABLE, options);
        const auto found = x.FindWindow("Dravik", game->Pid(), 30s);
        ASSERT_TRUE(found);
        window = *found;
        ASSERT_TRUE(WaitUntil([&] { return ShowsABoard(x.Capture(window)); }, 10s))
            << "the board was never painted";
    }

    static std::uint32_t Board(const Screenshot& s, Point p) { return s.at(InClient(p)); }

    void Resize(int width, int height) {
        RunCommand(
            {"xdotool", "windowsize", Id(window), std::to_string(width), std::to_string(height)});
    }
    // Without a window manager, minimising is what it looks like to the program: unmapped.
    void Minimise() { RunCommand({"xdotool", "windowunmap", "--sync", Id(window)}); }
    void Restore() { RunCommand({"xdotool", "windowmap", "--sync", Id(window)}); }

    void DismissAnyMessage() {
        for (int tries = 0; tries < 20; ++tries) {
            const auto box = x.FindWindow("dravik", game->Pid(), 0ms);
            if (!box) return;
            ++dismissed;
            x.Key(*box, XK_Return);
            WaitUntil([&] { return !x.FindWindow("dravik", game->Pid(), 0ms); }, 2s);
        }
    }

    void ClickStart() {
        int w = 0, h = 0, ox = 0, oy = 0;
        x.WindowSize(window, w, h);
        x.ClientOrigin(window, ox, oy);
        // 開始 keeps its place in the bottom panel, which keeps its height along the bottom edge.
        const Point start = MiddleOf({0, h - Pnl2.height, Pnl2.width, Pnl2.height}, BtnStart);
        RunCommand({"xdotool", "mousemove", std::to_string(ox + start.x),
                    std::to_string(oy + start.y), "mousedown", "1", "mouseup", "1"});
    }

    // Back to the designed size, no message open, a fresh game on screen.
    void Settle() {
        DismissAnyMessage();
        Restore();
        Resize(ClientArea.width, ClientArea.height);
        ASSERT_TRUE(WaitUntil(
            [&] {
                int w = 0, h = 0;
                x.WindowSize(window, w, h);
                return w == ClientArea.width && h == ClientArea.height;
            },
            10s));
        ClickStart();
        ASSERT_TRUE(WaitUntil(
            [&] {
                return Board(x.Capture(window), CellFill(Side, Side)) == White &&
                       Board(x.Capture(window), CellFill(1, 1)) == White;
            },
            10s));
        usleep(300'000);
    }

    X11Session x;
    std::unique_ptr<GameProcess> game;
    Window window = 0;
    int dismissed = 0;
};

TEST_F(RealWindowStorm, TwoThousandEventsBreakNothingAndLeakNothing) {
    Start();
    std::mt19937 random(20261218);
    const auto uniform = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int ox = 0, oy = 0;
    const auto cell = [&](int c, int r) {
        const Point middle = InClient(CellMiddle(c, r));
        return std::vector<std::string>{"mousemove", std::to_string(ox + middle.x),
                                        std::to_string(oy + middle.y)};
    };

    // The first hundred events meet every kind of reaction, so that what the toolkit loads and
    // keeps on first use (message boxes, a huge backing store) is in the baseline: two rounds of
    // 48 different cells, each round with a mine among them in all but one deal in 40 000.
    for (int round = 0; round < 2; ++round) {
        x.ClientOrigin(window, ox, oy);
        std::vector<std::string> warmUp{"xdotool"};
        for (int i = 0; i < 48; ++i) {
            for (const auto& word : cell(1 + (i * 7) % 16, 1 + (i * 5 + i / 16) % 16))
                warmUp.push_back(word);
            for (const char* word : {"mousedown", "1", "mouseup", "1"}) warmUp.push_back(word);
        }
        ASSERT_TRUE(RunCommand(warmUp));
        x.FindWindow("dravik", game->Pid(),
                     5s);  // the game may still be working through the clicks
        DismissAnyMessage();
        ClickStart();
    }
    Resize(5000, 4000);
    Resize(3, 2);
    Minimise();
    Restore();
    Settle();
    const long baseline = game->ResidentKiB();

    int sent = 100;
    while (sent < 2000) {
        x.ClientOrigin(window, ox, oy);
        std::vector<std::string> batch{"xdotool"};
        for (int i = 0; i < 25 && sent < 2000; ++i, ++sent) {
            const bool nearby = uniform(0, 9) < 7;
            const std::string px =
                std::to_string(nearby ? ox + uniform(-20, 400) : uniform(0, 1279));
            const std::string py =
                std::to_string(nearby ? oy + uniform(-20, 400) : uniform(0, 1023));
            const std::string button = std::to_string(uniform(1, 3));
            for (const std::string& word : std::vector<std::string>{"mousemove", px, py})
                batch.push_back(word);
            switch (uniform(0, 3)) {
                case 0:  // a move alone
                    break;
                case 1:  // a click where the pointer is
                case 2:
                    for (const std::string& word :
                         {std::string("mousedown"), button, std::string("mouseup"), button})
                        batch.push_back(word);
                    break;
                default:  // a drag to anywhere on the screen
                    for (const std::string& word :
                         {std::string("mousedown"), button, std::string("mousemove"),
                          std::to_string(uniform(0, 1279)), std::to_string(uniform(0, 1023)),
                          std::string("mouseup"), button})
                        batch.push_back(word);
            }
        }
        RunCommand(batch);
        switch (uniform(0, 7)) {
            case 0: {
                const bool tiny = uniform(0, 1);
                Resize(tiny ? uniform(1, 40) : uniform(2000, 6000),
                       tiny ? uniform(1, 40) : uniform(2000, 6000));
                break;
            }
            case 1:
                Minimise();
                Restore();
                break;
            case 2:
                ClickStart();
                break;
            case 3:
                DismissAnyMessage();
                break;
            default:
                break;
        }
        ASSERT_TRUE(game->Running()) << "the game died after " << sent << " events";
    }
    Settle();
    const long after = game->ResidentKiB();
    RecordProperty("resident_kib_after_100", std::to_string(baseline));
    RecordProperty("resident_kib_after_storm", std::to_string(after));
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer holds freed memory back on purpose, so resident size says nothing here; its
    // leak checker, run as the game exits below, is the stricter test.
    (void)after;
#else
    EXPECT_LE(std::abs(after - baseline), 1024)
        << "resident memory went from " << baseline << " KiB to " << after;
#endif
    EXPECT_GT(dismissed, 1);  // the storm met the message boxes it is meant to meet
    std::cout << "window storm: " << sent << " events, " << dismissed << " message boxes, resident "
              << baseline << " KiB after 100 events and " << after << " KiB after all\n";

    // The grid is where it belongs, and the bitmap kept its size: enlarge the window and the
    // panel shows beyond 375 x 357.
    const Screenshot shot = x.Capture(window);
    for (int c = 1; c <= Side; ++c)
        for (int r = 1; r <= Side; ++r) {
            ASSERT_TRUE(ColourIs(Board(shot, TopLeftCorner(c, r)), Black)) << c << ", " << r;
            ASSERT_TRUE(ColourIs(Board(shot, CellMiddle(c, r)), White)) << c << ", " << r;
        }
    Resize(900, 700);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Screenshot big = x.Capture(window);
            return big.width == 900 && Board(big, {Img1.width + 5, 100}) == ButtonFace &&
                   Board(big, {100, Img1.height + 5}) == ButtonFace &&
                   Board(big, {Img1.width - 1, Img1.height - 1}) == White;
        },
        10s))
        << "the bitmap did not keep its 375 x 357";

    x.CloseBox(window);
    const auto status = game->WaitForExit(30s);
    ASSERT_TRUE(status) << "the game did not end on its close box";
    EXPECT_EQ(*status, 0) << "the game did not end cleanly (in the sanitizer build: a leak report)";
}

TEST_F(RealWindowStorm, NothingIsKeptBetweenRuns) {
    const fs::path home = fs::temp_directory_path() / ("dravik-home-" + std::to_string(getpid()));
    const fs::path work = home / "work";
    fs::create_directories(work);
    Start({home.string(), work.string(), {}});
    int ox = 0, oy = 0;
    x.ClientOrigin(window, ox, oy);
    for (const auto& [c, r, button] :
         std::vector<std::tuple<int, int, int>>{{3, 3, 3}, {8, 8, 1}, {12, 4, 1}}) {
        const Point middle = InClient(CellMiddle(c, r));
        x.Click(button, ox + middle.x, oy + middle.y);
        usleep(100'000);
        DismissAnyMessage();
    }
    ClickStart();
    usleep(200'000);
    x.CloseBox(window);
    ASSERT_TRUE(game->WaitForExit(20s));

    // Only the system libraries' caches (the font cache) may have appeared.
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), home).string();
        if (relative.rfind(".cache/fontconfig/", 0) == 0) continue;
        written.push_back(relative);
    }
    fs::remove_all(home);
    EXPECT_TRUE(written.empty()) << "the game wrote " << testing::PrintToString(written);
}

}  // namespace
