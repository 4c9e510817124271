#include "reactions.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include "tests/support/board_geometry.h"

BenchGame::BenchGame(unsigned seed)
    : generator(seed),
      random([this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); }) {
    RealBoxes(false);
    form.show();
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

void BenchGame::EmptyBoard() {
    form.ClearBoom();
    form.img1->Canvas().Brush.Style = bsSolid;
    form.PrintWord();
    form.img1->Canvas().Brush.Style = bsClear;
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
    p.AwayFromLastPress();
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
        {"deepest_opening",
         {"deepest_opening"},
         [](Player& p, BenchGame& g) {
             p.OnMain([&] { g.EmptyBoard(); });
             PressAt(p, OnCell(p, g, {designed::Side, designed::Side}),
                     LeftButton);  // 481 nested calls
             ReleaseMeasured(p, "deepest_opening", LeftButton);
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
