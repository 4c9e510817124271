// Flagging with the right button, the found count, and the check once flags match mines.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/canvas/canvas_probe.h"
#include "support/form_fixture.h"
#include "support/pixels.h"

namespace {

using Flags = FormTest;

TEST_F(Flags, AFlagCountsAndDrawsABluePennantOnItsStaff) {
    const TCellPos cell{6, 9};
    ReleaseOver(cell, mbRight);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("1"));
    EXPECT_TRUE(form->Board[cell].Opened);
    EXPECT_TRUE(form->Board[cell].Flagged);
    EXPECT_TRUE(ColourIs(Canvas().Pen.Color, clBlue));

    const designed::Flag flag = designed::FlagOf(cell.Col, cell.Row);
    const int x0 = flag.staffTop.x, y0 = flag.staffTop.y, staff = flag.staffLength;
    const int reach = flag.pennantTip.x - x0, drop = flag.pennantFoot.y - y0;
    EXPECT_EQ(BoundsOf(Bitmap(), CellOutlineBox(cell), clBlue), QRect(x0, y0, reach + 1, staff));
    // Two slanting and level pennant lines of ten pixels each and a staff of nineteen,
    // sharing the staff's top pixel.
    int blue = 0;
    for (int y = y0; y < y0 + staff; ++y)
        for (int x = x0; x <= x0 + reach; ++x) blue += TCanvasProbe(Canvas()).Pixel(x, y) == clBlue;
    EXPECT_EQ(blue, 10 + 10 + 19 - 1);
    EXPECT_TRUE(AreaIs(Bitmap(), QRect(x0, y0, 1, staff), clBlue));             // the staff
    EXPECT_TRUE(AreaIs(Bitmap(), QRect(x0, y0 + drop, reach + 1, 1), clBlue));  // the lower edge
    // The slant's last pixel; the staff's end pixel stays outline; the cell is not repainted.
    EXPECT_TRUE(PixelIs(Bitmap(), x0 + reach - 1, y0 + drop - 1, clBlue));
    EXPECT_TRUE(PixelIs(Bitmap(), x0, y0 + staff, clRed));
    EXPECT_TRUE(PixelIs(Bitmap(), x0 + reach / 2, y0 + 12, clWhite));
}

TEST_F(Flags, FlagsOnEveryMineWin) {
    const auto mines = Mines(form->Board, true);
    ASSERT_EQ(mines.size(), 51u);
    for (std::size_t i = 0; i + 1 < mines.size(); ++i) ReleaseOver(mines[i], mbRight);
    EXPECT_TRUE(messages.isEmpty());
    ReleaseOver(mines.back(), mbRight);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("51"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("您成功了!!")});
}

TEST_F(Flags, FlagsOffMinesTellHowManyAreLeftOnceAndOnlyOnce) {
    const auto mines = Mines(form->Board, true);
    const auto safe = Mines(form->Board, false);
    for (std::size_t i = 0; i < 48; ++i) ReleaseOver(mines[i], mbRight);
    for (std::size_t i = 0; i < 3; ++i) ReleaseOver(safe[i], mbRight);
    EXPECT_EQ(messages, QStringList{QStringLiteral("您只還差 3")});
    ReleaseOver(mines[48], mbRight);  // the 52nd flag
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("52"));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(Flags, StartClearsTheFlagsAndTheCount) {
    ShowForm();
    const auto oldMines = Mines(form->Board, true);
    for (std::size_t i = 0; i < 20; ++i) ReleaseOver(oldMines[i], mbRight);
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("0"));
    EXPECT_TRUE(OpenedCells().empty());
    // Only the new game's flags count towards the check.
    for (const TCellPos mine : Mines(form->Board, true)) ReleaseOver(mine, mbRight);
    EXPECT_EQ(messages, QStringList{QStringLiteral("您成功了!!")});
}

TEST_F(Flags, AfterALossTheFlagsCountButBringNoVerdictUntilTheNextGame) {
    const auto mines = Mines(form->Board, true);
    ReleaseOver(mines.front(), mbLeft);
    ASSERT_EQ(messages, QStringList{QStringLiteral("被炸死囉!!")});
    // The revealed mines are the only cells that still take a click: a flag on each of them.
    for (const TCellPos mine : mines) ReleaseOver(mine, mbRight);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("51"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("被炸死囉!!")})
        << "a lost game got a verdict: " << messages.join(u'|').toStdString();

    // The next game judges its flags again.
    form->btnStart->click();
    messages.clear();
    for (const TCellPos mine : Mines(form->Board, true)) ReleaseOver(mine, mbRight);
    EXPECT_EQ(messages, QStringList{QStringLiteral("您成功了!!")})
        << "the next game said: " << messages.join(u'|').toStdString();
}

}  // namespace
