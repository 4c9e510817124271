// The built game on systems with one choice of fonts each, as a player's system may be: each run
// sees only the font files the test lends it, through a font configuration of the test's own.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/x11_session.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using namespace designed;

// The file of an installed face, or empty where it is not installed.
std::string FaceFile(const std::string& face) {
    std::istringstream found(CommandOutput({"fc-match", "--format=%{family}\n%{file}", face}, {}));
    std::string families, file;
    std::getline(found, families);
    std::getline(found, file);
    return families.find(face) == std::string::npos ? std::string() : file;
}

// A system on which the font library finds only the given faces' files.
class FontRoom {
public:
    explicit FontRoom(const std::vector<std::string>& faces)
        : folder_(fs::path(testing::TempDir()) /
                  ("dravik-fonts-" + std::to_string(getpid()) + "-" + std::to_string(++rooms_))) {
        fs::create_directories(folder_ / "fonts");
        for (const std::string& face : faces) {
            const std::string file = FaceFile(face);
            if (file.empty()) {
                missing_.push_back(face);
                continue;
            }
            fs::create_symlink(file, folder_ / "fonts" / fs::path(file).filename());
        }
        std::ofstream(folder_ / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
               "\"urn:fontconfig:fonts.dtd\">\n"
               "<fontconfig>\n  <dir>"
            << (folder_ / "fonts").string() << "</dir>\n  <cachedir>"
            << (folder_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
    }
    ~FontRoom() { fs::remove_all(folder_); }
    FontRoom(const FontRoom&) = delete;
    FontRoom& operator=(const FontRoom&) = delete;

    // The faces asked for that this system does not have.
    const std::vector<std::string>& Missing() const { return missing_; }
    std::vector<std::string> Environment() const {
        std::vector<std::string> environment{"FONTCONFIG_FILE=" + (folder_ / "fonts.conf").string(),
                                             "HOME=" + folder_.string()};
        return environment;
    }
    std::string ErrorLog() const { return (folder_ / "stderr").string(); }

private:
    static inline int rooms_ = 0;
    fs::path folder_;
    std::vector<std::string> missing_;
};

// The game in a font room, its standard error kept in the room.
class GameInARoom {
public:
    GameInARoom(X11Session& x, const FontRoom& room)
        : x_(x),
          game_({"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", DRAVIK_EXECUTABLE, room.ErrorLog()},
                {{}, {}, room.Environment()}),
          log_(room.ErrorLog()) {}

    bool Shown() {
        const auto found = x_.FindWindow("Dravik", game_.Pid(), 30s);
        if (!found) return false;
        window_ = *found;
        return WaitUntil([&] { return ShowsABoard(x_.Capture(window_)); }, 10s);
    }
    Screenshot Shot() { return x_.Capture(window_); }
    Window Handle() const { return window_; }
    GameProcess& Process() { return game_; }
    std::vector<std::string> Said() {
        std::ifstream in(log_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    X11Session& x_;
    GameProcess game_;
    std::string log_;
    Window window_ = 0;
};

// The ink of a counter box's text: the pixels darker than mid-grey inside its frame.
struct Ink {
    int top = 0, bottom = -1;
    int darkest = 255;
    int Height() const { return bottom - top + 1; }
};

Ink TextInk(const Screenshot& shot, int x0, int y0, int width, int height) {
    Ink ink;
    for (int y = y0 + 2; y < y0 + height - 2; ++y)
        for (int x = x0 + 2; x < x0 + width - 2; ++x) {
            const std::uint32_t p = shot.at(x, y);
            const int lightness =
                static_cast<int>(((p >> 16) + ((p >> 8) & 0xff) + (p & 0xff)) / 3);
            ink.darkest = std::min(ink.darkest, lightness);
            if (lightness > 160) continue;
            if (ink.Height() <= 0) ink.top = ink.bottom = y;
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// The two counter boxes at client (376 + 72, 1 + 13) and (376 + 72, 1 + 45), 33 x 21 each.
Ink MineCount(const Screenshot& shot) {
    const Box box = Within(Pnl3, Edt2);
    return TextInk(shot, box.x, box.y, box.width, box.height);
}
Ink FoundCount(const Screenshot& shot) {
    const Box box = Within(Pnl3, Edt3);
    return TextInk(shot, box.x, box.y, box.width, box.height);
}

// Debian's font library always brings a Latin face of its own beside whatever else is installed.
const std::string LatinFace = "DejaVu Sans";

TEST(FontChoice, TheCountsLookTheSameWhicheverChineseFaceTheSystemHas) {
    X11Session x;
    ASSERT_TRUE(x.ParkPointer());
    std::optional<Ink> noto;
    for (const std::string chinese : {"Noto Sans CJK TC", "AR PL UMing TW", "AR PL UKai TW"}) {
        FontRoom room({chinese, LatinFace});
        ASSERT_TRUE(room.Missing().empty()) << testing::PrintToString(room.Missing())
                                            << " is not installed: run the README's test command";
        GameInARoom game(x, room);
        ASSERT_TRUE(game.Shown()) << chinese << ": the board was never painted";
        const Screenshot shot = game.Shot();
        const Ink mines = MineCount(shot), found = FoundCount(shot);
        EXPECT_GE(mines.Height(), 7) << chinese << ": \"51\" is shrunken";
        EXPECT_LT(mines.darkest, 60) << chinese << ": \"51\" is faint";
        EXPECT_LT(found.darkest, 60) << chinese << ": \"0\" is faint";
        if (!noto) {
            noto = mines;
        } else {
            EXPECT_LE(std::abs(mines.Height() - noto->Height()), 1)
                << chinese << ": \"51\" is " << mines.Height() << " pixels high, with Noto "
                << noto->Height();
        }
        EXPECT_LE(std::abs(found.Height() - noto->Height()), 1)
            << chinese << ": \"0\" is " << found.Height() << " pixels high, \"51\" with Noto "
            << noto->Height();
        x.CloseBox(game.Handle());
        EXPECT_EQ(game.Process().WaitForExit(20s), 0) << chinese;
        EXPECT_TRUE(game.Said().empty()) << chinese << ": " << testing::PrintToString(game.Said());
    }
}

// Without a face for the captions, or with no font at all, the game says once which package to
// install and plays on: a flag, cells opened until a mine reveals the board and its numbers, the
// loss's message, a new game, and the close box.
TEST(FontChoice, WithoutAChineseFaceTheGameSaysOnceWhatToInstallAndPlays) {
    X11Session x;
    ASSERT_TRUE(x.ParkPointer());
    const std::string expected =
        "dravik: no installed font has the Traditional Chinese characters of the window's "
        "captions: install the package fonts-noto-cjk (or fonts-arphic-uming or "
        "fonts-arphic-ukai).";
    for (const auto& [name, faces] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"Latin only", {LatinFace}}, {"no font at all", {}}}) {
        FontRoom room(faces);
        ASSERT_TRUE(room.Missing().empty()) << name;
        GameInARoom game(x, room);
        ASSERT_TRUE(game.Shown()) << name << ": the board was never painted";
        int ox = 0, oy = 0;
        x.ClientOrigin(game.Handle(), ox, oy);
        const auto board = [&](Point onBoard) {
            const Screenshot shot = game.Shot();  // empty once the window has gone
            const Point p = InClient(onBoard);
            return shot.width > p.x && shot.height > p.y ? shot.at(p) : 0u;
        };
        const auto cellX = [&](int c) { return ox + InClient(CellMiddle(c, 1)).x; };
        const auto cellY = [&](int r) { return oy + InClient(CellMiddle(1, r)).y; };

        x.Click(3, cellX(1), cellY(1));
        EXPECT_TRUE(WaitForColour([&] { return board(OnTheStaff(1, 1, 6)); }, Blue, 5s))
            << name << ": no flag";
        std::optional<Window> box;
        for (int c = 2; c <= Side && !box; ++c)
            for (int r = 1; r <= Side && !box; ++r) {
                if (board(CellFill(c, r)) != White) continue;  // opened already
                x.Click(1, cellX(c), cellY(r));
                WaitUntil(
                    [&] {
                        return board(CellFill(c, r)) != White ||
                               (box = x.FindWindow("dravik", game.Process().Pid(), 0ms));
                    },
                    5s);
            }
        ASSERT_TRUE(box) << name << ": no mine was found on the whole board";
        x.Key(*box, XK_Return);
        EXPECT_TRUE(
            WaitUntil([&] { return !x.FindWindow("dravik", game.Process().Pid(), 0ms); }, 5s))
            << name << ": Return did not dismiss the box";
        x.Click(1, ox + MiddleOf(Pnl2, BtnStart).x, oy + MiddleOf(Pnl2, BtnStart).y);  // 開始
        EXPECT_TRUE(WaitForColour([&] { return board(CellFill(Side, Side)); }, White, 5s))
            << name << ": 開始 dealt no new board";
        x.CloseBox(game.Handle());
        EXPECT_EQ(game.Process().WaitForExit(20s), 0) << name;
        EXPECT_EQ(game.Said(), std::vector<std::string>{expected}) << name;
    }
}

}  // namespace
