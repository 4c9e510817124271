#include "reactions.h"

#include <QApplication>
#include <QTest>

BenchGame::BenchGame(unsigned seed)
    : generator(seed),
      random([this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); }),
      sink([](const QString&) {}) {
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("the game window was never shown");
    Repaint();
}

void BenchGame::Repaint() {
    QCoreApplication::sendPostedEvents();
}

TCellPos BenchGame::CoveredCell(bool mine) {
    for (;;) {
        const TCellPos cell{std::uniform_int_distribution<int>(1, 16)(generator),
                            std::uniform_int_distribution<int>(1, 16)(generator)};
        if (!form.Board[cell].Opened && (form.Board[cell].Num == MineValue) == mine) return cell;
    }
}

void BenchGame::EmptyBoard() {
    form.ClearBoom();
    form.img1->Canvas().Brush.Style = bsSolid;
    form.PrintWord();
    form.img1->Canvas().Brush.Style = bsClear;
}

namespace {

void ReleaseOver(BenchGame& game, TCellPos cell, TMouseButton button) {
    game.form.img1MouseUp(game.form.img1, button, 0, BenchGame::Centre(cell.Col),
                          BenchGame::Centre(cell.Row));
}

TCellPos target;  // the cell the next reaction acts on, chosen while preparing

}  // namespace

const std::vector<Reaction>& Reactions() {
    static const std::vector<Reaction> reactions = {
        {"new_game", [](BenchGame&) {},
         [](BenchGame& g) {
             g.form.btnStartClick(g.form.btnStart);
             g.Repaint();
         }},
        {"full_reveal", [](BenchGame& g) { target = g.CoveredCell(true); },
         [](BenchGame& g) {
             ReleaseOver(g, target, mbLeft);  // a mine: the whole board is revealed
             g.Repaint();
         }},
        {"deepest_opening", [](BenchGame& g) { g.EmptyBoard(); },
         [](BenchGame& g) {
             ReleaseOver(g, {16, 16}, mbLeft);  // 481 nested calls
             g.Repaint();
         }},
        {"typical_opening",
         [](BenchGame& g) {
             g.form.btnStartClick(nullptr);
             target = g.CoveredCell(false);
         },
         [](BenchGame& g) {
             ReleaseOver(g, target, mbLeft);
             g.Repaint();
         }},
        {"flag_with_win_check",
         [](BenchGame& g) {
             g.form.btnStartClick(nullptr);
             g.form.edt3->SetText(QStringLiteral("50"));  // this flag makes 51
             target = g.CoveredCell(true);
         },
         [](BenchGame& g) {
             ReleaseOver(g, target, mbRight);
             g.Repaint();
         }},
        {"pointer_within_cell",
         [](BenchGame& g) { g.form.img1MouseMove(g.form.img1, 0, 115, 115); },
         [](BenchGame& g) {
             g.form.img1MouseMove(g.form.img1, 0, 118, 121);
             g.Repaint();
         }},
        {"pointer_to_next_cell",
         [](BenchGame& g) { g.form.img1MouseMove(g.form.img1, 0, 115, 115); },
         [](BenchGame& g) {
             g.form.img1MouseMove(g.form.img1, 0, 135, 115);
             g.Repaint();
         }},
    };
    return reactions;
}
