// A seeded storm of real pointer events through the window system's path, with the game's
// invariants checked after every single one: every opening against a plain flood fill, and the
// messages, a lost game's flags included. DRAVIK_STORM_EVENTS and DRAVIK_STORM_SEED choose the
// length and the seed (the soak command runs a million).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "platform/runtime/conversions.h"
#include "support/form_fixture.h"

namespace {

// Holds whatever handler was in place before the storm, so that other messages still reach it and
// TearDown can put it back.
QtMessageHandler previousHandler = nullptr;

// The test library warns about every event sent outside the window; those are the point here.
void QuietAboutOutsideEvents(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    // The match is on a fragment of the message's text, since the text is all that tells these
    // warnings apart; every other message goes on to the earlier handler.
    if (text.contains(QLatin1String("occurs outside target window"))) return;
    // The offscreen platform cannot raise or grab for the counter boxes' context menus.
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    if (previousHandler) previousHandler(type, context, text);
}

// An unset or empty variable gives the fallback. Otherwise strtol decides: "12abc" reads as 12,
// and text without a leading number as 0, which as an event count runs no events at all.
long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

class InputStorm : public FormTest {
protected:
    using Nums = std::array<int, designed::CellCount>;

    void SetUp() override {
        previousHandler = qInstallMessageHandler(QuietAboutOutsideEvents);
        QApplication::setQuitOnLastWindowClosed(false);  // 關閉 may be hit: the form is shown again
        ShowForm();
        // Both rectangles are in the form's own coordinates, the same ones the events are sent in,
        // so points compare with them directly. They are measured once, after the form is shown,
        // and hold only while the controls stay where they are.
        imageRect = QRect(form->img1->mapTo(form.get(), QPoint(0, 0)), form->img1->size());
        startRect = QRect(form->btnStart->mapTo(form.get(), QPoint(0, 0)), form->btnStart->size());
        // The first call of Holds compares against this, so it must be taken before any event is
        // sent.
        deal = Snapshot();
    }

    void TearDown() override { qInstallMessageHandler(previousHandler); }

    // Flattens the board column by column: cell (2, 3) lands at index Side + 2. Holds unpacks with
    // the same formula, so the two must change together.
    Nums Snapshot() const {
        Nums nums{};
        for (int c = 1; c <= designed::Side; ++c)
            for (int r = 1; r <= designed::Side; ++r)
                nums[(c - 1) * designed::Side + r - 1] = form->Board(c, r).Num;
        return nums;
    }

    // The cell under a point of the window, worked out here independently of the game's own
    // mapping.
    std::optional<TCellPos> CellAt(QPoint windowPos) const {
        const QPoint p = windowPos - imageRect.topLeft();
        const auto axis = [](int v) {
            using namespace designed;
            // The bounds are strict because the grid's first and last lines belong to no cell.
            // GridFirstLine + 1 gives 0 / Pitch + 1 = 1, GridFirstLine + Pitch still gives 1, and
            // one pixel further gives 2.
            return v > GridFirstLine && v < GridLastLine
                       ? std::optional<int>((v - GridFirstLine - 1) / Pitch + 1)
                       : std::nullopt;
        };
        const auto col = axis(p.x()), row = axis(p.y());
        if (!col || !row) return std::nullopt;
        return TCellPos{*col, *row};
    }

    // What the rules say one release does: the messages it must bring, and the cells it leaves
    // open, in the storm's own record of the board. After a loss no flag brings a verdict.
    QStringList Release(Qt::MouseButton button, QPoint at, bool leftPressedOnImage) {
        const bool routed =
            imageRect.contains(at) || (button == Qt::LeftButton && leftPressedOnImage);
        const auto cell = CellAt(at);
        if (!routed || !cell || form->Board[*cell].Opened) return {};
        if (button == Qt::LeftButton) {
            if (form->Board[*cell].Num != MineValue) {
                open = OpenAfterUncovering(form->Board, *cell);
                return {};
            }
            lost = true;
            for (const TCellPos safe : Mines(form->Board, false))
                open[safe.Col - 1][safe.Row - 1] = true;
            return {QStringLiteral("被炸死囉!!")};
        }
        if (button != Qt::RightButton) return {};
        open[cell->Col - 1][cell->Row - 1] = true;
        if (lost || IntToStr(StrToInt(form->edt3->Text()) + 1) != form->edt2->Text()) return {};
        int unflagged = StrToInt(form->edt2->Text());
        for (int c = 1; c <= designed::Side; ++c)
            for (int r = 1; r <= designed::Side; ++r)
                unflagged -= form->Board(c, r).Num == MineValue &&
                             (form->Board(c, r).Flagged || TCellPos{c, r} == *cell);
        return {unflagged == 0 ? QStringLiteral("您成功了!!")
                               : QStringLiteral("您只還差 ") + IntToStr(unflagged)};
    }

    // The invariants that no input may break.
    testing::AssertionResult Holds(bool mayHaveDealt) {
        const Nums now = Snapshot();
        if (now != deal) {
            if (!mayHaveDealt)
                return testing::AssertionFailure() << "a mine count changed outside a new game";
            deal = now;
            open = {};
            lost = false;
        }
        // Every opening, a blank area's above all, as a plain flood fill has it.
        if (auto same = OpenAsIn(form->Board, open); !same) return same;
        int flagged = 0;
        for (int c = 1; c <= designed::Side; ++c)
            for (int r = 1; r <= designed::Side; ++r) {
                const TCell& cell = form->Board(c, r);
                if (cell.Flagged && !cell.Opened)
                    return testing::AssertionFailure()
                           << "cell (" << c << ", " << r << ") is flagged but covered";
                flagged += cell.Flagged;
            }
        if (form->edt3->Text() != IntToStr(flagged))
            return testing::AssertionFailure()
                   << "the found count reads " << form->edt3->Text().toStdString() << " with "
                   << flagged << " flags";
        Nums mines = deal;
        TBoard dealt;
        for (int c = 1; c <= designed::Side; ++c)
            for (int r = 1; r <= designed::Side; ++r)
                dealt(c, r).Num = mines[(c - 1) * designed::Side + r - 1];
        return IsFreshDeal(dealt, 51);
    }

    QPoint RandomPoint() {
        using namespace designed;
        // Pairs of neighbouring pixels on either side of a boundary, where an error of one would
        // show. The indices drawn below run from 0 to 5, so adding an entry means widening them.
        static constexpr int boundary[] = {GridFirstLine,       GridFirstLine + 1, OutlineRight(1),
                                           OutlineRight(1) + 1, GridLastLine - 1,  GridLastLine};
        // Of ten draws, one goes far outside, two to boundaries, one anywhere in the window and
        // six to the grid, so most events reach cells.
        switch (std::uniform_int_distribution<int>(0, 9)(storm)) {
            case 0:  // far outside, any side
                return {Uniform(-5000, 6000), Uniform(-5000, 6000)};
            case 1:
            case 2:  // on the grid's boundary pixels
                return imageRect.topLeft() +
                       QPoint(boundary[Uniform(0, 5)], boundary[Uniform(0, 5)]);
            case 3:  // anywhere in the window
                return {Uniform(0, form->width() - 1), Uniform(0, form->height() - 1)};
            default:  // on the grid
                return imageRect.topLeft() + QPoint(Uniform(Pitch, GridLastLine + Margin),
                                                    Uniform(Pitch, GridLastLine + Margin));
        }
    }
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(storm); }
    static std::string Where(QPoint p) {
        return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ") in the window";
    }
    static std::string Name(Qt::MouseButton button) {
        return button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle";
    }

    QRect imageRect, startRect;
    Nums deal{};
    TOpenMap open{};    // the cells the rules say are open
    bool lost = false;  // a mine was stepped on since the last deal
    // Must stay declared before storm: members are initialised in order of declaration, and the
    // generator is built from this value.
    const unsigned seed = static_cast<unsigned>(EnvNumber("DRAVIK_STORM_SEED", 1));
    std::mt19937 storm{seed};
};

TEST_F(InputStorm, NoSequenceOfPointerEventsBreaksTheGame) {
    const long events = EnvNumber("DRAVIK_STORM_EVENTS", 10000);
    static constexpr Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton,
                                                  Qt::MiddleButton};
    Qt::MouseButtons held;
    bool leftPressedOnImage = false;
    QPoint at = imageRect.center();
    long sent = 0, starts = 0;
    std::cout << "storm: " << events << " events from seed " << seed << "\n";
    while (sent < events) {
        QWindow* window = form->windowHandle();
        const qsizetype before = messages.size();
        QStringList expected;
        bool mayDeal = false;
        std::string event;
        const int kind = Uniform(0, 99);
        if (kind < 40) {
            at = RandomPoint();
            event = "a move to " + Where(at);
            QTest::mouseMove(window, at);
        } else if (kind < 60) {
            const Qt::MouseButton button = buttons[Uniform(0, 2)];
            if (held & button) continue;
            if (button == Qt::LeftButton) leftPressedOnImage = imageRect.contains(at);
            event = "a " + Name(button) + " press at " + Where(at);
            QTest::mousePress(window, button, {}, at);
            held |= button;
        } else if (kind < 85) {
            const Qt::MouseButton button = buttons[Uniform(0, 2)];
            if (!(held & button)) continue;
            at = Uniform(0, 1) ? at : RandomPoint();
            expected = Release(button, at, leftPressedOnImage);
            mayDeal = button == Qt::LeftButton && startRect.contains(at);
            event = "a " + Name(button) + " release at " + Where(at);
            QTest::mouseRelease(window, button, {}, at);
            held &= ~button;
        } else if (kind < 97) {
            if (held) continue;
            const Qt::MouseButton button = buttons[Uniform(0, 2)];
            at = RandomPoint();
            // Two releases: the second sees what the first did, and only a mine repeats itself.
            expected = Release(button, at, imageRect.contains(at));
            if (expected == QStringList{QStringLiteral("被炸死囉!!")}) expected << expected.first();
            mayDeal = button == Qt::LeftButton && startRect.contains(at);
            event = "a " + Name(button) + " double click at " + Where(at);
            QTest::mouseDClick(window, button, {}, at);
        } else {
            if (held) continue;
            at = startRect.center();
            event = "a click on 開始";
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            mayDeal = true;
            ++starts;
            ASSERT_EQ(form->edt3->Text(), QStringLiteral("0"))
                << "after event " << sent << ", " << event;
        }
        ++sent;
        ASSERT_EQ(messages.mid(before), expected)
            << "the messages after event " << sent << ", " << event;
        ASSERT_TRUE(Holds(mayDeal)) << "after event " << sent << ", " << event;
        if (!form->isVisible()) ShowForm();  // 關閉 was clicked
        // A right press on a counter box opens its context menu; the player dismisses it.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    std::cout << "storm: " << sent << " events, " << starts << " starts, " << messages.size()
              << " messages, every invariant held\n";
}

}  // namespace
