// The window as the player meets it: layout, texts, buttons and repainting.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include "support/form_fixture.h"
#include "support/pixels.h"

namespace {

using namespace designed;
using MainWindow = FormTest;

QRect Designed(Box b) {
    return ToQRect(b);
}

// A table's row for a control the form holds, or none.
template <typename Row, std::size_t N>
const Row* RowOf(const Row (&rows)[N], const QWidget* control) {
    const Row* row =
        std::find_if(rows, rows + N, [&](const Row& r) { return r.control == control; });
    return row == rows + N ? nullptr : row;
}

TEST_F(MainWindow, TheWindowOpensWithItsCaptionAtItsDesignedPlaceAndSize) {
    ShowForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Dravik"));
    EXPECT_EQ(form->pos(), QPoint(Form1.x, Form1.y));
    EXPECT_EQ(form->size(), QSize(ClientArea.width, ClientArea.height));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

TEST_F(MainWindow, EveryControlHasItsDesignedGeometryAndParent) {
    ShowForm();
    TForm1& f = *form;
    const struct {
        const char* name;
        QWidget* control;
        QWidget* parent;
        QRect geometry;
    } cases[] = {
        {"pnl1", f.pnl1, &f, Designed(Pnl1)},
        {"img1", f.img1, f.pnl1, Designed(Img1)},
        {"pnl3", f.pnl3, f.pnl1, Designed(Pnl3)},
        {"lbl1", f.lbl1, f.pnl3, Designed(Lbl1)},
        {"edt2", f.edt2, f.pnl3, Designed(Edt2)},
        {"edt3", f.edt3, f.pnl3, Designed(Edt3)},
        {"pnl2", f.pnl2, &f, Designed(Pnl2)},
        {"btnStart", f.btnStart, f.pnl2, Designed(BtnStart)},
        {"btnClose", f.btnClose, f.pnl2, Designed(BtnClose)},
        {"btnShow", f.btnShow, f.pnl2, Designed(BtnShow)},
        {"lbl2", f.lbl2, f.pnl3, {}},  // below: it fits its caption
    };
    // The controls as the form holds them: one it has and this table does not fails by its place.
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        const auto* found = RowOf(cases, control);
        if (!found) {
            ADD_FAILURE() << "the window holds a " << control->metaObject()->className() << " at "
                          << testing::PrintToString(control->geometry())
                          << " that the design does not place";
            continue;
        }
        EXPECT_EQ(control->parentWidget(), found->parent) << found->name;
        if (control != f.lbl2) {
            EXPECT_EQ(control->geometry(), found->geometry) << found->name;
        }
    }
    for (const auto& c : cases) EXPECT_EQ(c.control->window(), form.get()) << c.name;
    // The second label sizes itself to its caption, four trailing blanks included.
    EXPECT_EQ(f.lbl2->pos(), QPoint(Lbl2.x, Lbl2.y));
    EXPECT_EQ(f.lbl2->height(), Lbl2.height);
    EXPECT_EQ(f.lbl2->width(),
              f.lbl2->fontMetrics().horizontalAdvance(QStringLiteral("發現數量    ")));
    EXPECT_GT(f.lbl2->width(), f.lbl2->fontMetrics().horizontalAdvance(QStringLiteral("發現數量")));
}

TEST_F(MainWindow, CaptionsTextsAndStates) {
    ShowForm();
    TForm1& f = *form;
    // What each control shows, and whether it shows at all; the image shows the board.
    const struct {
        const char* name;
        QWidget* control;
        std::function<QString()> shows;
        QString expected;
        bool visible;
    } cases[] = {
        {"pnl1", f.pnl1, [&] { return f.pnl1->Caption(); }, QStringLiteral("pnl1"), true},
        {"pnl2", f.pnl2, [&] { return f.pnl2->Caption(); }, {}, true},
        {"pnl3", f.pnl3, [&] { return f.pnl3->Caption(); }, {}, true},
        {"img1", f.img1, [] { return QString(); }, {}, true},
        {"lbl1", f.lbl1, [&] { return f.lbl1->text(); }, QStringLiteral("炸彈總數"), true},
        {"lbl2", f.lbl2, [&] { return f.lbl2->text(); }, QStringLiteral("發現數量    "), true},
        {"edt2", f.edt2, [&] { return f.edt2->Text(); }, QStringLiteral("51"), true},
        {"edt3", f.edt3, [&] { return f.edt3->Text(); }, QStringLiteral("0"), true},
        {"btnStart", f.btnStart, [&] { return f.btnStart->text(); }, QStringLiteral("開始"), true},
        {"btnClose", f.btnClose, [&] { return f.btnClose->text(); }, QStringLiteral("關閉"), true},
        {"btnShow", f.btnShow, [&] { return f.btnShow->text(); }, QStringLiteral("秀"), false},
    };
    // The controls as the form holds them: one it has and this table does not fails by its text.
    for (QWidget* control : form->findChildren<QWidget*>()) {
        const auto* found = RowOf(cases, control);
        if (!found) {
            ADD_FAILURE() << "the window holds a " << control->metaObject()->className()
                          << " whose caption the design does not give: "
                          << testing::PrintToString(control->property("text").toString());
            continue;
        }
        EXPECT_EQ(found->shows(), found->expected) << found->name;
        EXPECT_EQ(control->isVisible(), found->visible) << found->name;
    }
    EXPECT_TRUE(f.edt2->isReadOnly());  // made so by the first deal, before the window showed
    EXPECT_TRUE(f.edt3->isReadOnly());
}

TEST_F(MainWindow, TabOrderRunsThroughTheBoxesThenTheButtons) {
    ShowForm();
    TForm1& f = *form;
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), f.edt2);  // the first stop has the focus at start
    const std::pair<const char*, QWidget*> stops[] = {
        {"edt3", f.edt3}, {"btnStart", f.btnStart}, {"btnClose", f.btnClose}, {"edt2", f.edt2}};
    for (const auto& [name, expected] : stops) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << "the Tab key should lead to " << name;
    }
}

TEST_F(MainWindow, CountersAreWhiteBoxesAndPanelsHaveARaisedEdge) {
    ShowForm();
    const QImage boxes = form->edt3->grab().toImage();
    EXPECT_TRUE(ColourIs(boxes.pixel(28, 10) & 0xffffffu, clWhite));
    const QImage panel = form->pnl2->grab().toImage();
    EXPECT_TRUE(ColourIs(panel.pixel(0, 0) & 0xffffffu, clBtnHighlight));
    EXPECT_TRUE(ColourIs(panel.pixel(10, 0) & 0xffffffu, clBtnHighlight));
    EXPECT_TRUE(ColourIs(panel.pixel(0, 20) & 0xffffffu, clBtnHighlight));
    EXPECT_TRUE(ColourIs(panel.pixel(501, 20) & 0xffffffu, clBtnShadow));
    EXPECT_TRUE(ColourIs(panel.pixel(10, 43) & 0xffffffu, clBtnShadow));
    EXPECT_TRUE(ColourIs(panel.pixel(10, 20) & 0xffffffu, clBtnFace));
}

TEST_F(MainWindow, CaptionsUseATraditionalChineseFace) {
    QTextLayout layout(QStringLiteral("炸彈總數發現數量開始關閉"), form->lbl1->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun& run : runs)
        EXPECT_TRUE(run.rawFont().familyName().endsWith(QStringLiteral(" TC")))
            << run.rawFont().familyName().toStdString();
}

TEST_F(MainWindow, TheImageShowsTheBitmapAtItsCornerAndTheCaptionOnlyBeyondIt) {
    ShowForm();
    EXPECT_EQ(form->img1->grab(QRect(0, 0, Img1.width, Img1.height))
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32),
              Bitmap());

    form->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(form->pnl2->geometry(), QRect(0, 656, 900, 44));
    EXPECT_EQ(form->pnl1->geometry(), QRect(0, 0, 900, 656));
    EXPECT_EQ(form->pnl3->geometry(), QRect(774, 1, 125, 654));
    EXPECT_EQ(form->img1->geometry(), QRect(1, 1, 773, 654));
    EXPECT_EQ(Bitmap().size(), QSize(Img1.width, Img1.height));  // the bitmap never grows

    const QImage shown = form->pnl1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(Designed(Img1)), Bitmap());  // still at the top left
    // Beyond the bitmap the panel shows through, its caption in the middle.
    const QRect middle(450 - 30, 328 - 10, 60, 20);
    EXPECT_FALSE(BoundsOf(shown, middle, clWindowText).isEmpty());
    EXPECT_TRUE(AreaIs(shown, QRect(380, 10, 20, 300), clBtnFace));
}

TEST_F(MainWindow, StartDealsAFreshGameAndResetsTheFoundCount) {
    ShowForm();
    form->edt3->SetText(QStringLiteral("7"));
    form->DrawNum({4, 4}, 2);
    form->Board(4, 4).Flagged = true;
    const TBoard before = form->Board;
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("0"));
    EXPECT_TRUE(IsFreshDeal(form->Board, 51));
    bool moved = false;
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r)
            moved |= before(c, r).Num != form->Board(c, r).Num;
    EXPECT_TRUE(moved);
    EXPECT_TRUE(OutlineIs(Bitmap(), {4, 4}, clBlack));
    EXPECT_TRUE(InsideIs(Bitmap(), {4, 4}, clWhite));
}

TEST_F(MainWindow, RepaintingTheImageKeepsARedOutlineAndExposingTheWindowBlackensIt) {
    ShowForm();
    Canvas().Pen.Color = clRed;
    form->box({3, 3});
    form->img1->repaint();
    form->pnl1->repaint();
    form->img1->update();
    QApplication::processEvents();
    EXPECT_TRUE(OutlineIs(Bitmap(), {3, 3}, clRed));

    // The window system drawing the window again is what redraws the outlines.
    form->hide();
    QApplication::processEvents();
    ShowForm();
    EXPECT_TRUE(OutlineIs(Bitmap(), {3, 3}, clBlack));
}

TEST_F(MainWindow, ShowRevealsTheBoard) {
    form->btnShowClick(nullptr);
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r)
            ASSERT_EQ(form->Board(c, r).Opened, form->Board(c, r).Num != MineValue);
}

TEST_F(MainWindow, CloseClosesTheWindow) {
    ShowForm();
    QTest::mouseClick(form->btnClose, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
