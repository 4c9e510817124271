#include "reactions.h"

#include <valgrind/callgrind.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include "view/cell_geometry.h"

void Stopwatch::Start() {
    running_ = true;
    if (collecting) CALLGRIND_TOGGLE_COLLECT;
    start_ = Clock::now();
}

void Stopwatch::Stop() {
    if (!running_) return;
    stop_ = Clock::now();
    if (collecting) CALLGRIND_TOGGLE_COLLECT;
    running_ = false;
}

double Stopwatch::Microseconds() const {
    return std::chrono::duration<double, std::micro>(stop_ - start_).count();
}

BenchGame::BenchGame(unsigned seed, Route route, bool realBoxes)
    : route(route),
      generator(seed),
      random([this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); }) {
    if (!realBoxes) sink.emplace([](const QString&) {});
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("the game window was never shown");
    Repaint();
}

void BenchGame::Repaint() {
    QCoreApplication::sendPostedEvents();
}

TCellPos BenchGame::CoveredCell(bool mine) {
    for (;;) {
        const TCellPos cell{std::uniform_int_distribution<int>(1, BoardSize)(generator),
                            std::uniform_int_distribution<int>(1, BoardSize)(generator)};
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

namespace {

QPoint CellMiddle(TCellPos cell) {
    return {CellLeft(cell) + CellSize / 2, CellTop(cell) + CellSize / 2};
}

Qt::MouseButton ToolkitButton(TMouseButton button) {
    return button == mbLeft ? Qt::LeftButton : button == mbRight ? Qt::RightButton : Qt::MiddleButton;
}

// Ends the stopwatch once a message box has been painted and handed to the window system, then
// closes the box as its OK would.
class BoxOnScreen : public QObject {
public:
    explicit BoxOnScreen(Stopwatch& stopwatch) : stopwatch_(stopwatch) {
        qApp->installEventFilter(this);
    }
    ~BoxOnScreen() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!seen_ && event->type() == QEvent::Paint && widget &&
            widget->window()->inherits("QMessageBox")) {
            seen_ = true;
            // After this paint the window's contents are flushed; the timer runs right after.
            QTimer::singleShot(0, [this, box = widget->window()] {
                stopwatch_.Stop();
                if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->accept();
            });
        }
        return false;
    }

private:
    Stopwatch& stopwatch_;
    bool seen_ = false;
};

TCellPos target;  // the cell the next reaction acts on, chosen while preparing

}  // namespace

QPoint BenchGame::InWindow(TCellPos cell) const {
    return form.img1->mapTo(&form, CellMiddle(cell));
}

void BenchGame::Press(TCellPos cell, TMouseButton button) {
    if (route == Route::Event)
        QTest::mousePress(form.windowHandle(), ToolkitButton(button), {}, InWindow(cell));
}

void BenchGame::Release(TCellPos cell, TMouseButton button) {
    if (route == Route::Event)
        QTest::mouseRelease(form.windowHandle(), ToolkitButton(button), {}, InWindow(cell));
    else
        form.img1MouseUp(form.img1, button, 0, CellMiddle(cell).x(), CellMiddle(cell).y());
}

void BenchGame::Move(int x, int y) {
    if (route == Route::Event)
        QTest::mouseMove(form.windowHandle(), form.img1->mapTo(&form, QPoint(x, y)));
    else
        form.img1MouseMove(form.img1, 0, x, y);
}

QPoint BenchGame::StartInWindow() const {
    return form.btnStart->mapTo(&form, form.btnStart->rect().center());
}

void BenchGame::PressStart() {
    if (route == Route::Event)
        QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, StartInWindow());
}

void BenchGame::ReleaseStart() {
    if (route == Route::Event)
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, StartInWindow());
    else
        form.btnStartClick(form.btnStart);
}

const std::vector<Reaction>& Reactions() {
    const auto newGameWith = [](auto choose) {
        return [choose](BenchGame& g) {
            g.form.btnStartClick(nullptr);
            target = choose(g);
            g.Press(target, mbLeft);
        };
    };
    const auto openTarget = [](BenchGame& g) {
        g.Release(target, mbLeft);
        g.Repaint();
    };
    static const std::vector<Reaction> reactions = {
        {"new_game", false, [](BenchGame& g) { g.PressStart(); },
         [](BenchGame& g) {
             g.ReleaseStart();
             g.Repaint();
         }},
        {"full_reveal", false, newGameWith([](BenchGame& g) { return g.CoveredCell(true); }),
         openTarget},
        {"deepest_opening", false,
         [](BenchGame& g) {
             g.EmptyBoard();
             target = {BoardSize, BoardSize};  // 481 nested calls
             g.Press(target, mbLeft);
         },
         openTarget},
        {"typical_opening", false, newGameWith([](BenchGame& g) { return g.CoveredCell(false); }),
         openTarget},
        {"number", false, newGameWith([](BenchGame& g) { return g.CoveredNumberCell(); }),
         openTarget},
        {"flag_with_win_check", false,
         [](BenchGame& g) {
             g.form.btnStartClick(nullptr);
             g.form.edt3->SetText(QStringLiteral("50"));  // this flag makes 51
             target = g.CoveredCell(true);
             g.Press(target, mbRight);
         },
         [](BenchGame& g) {
             g.Release(target, mbRight);
             g.Repaint();
         }},
        {"pointer_within_cell", false, [](BenchGame& g) { g.Move(115, 115); },
         [](BenchGame& g) {
             g.Move(118, 121);
             g.Repaint();
         }},
        {"pointer_to_next_cell", false, [](BenchGame& g) { g.Move(115, 115); },
         [](BenchGame& g) {
             g.Move(135, 115);
             g.Repaint();
         }},
        // The loss as the player sees it: the reveal, then the box on screen.
        {"loss_until_box_shown", true,
         newGameWith([](BenchGame& g) { return g.CoveredCell(true); }),
         [](BenchGame& g) {
             BoxOnScreen box(g.stopwatch);
             g.Release(target, mbLeft);
         }},
    };
    return reactions;
}

const Reaction* FindReaction(const QString& name) {
    for (const Reaction& reaction : Reactions())
        if (name == QLatin1String(reaction.name)) return &reaction;
    return nullptr;
}

double MeasureOnce(BenchGame& game, const Reaction& reaction) {
    reaction.prepare(game);
    game.Repaint();
    game.stopwatch.Start();
    reaction.react(game);
    game.stopwatch.Stop();
    return game.stopwatch.Microseconds();
}
