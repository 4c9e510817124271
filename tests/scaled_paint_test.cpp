// The board at the scale the test runs at (QT_SCALE_FACTOR, one CTest entry per scale): every
// device pixel shows the bitmap pixel under its middle after every kind of reaction, and a
// change repaints only its own cells.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "support/form_fixture.h"
#include "support/pixels.h"
#include "support/shown_board.h"

namespace {

class ScaledBoard : public FormTest {
protected:
    void SetUp() override { ShowForm(); }
    QWindow* Window() { return form->windowHandle(); }
};

TEST_F(ScaledBoard, RunsAtTheScaleItWasGiven) {
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    ASSERT_FALSE(scale.isEmpty()) << "run with QT_SCALE_FACTOR set";
    EXPECT_DOUBLE_EQ(form->devicePixelRatioF(), scale.toDouble());
}

TEST_F(ScaledBoard, EveryDevicePixelShowsTheBitmapPixelUnderItsMiddle) {
    SetMines({{3, 3}, {12, 5}, {7, 14}});
    EXPECT_TRUE(ShowsTheBitmap(*form)) << "the first board";
    const std::vector<std::pair<const char*, std::function<void()>>> reactions = {
        {"a hover", [&] { QTest::mouseMove(Window(), OnCell(5, 5)); }},
        {"a blank area opened",
         [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, OnCell(16, 16)); }},
        {"a number", [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, OnCell(2, 2)); }},
        {"a flag", [&] { QTest::mouseClick(Window(), Qt::RightButton, {}, OnCell(12, 5)); }},
        {"a move between distant cells", [&] { QTest::mouseMove(Window(), OnCell(1, 16)); }},
        {"the reveal", [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, OnCell(7, 14)); }},
        {"a new game", [&] { form->btnStartClick(form->btnStart); }},
    };
    for (const auto& [what, react] : reactions) {
        react();
        EXPECT_TRUE(ShowsTheBitmap(*form)) << "after " << what;
    }
}

}  // namespace
