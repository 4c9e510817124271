#include "reactions.h"

#include <malloc.h>
#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "tests/support/board_geometry.h"

namespace {

// Deals looked through for the deepest opening: enough for one with a blank area of some 150
// cells, as a player meets now and then.
constexpr unsigned DealsSearched = 20000;

// The largest opening on the board: the blank cell whose click uncovers the most cells (its
// blank area, neighbours across corners included, and the numbered cells round it), and how
// many.
std::pair<TCellPos, int> LargestOpening(const TBoard& board) {
    using Marks = std::array<std::array<int, designed::Side + 2>, designed::Side + 2>;
    Marks area{}, counted{};  // the blank area a cell belongs to; the last area that counted it
    std::pair<TCellPos, int> largest{{0, 0}, 0};
    int areas = 0;
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r) {
            if (board(c, r).Num != 0 || area[c][r]) continue;
            const int id = ++areas;
            int size = 0;
            std::vector<TCellPos> todo{{c, r}};
            area[c][r] = id;
            while (!todo.empty()) {
                const TCellPos cell = todo.back();
                todo.pop_back();
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr) {
                        const TCellPos next{cell.Col + dc, cell.Row + dr};
                        if (!IsOnBoard(next.Col, next.Row)) continue;
                        if (counted[next.Col][next.Row] != id) {
                            counted[next.Col][next.Row] = id;
                            ++size;
                        }
                        if (board[next].Num == 0 && !area[next.Col][next.Row]) {
                            area[next.Col][next.Row] = id;
                            todo.push_back(next);
                        }
                    }
            }
            if (size > largest.second) largest = {{c, r}, size};
        }
    return largest;
}

}  // namespace

BenchGame::BenchGame(TForm1& form)
    : generator(1), clock([this] { return static_cast<std::int64_t>(generator()); }), form(form) {
    RealBoxes(false);
}

TCellPos BenchGame::CoveredCell(bool mine) {
    for (;;) {
        const TCellPos cell{std::uniform_int_distribution<int>(1, designed::Side)(generator),
                            std::uniform_int_distribution<int>(1, designed::Side)(generator)};
        if (!form.Board[cell].Opened && (form.Board[cell].Num == MineValue) == mine) return cell;
    }
}

TCellPos BenchGame::CoveredNumberCell() {
    for (;;) {
        const TCellPos cell = CoveredCell(false);
        if (form.Board[cell].Num > 0) return cell;
    }
}

TCellPos BenchGame::DealDeepestOpening() {
    // Looked for once: dealt again from its seed, each deal is the same board.
    static const auto [seed, cell] = [this] {
        unsigned bestSeed = 0;
        std::pair<TCellPos, int> best{{1, 1}, 0};
        for (unsigned s = 0; s < DealsSearched; ++s) {
            generator.seed(s);
            form.ClearBoom();
            form.GrawBom();
            if (const auto largest = LargestOpening(form.Board); largest.second > best.second)
                bestSeed = s, best = largest;
        }
        return std::pair{bestSeed, best.first};
    }();
    generator.seed(seed);
    form.btnStartClick(nullptr);
    return cell;
}

int BenchGame::UncoveredCells() const {
    int uncovered = 0;
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r)
            uncovered += form.Board(c, r).Opened && !form.Board(c, r).Flagged;
    return uncovered;
}

void BenchGame::PlayThrough() {
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r) {
            if (form.Board(c, r).Opened) continue;
            if (form.Board(c, r).Num == MineValue)
                form.DrawFlag({c, r});
            else
                form.CalcStep({c, r});
        }
}

void BenchGame::RealBoxes(bool real) {
    if (real)
        sink.reset();
    else if (!sink)
        sink.emplace([](const QString&) {});
}

QWidget* BenchGame::Box() const {
    return form.ShownBox();
}

namespace {

constexpr unsigned LeftButton = 1, RightButton = 3;

// Points on the screen, asked of the main thread before anything is measured.
QPoint OnBoard(Player& p, BenchGame& g, QPoint onImage) {
    const QPoint inWindow =
        p.OnMain(std::function<QPoint()>([&] { return g.form.img1->mapTo(&g.form, onImage); }));
    return p.OnScreen(&g.form, inWindow);
}

// The middle of a cell on the board image.
QPoint CellMiddle(TCellPos cell) {
    const designed::Point middle = designed::CellMiddle(cell.Col, cell.Row);
    return {middle.x, middle.y};
}

QPoint OnCell(Player& p, BenchGame& g, TCellPos cell) {
    return OnBoard(p, g, CellMiddle(cell));
}

QPoint OnStart(Player& p, BenchGame& g) {
    const QPoint inWindow = p.OnMain(std::function<QPoint()>(
        [&] { return g.form.btnStart->mapTo(&g.form, g.form.btnStart->rect().center()); }));
    return p.OnScreen(&g.form, inWindow);
}

QPoint OnOk(Player& p, BenchGame& g) {
    QWidget* box = nullptr;
    const QPoint inBox = p.OnMain(std::function<QPoint()>([&] {
        box = g.Box();
        const auto* ok = box ? box->findChild<QPushButton*>() : nullptr;
        if (!ok) qFatal("no message box with its OK button is on screen");
        return ok->mapTo(box, ok->rect().center());
    }));
    return p.OnScreen(box, inBox);
}

// The pointer brought to the point and the button pressed there, ready for the measured release.
void PressAt(Player& p, QPoint at, unsigned button) {
    p.MoveTo(at);
    p.WaitUntilSettled();  // the press stops the tooltip's timer the move started
    p.AwayFromLastPress(at);
    p.Press(button);
}

// The measured release of a click that was pressed at the same point.
void ReleaseMeasured(Player& p, const char* row, unsigned button) {
    p.Measure(row, [&] { p.Release(button); });
}

// Dismisses the box on screen with its OK, unmeasured, and takes the messages again.
void DismissBox(Player& p, BenchGame& g) {
    PressAt(p, OnOk(p, g), LeftButton);
    p.WaitUntilIdle();
    p.Release(LeftButton);
    p.WaitUntilIdle();
}

// A left click on a cell the preparation chose, measured from its release.
auto OpenCell(const char* row, std::function<TCellPos(BenchGame&)> choose) {
    return [row, choose](Player& p, BenchGame& g) {
        const TCellPos cell = p.OnMain(std::function<TCellPos()>([&] {
            g.form.btnStartClick(nullptr);
            return choose(g);
        }));
        PressAt(p, OnCell(p, g, cell), LeftButton);
        ReleaseMeasured(p, row, LeftButton);
    };
}

// 開始 clicked, measured from its release, on the board the preparation left.
auto NewGame(const char* row, std::function<void(BenchGame&)> prepare) {
    return [row, prepare](Player& p, BenchGame& g) {
        p.OnMain([&] { prepare(g); });
        PressAt(p, OnStart(p, g), LeftButton);
        ReleaseMeasured(p, row, LeftButton);
    };
}

// A pointer move from one point of the board image to another, measured.
auto PointerMove(const char* row, QPoint from, QPoint to) {
    return [row, from, to](Player& p, BenchGame& g) {
        const QPoint start = OnBoard(p, g, from), end = OnBoard(p, g, to);
        p.MoveTo(start);
        p.Measure(row, [&] { p.MoveTo(end); });
    };
}

}  // namespace

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios = {
        {"new_game_fresh",
         {"new_game_fresh"},
         NewGame("new_game_fresh", [](BenchGame& g) { g.form.btnStartClick(nullptr); })},
        {"new_game_played",
         {"new_game_played"},
         NewGame("new_game_played",
                 [](BenchGame& g) {
                     g.form.btnStartClick(nullptr);
                     g.PlayThrough();
                 })},
        // The largest blank area of the deals searched, opened by a click on one of its cells.
        {"deepest_opening",
         {"deepest_opening"},
         [](Player& p, BenchGame& g) {
             const TCellPos cell =
                 p.OnMain(std::function<TCellPos()>([&] { return g.DealDeepestOpening(); }));
             PressAt(p, OnCell(p, g, cell), LeftButton);
             ReleaseMeasured(p, "deepest_opening", LeftButton);
             if (!p.counting) return;
             const int opened = p.OnMain(std::function<int()>([&] { return g.UncoveredCells(); }));
             std::printf("deepest_opening uncovers %d cells\n", opened);
             std::fflush(stdout);
         }},
        {"typical_opening",
         {"typical_opening"},
         OpenCell("typical_opening", [](BenchGame& g) { return g.CoveredCell(false); })},
        {"number",
         {"number"},
         OpenCell("number", [](BenchGame& g) { return g.CoveredNumberCell(); })},
        {"pointer_within_cell",
         {"pointer_within_cell"},
         PointerMove("pointer_within_cell", {115, 115}, {118, 121})},
        {"pointer_to_next_cell",
         {"pointer_to_next_cell"},
         PointerMove("pointer_to_next_cell", {115, 115}, {135, 115})},
        {"pointer_between_distant_cells",
         {"pointer_between_distant_cells"},
         PointerMove("pointer_between_distant_cells", CellMiddle({1, 1}),
                     CellMiddle({designed::Side, designed::Side}))},
        // The flag that brings the count to the mines', and the verdict's box on screen.
        {"flag_with_verdict",
         {"flag_with_verdict"},
         [](Player& p, BenchGame& g) {
             const TCellPos cell = p.OnMain(std::function<TCellPos()>([&] {
                 g.RealBoxes(true);
                 g.form.btnStartClick(nullptr);
                 g.form.edt3->SetText(QStringLiteral("50"));  // this flag makes 51
                 return g.CoveredCell(true);
             }));
             PressAt(p, OnCell(p, g, cell), RightButton);
             ReleaseMeasured(p, "flag_with_verdict", RightButton);
             DismissBox(p, g);
             p.OnMain([&] { g.RealBoxes(false); });
         }},
        // The loss as the player sees it: the reveal and its box on screen; then the box's OK.
        {"loss",
         {"loss", "box_ok"},
         [](Player& p, BenchGame& g) {
             const TCellPos cell = p.OnMain(std::function<TCellPos()>([&] {
                 g.RealBoxes(true);
                 g.form.btnStartClick(nullptr);
                 return g.CoveredCell(true);
             }));
             PressAt(p, OnCell(p, g, cell), LeftButton);
             ReleaseMeasured(p, "loss", LeftButton);
             PressAt(p, OnOk(p, g), LeftButton);
             ReleaseMeasured(p, "box_ok", LeftButton);
             p.OnMain([&] { g.RealBoxes(false); });
         }},
    };
    return scenarios;
}

const Scenario* FindScenario(const std::string& name) {
    for (const Scenario& scenario : Scenarios())
        if (name == scenario.name) return &scenario;
    return nullptr;
}

namespace {

// A click that is a game's step, not a measured reaction: done once the game has nothing left to
// do but timers.
void Click(Player& p, QPoint at, unsigned button) {
    PressAt(p, at, button);
    p.Release(button);
    p.WaitUntilSettled();
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

void PlaySoak(Player& p, BenchGame& g, const std::vector<int>& checkpoints) {
    p.OnMain([&] { g.RealBoxes(true); });
    for (int game = 1; game <= checkpoints.back(); ++game) {
        Click(p, OnStart(p, g), LeftButton);
        for (int i = 0; i < 3; ++i) {
            const TCellPos cell =
                p.OnMain(std::function<TCellPos()>([&] { return g.CoveredCell(false); }));
            Click(p, OnCell(p, g, cell), LeftButton);
        }
        const TCellPos flag =
            p.OnMain(std::function<TCellPos()>([&] { return g.CoveredCell(false); }));
        Click(p, OnCell(p, g, flag), RightButton);
        const TCellPos mine =
            p.OnMain(std::function<TCellPos()>([&] { return g.CoveredCell(true); }));
        Click(p, OnCell(p, g, mine), LeftButton);
        Click(p, OnOk(p, g), LeftButton);
        if (std::find(checkpoints.begin(), checkpoints.end(), game) == checkpoints.end()) continue;
        p.WaitUntilIdle();
        const auto [resident, heap] = p.OnMain(std::function<std::pair<long, long>()>([] {
            // The main thread's allocations, where the game makes all of its own.
            const struct mallinfo2 heap = mallinfo2();
            return std::pair{ResidentKiB(),
                             static_cast<long>((heap.uordblks + heap.hblkhd) / 1024)};
        }));
        std::printf("{\"games\": %d, \"resident_kib\": %ld, \"heap_kib\": %ld}\n", game, resident,
                    heap);
        std::fflush(stdout);
    }
    p.OnMain([&] { g.RealBoxes(false); });
}
