// The built game on systems with one choice of fonts each, as a player's system may be, and in the
// players' locales: each run sees only the font files the test lends it, through a font
// configuration of the test's own, and the locales the test builds for it.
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

// The locales of the players, built from the system's locale sources (Debian's locales package)
// into a folder of the test's own, as a system that has them installed would have them.
class BuiltLocales {
public:
    explicit BuiltLocales(const std::vector<std::string>& names)
        : folder_(fs::path(testing::TempDir()) / ("dravik-locales-" + std::to_string(getpid()))) {
        fs::create_directories(folder_);
        for (const std::string& name : names) {
            if (name == "C") continue;  // built into the C library
            const std::string source = name.substr(0, name.find('.'));
            if (!RunCommand({"localedef", "-i", source, "-f", "UTF-8", (folder_ / name).string()}))
                failed_.push_back(name);
        }
    }
    ~BuiltLocales() { fs::remove_all(folder_); }
    BuiltLocales(const BuiltLocales&) = delete;
    BuiltLocales& operator=(const BuiltLocales&) = delete;

    const std::vector<std::string>& Failed() const { return failed_; }
    // The settings that put a program in the locale, and in nothing the test runs under.
    std::vector<std::string> Environment(const std::string& name) const {
        return {"LOCPATH=" + folder_.string(), "LANG=" + name, "LC_ALL=", "LANGUAGE="};
    }

private:
    fs::path folder_;
    std::vector<std::string> failed_;
};

// The game in a font room, its standard error kept in the room.
class GameInARoom {
public:
    GameInARoom(X11Session& x, const FontRoom& room, std::vector<std::string> environment = {})
        : x_(x),
          game_({"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", DRAVIK_EXECUTABLE, room.ErrorLog()},
                {{}, {}, Joined(room.Environment(), environment)}),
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
    static std::vector<std::string> Joined(std::vector<std::string> first,
                                           const std::vector<std::string>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }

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
// Every pixel of both counter boxes, frames included.
std::vector<std::uint32_t> Counts(const Screenshot& shot) {
    std::vector<std::uint32_t> pixels;
    for (const Box& box : {Within(Pnl3, Edt2), Within(Pnl3, Edt3)})
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) pixels.push_back(shot.at(x, y));
    return pixels;
}

// Debian's font library always brings a Latin face of its own beside whatever else is installed.
const std::string LatinFace = "DejaVu Sans";

const std::vector<std::string> NothingSaid;

// What the toolkit says of the C locale as it takes C.UTF-8 instead, where it would otherwise read
// text as ASCII: Qt 6.8 says so, Qt 6.4 said nothing.
std::vector<std::string> ToolkitOnTheCLocale() {
    if (!DRAVIK_TOOLKIT_NOTES_THE_C_LOCALE) return NothingSaid;
    return {"Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not UTF-8.",
            "Qt depends on a UTF-8 locale, and has switched to \"C.UTF-8\" instead.",
            "If this causes problems, reconfigure your locale. See the locale(1) manual",
            "for more information."};
}

// The same digits at the same place, pixel for pixel, whichever Chinese face is installed and in
// whichever locale the player runs the game, and never small or faint.
TEST(FontChoice, TheCountsLookTheSameInEveryLocaleWhicheverChineseFaceTheSystemHas) {
    X11Session x;
    ASSERT_TRUE(x.ParkPointer());
    const std::vector<std::string> localeNames = {"C", "C.UTF-8", "en_US.UTF-8", "zh_TW.UTF-8",
                                                  "zh_CN.UTF-8"};
    const BuiltLocales locales(localeNames);
    ASSERT_TRUE(locales.Failed().empty()) << testing::PrintToString(locales.Failed())
                                          << " could not be built: run the README's test command";
    std::string firstRun;
    std::vector<std::uint32_t> first;
    Ink firstInk;
    for (const std::string chinese : {"Noto Sans CJK TC", "AR PL UMing TW", "AR PL UKai TW"}) {
        FontRoom room({chinese, LatinFace});
        ASSERT_TRUE(room.Missing().empty()) << testing::PrintToString(room.Missing())
                                            << " is not installed: run the README's test command";
        for (const std::string& locale : localeNames) {
            const std::string run = chinese + " under " + locale;
            GameInARoom game(x, room, locales.Environment(locale));
            ASSERT_TRUE(game.Shown()) << run << ": the board was never painted";
            const Screenshot shot = game.Shot();
            const Ink mines = MineCount(shot), found = FoundCount(shot);
            EXPECT_GE(mines.Height(), 7) << run << ": \"51\" is shrunken";
            EXPECT_LT(mines.darkest, 60) << run << ": \"51\" is faint";
            EXPECT_LT(found.darkest, 60) << run << ": \"0\" is faint";
            if (firstRun.empty()) {
                firstRun = run, first = Counts(shot), firstInk = mines;
            } else {
                EXPECT_EQ(Counts(shot), first)
                    << run << " draws the counts unlike " << firstRun << ": \"51\" on rows "
                    << mines.top << " to " << mines.bottom << ", there " << firstInk.top << " to "
                    << firstInk.bottom;
            }
            x.CloseBox(game.Handle());
            EXPECT_EQ(game.Process().WaitForExit(20s), 0) << run;
            EXPECT_EQ(game.Said(), locale == "C" ? ToolkitOnTheCLocale() : NothingSaid) << run;
        }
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
