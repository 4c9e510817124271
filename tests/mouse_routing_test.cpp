// The board's pointer handlers reached through real window-system mouse events, the toolkit's
// implicit grab included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include "support/form_fixture.h"
#include "support/pixels.h"

namespace {

struct Call {
    bool up;  // a release, or else a move
    TMouseButton button;
    int x, y;
    friend bool operator==(const Call&, const Call&) = default;
    friend void PrintTo(const Call& c, std::ostream* os) {
        *os << (c.up ? "up " : "move ") << c.button << " at " << c.x << ", " << c.y;
    }
};

// A release or a move over the middle of a cell, as the board hears it.
Call Over(bool up, TMouseButton button, int col, int row) {
    const designed::Point middle = designed::CellMiddle(col, row);
    return {up, button, middle.x, middle.y};
}

class MouseRouting : public FormTest {
protected:
    void SetUp() override {
        ShowForm();
        auto move = form->img1->OnMouseMove;
        form->img1->OnMouseMove = [this, move](TObject* sender, TShiftState shift, int x, int y) {
            EXPECT_EQ(sender, form->img1);
            calls.push_back({false, mbLeft, x, y});
            move(sender, shift, x, y);
        };
        auto up = form->img1->OnMouseUp;
        form->img1->OnMouseUp = [this, up](TObject* sender, TMouseButton button, TShiftState shift,
                                           int x, int y) {
            EXPECT_EQ(sender, form->img1);
            calls.push_back({true, button, x, y});
            up(sender, button, shift, x, y);
        };
    }

    QWindow* Window() { return form->windowHandle(); }
    // The window system reports the pointer's arrival before a press there; start from that.
    void PointAt(QPoint at) {
        QTest::mouseMove(Window(), at);
        calls.clear();
    }
    // Window coordinates of a point on the board image.
    QPoint OnImage(int x, int y) { return form->img1->mapTo(form.get(), QPoint(x, y)); }
    QPoint OnSidePanel() { return form->pnl3->mapTo(form.get(), QPoint(60, 200)); }

    std::vector<Call> Ups() const {
        std::vector<Call> ups;
        for (const Call& c : calls)
            if (c.up) ups.push_back(c);
        return ups;
    }

    std::vector<Call> calls;
};

TEST_F(MouseRouting, MovesOverTheImageArriveWithoutAButtonAndMoveTheOutline) {
    QTest::mouseMove(Window(), OnCell({5, 5}));
    EXPECT_EQ(calls, (std::vector<Call>{Over(false, mbLeft, 5, 5)}));
    EXPECT_TRUE(OutlineIs(Bitmap(), {5, 5}, clRed));
    QTest::mouseMove(Window(), OnSidePanel());
    QTest::mouseMove(Window(), form->btnStart->mapTo(form.get(), QPoint(5, 5)));
    EXPECT_EQ(calls.size(), 1u);  // moves elsewhere do not reach the board
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(MouseRouting, MovesThatChangeNoPixelAskForNoRepaint) {
    QTest::mouseMove(Window(), OnCell({5, 5}));
    QCoreApplication::sendPostedEvents();
    const QImage before = BitmapCopy();
    PaintCounter counter(form->img1);
    const designed::Box inside = designed::CellInside(5, 5);
    for (const QPoint at : {OnImage(inside.x, inside.y), OnImage(inside.right(), inside.y + 3),
                            OnImage(inside.x + 4, inside.bottom())})
        QTest::mouseMove(Window(), at);  // the same cell: the same red outline again
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls.size(), 4u);  // every move reached the board
    EXPECT_EQ(Bitmap(), before);
    EXPECT_EQ(counter.paints, 0);
    QTest::mouseMove(Window(), OnCell({6, 5}));
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(counter.paints, 1);  // while a move that changes pixels repaints
}

TEST_F(MouseRouting, EachButtonReleasedOverACellDoesItsOwnThing) {
    SetMines({{9, 9}});
    QTest::mouseClick(Window(), Qt::LeftButton, {}, OnCell({8, 8}));
    EXPECT_TRUE(form->Board(8, 8).Opened);
    QTest::mouseClick(Window(), Qt::RightButton, {}, OnCell({2, 14}));
    EXPECT_TRUE(form->Board(2, 14).Flagged);
    QTest::mouseClick(Window(), Qt::MiddleButton, {}, OnCell({3, 3}));
    EXPECT_FALSE(form->Board(3, 3).Opened);
    EXPECT_TRUE(OutlineIs(Bitmap(), {3, 3}, clRed));
    EXPECT_EQ(Ups(), (std::vector<Call>{Over(true, mbLeft, 8, 8), Over(true, mbRight, 2, 14),
                                        Over(true, mbMiddle, 3, 3)}));
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("1"));
}

TEST_F(MouseRouting, PressingDoesNothingUntilTheRelease) {
    SetMines({{9, 9}});
    QTest::mousePress(Window(), Qt::LeftButton, {}, OnCell({8, 8}));
    EXPECT_FALSE(form->Board(8, 8).Opened);
    EXPECT_TRUE(Ups().empty());
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, OnCell({8, 8}));
    EXPECT_TRUE(form->Board(8, 8).Opened);
}

TEST_F(MouseRouting, ALeftPressOnTheImageFollowsThePointerAnywhereUntilReleased) {
    PointAt(OnCell({5, 5}));
    QTest::mousePress(Window(), Qt::LeftButton, {}, OnCell({5, 5}));
    QTest::mouseMove(Window(), OnSidePanel());
    QTest::mouseMove(Window(), QPoint(-40, -30));  // outside the window
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(700, 600));
    const QPoint panel = form->img1->mapFrom(form.get(), OnSidePanel());
    EXPECT_EQ(calls, (std::vector<Call>{{false, mbLeft, panel.x(), panel.y()},
                                        {false, mbLeft, -41, -31},
                                        {false, mbLeft, 699, 599},
                                        {true, mbLeft, 699, 599}}));
    EXPECT_TRUE(OpenedCells().empty());  // released off the grid
}

TEST_F(MouseRouting, OtherButtonsReachTheImageOnlyWhenReleasedOverIt) {
    SetMines({{9, 9}});
    // Pressed on the board, released on the side panel: the board hears nothing of it.
    PointAt(OnCell({4, 4}));
    QTest::mousePress(Window(), Qt::RightButton, {}, OnCell({4, 4}));
    QTest::mouseMove(Window(), OnSidePanel());
    QTest::mouseRelease(Window(), Qt::RightButton, {}, OnSidePanel());
    EXPECT_TRUE(calls.empty());
    // Pressed on the side panel, released over a cell: that release is the board's.
    QTest::mousePress(Window(), Qt::RightButton, {}, OnSidePanel());
    QTest::mouseMove(Window(), OnCell({4, 4}));
    QTest::mouseRelease(Window(), Qt::RightButton, {}, OnCell({4, 4}));
    EXPECT_EQ(Ups(), (std::vector<Call>{Over(true, mbRight, 4, 4)}));
    EXPECT_TRUE(form->Board(4, 4).Flagged);
}

TEST_F(MouseRouting, ALeftButtonReleasedOverTheImageCountsWherEverItWasPressed) {
    SetMines({{9, 9}});
    QTest::mousePress(Window(), Qt::LeftButton, {}, OnSidePanel());
    QTest::mouseMove(Window(), OnCell({8, 8}));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, OnCell({8, 8}));
    EXPECT_EQ(Ups(), (std::vector<Call>{Over(true, mbLeft, 8, 8)}));
    EXPECT_TRUE(form->Board(8, 8).Opened);
}

// At a fractional scale the window system gives positions between pixels: at 125 % device x 57
// is logical 45.6. A position counts for the pixel it lies in, as the cell's pixels are counted.
TEST_F(MouseRouting, APositionBetweenPixelsCountsForThePixelItLiesIn) {
    SetMines({});
    const struct {
        double x;  // on the board's bitmap
        int pixel, col;
    } cases[] = {{45.6, 45, 1}, {45.99, 45, 1},   {46.0, 46, 2},
                 {46.5, 46, 2}, {344.7, 344, 16}, {25.5, 25, OffBoard}};
    const QPointF corner = OnImage(0, 0);
    int row = 1;
    for (const auto& c : cases) {
        calls.clear();
        const QPointF at = corner + QPointF(c.x, designed::CellMiddle(1, row).y + 0.5);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, at, form->mapToGlobal(at), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(Window(), &event);
        }
        ASSERT_EQ(Ups().size(), 1u) << "x " << c.x;
        EXPECT_EQ(Ups().front().x, c.pixel) << "x " << c.x << " reached the board as another pixel";
        std::vector<int> flagged;
        for (int col = 1; col <= designed::Side; ++col)
            if (form->Board(col, row).Flagged) flagged.push_back(col);
        EXPECT_EQ(flagged, c.col == OffBoard ? std::vector<int>{} : std::vector<int>{c.col})
            << "the columns flagged by a right click at x " << c.x;
        ++row;
    }
}

// Shift, Ctrl and Alt held down change nothing: the left button still uncovers, the right one
// still flags, the middle one still does nothing.
TEST_F(MouseRouting, ModifierKeysChangeNoClick) {
    // A column of mines between column 2 and column 4: every cell clicked there is a number, which
    // uncovers alone.
    SetMines({{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}});
    const struct {
        const char* name;
        Qt::KeyboardModifiers held;
    } keys[] = {{"Shift", Qt::ShiftModifier},
                {"Ctrl", Qt::ControlModifier},
                {"Alt", Qt::AltModifier},
                {"Shift and Ctrl", Qt::ShiftModifier | Qt::ControlModifier}};
    int row = 1;
    for (const auto& [name, held] : keys) {
        QTest::mouseClick(Window(), Qt::LeftButton, held, OnCell({2, row}));
        EXPECT_TRUE(form->Board(2, row).Opened && !form->Board(2, row).Flagged)
            << "a left click with " << name << " held did not uncover the cell";
        QTest::mouseClick(Window(), Qt::RightButton, held, OnCell({4, row}));
        EXPECT_TRUE(form->Board(4, row).Flagged)
            << "a right click with " << name << " held did not flag the cell";
        QTest::mouseClick(Window(), Qt::MiddleButton, held, OnCell({2, row + 1}));
        EXPECT_FALSE(form->Board(2, row + 1).Opened)
            << "a middle click with " << name << " held changed the cell";
        row += 2;
    }
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("4"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MouseRouting, ADoubleClickIsTwoReleases) {
    SetMines({{9, 9}});
    QTest::mouseDClick(Window(), Qt::RightButton, {}, OnCell({2, 2}));
    EXPECT_EQ(Ups().size(), 2u);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("1"));  // the second release finds a flag
}

TEST_F(MouseRouting, ButtonClicksStillWork) {
    form->edt3->SetText(QStringLiteral("9"));
    QTest::mouseClick(Window(), Qt::LeftButton, {},
                      form->btnStart->mapTo(form.get(), QPoint(30, 12)));
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("0"));
    EXPECT_TRUE(calls.empty());
}

// The window hands its pointer events to the images on it: one made after the window is shown
// as well, and none that has gone.
TEST(ImagesOnAForm, AnImageMadeLaterIsHandedMovesAndOneGoneIsLeftOut) {
    TForm window;
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* first = new TImage(&window);
    first->setGeometry(0, 0, 50, 50);
    first->show();
    int firstMoves = 0;
    first->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++firstMoves; };
    QTest::mouseMove(window.windowHandle(), QPoint(10, 10));
    EXPECT_EQ(firstMoves, 1);

    delete first;
    auto* second = new TImage(&window);
    second->setGeometry(50, 50, 50, 50);
    second->show();
    std::vector<QPoint> secondMoves;
    second->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        secondMoves.push_back({x, y});
    };
    QTest::mouseMove(window.windowHandle(), QPoint(60, 70));
    EXPECT_EQ(secondMoves, (std::vector<QPoint>{{10, 20}}));
}

}  // namespace
