// The window as the player meets it: layout, texts, buttons and repainting.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QGlyphRun>
#include <QLineEdit>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <algorithm>

#include "support/form_fixture.h"
#include "support/pixels.h"

namespace {

using namespace designed;
using MainWindow = FormTest;

// Compares the running form with the constants of the designed namespace and drives its buttons
// and keys as a player would. Designed turns such a constant box into a QRect that can be compared
// with a widget's geometry. The fixture holds the form, whose board is dealt on creation, so tests
// call ShowForm first where they depend on visibility, focus, layout or painting. Picture checks
// read either a grab of a widget, which is what it paints, or Bitmap(), which holds the board
// drawing.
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
    // pos() is the corner of the window frame while size() leaves the frame out, so the size is
    // compared with the client area.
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

TEST_F(MainWindow, TabOrderRunsThroughTheBoxesThenTheButtonsAndAClickFocusesAButton) {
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
    // A click gives a button the focus as the Tab key does.
    QTest::mouseClick(f.btnStart, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f.btnStart)
        << "a click on 開始 left the focus elsewhere";
}

// A panel's look along the whole of its edges: a one-pixel raised edge, highlight along the top
// and the left and shadow along the bottom and the right, and just inside it the face, wherever
// no control of the panel lies over it.
testing::AssertionResult HasOneRaisedEdge(QWidget* panel) {
    const QImage shown = panel->grab().toImage();
    const int w = shown.width(), h = shown.height();
    const struct {
        const char* side;
        QRect line;
        TColor colour;
    } edges[] = {{"top", QRect(0, 0, w - 1, 1), clBtnHighlight},
                 {"left", QRect(0, 0, 1, h - 1), clBtnHighlight},
                 {"bottom", QRect(0, h - 1, w, 1), clBtnShadow},
                 {"right", QRect(w - 1, 0, 1, h), clBtnShadow}};
    for (const auto& edge : edges)
        if (auto result = AreaIs(shown, edge.line, edge.colour); !result)
            return result << " on the " << edge.side << " edge";
    const QRect inside = shown.rect().adjusted(1, 1, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (y != inside.top() && y != inside.bottom() && x != inside.left() &&
                x != inside.right())
                continue;  // the ring just inside the edge
            if (panel->childAt(x, y)) continue;
            if (const QRgb found = shown.pixel(x, y) & 0xffffffu; found != clBtnFace)
                return testing::AssertionFailure()
                       << "just inside the edge, pixel (" << x << ", " << y << ") is "
                       << ColourName(found) << ", not the face";
        }
    return testing::AssertionSuccess();
}

TEST_F(MainWindow, CountersAreFramedWhiteBoxesAndPanelsHaveOneRaisedEdge) {
    ShowForm();
    const QImage box = form->edt3->grab().toImage();
    EXPECT_TRUE(ColourIs(box.pixel(28, 10) & 0xffffffu, clWhite));
    // The counter's frame, the two outer rings of pixels along its sides, is an ordinary edit
    // box's (at the rounded corners the panel shows through).
    QLineEdit plain;
    plain.setPalette(form->edt3->palette());
    plain.resize(form->edt3->size());
    const QImage ordinary = plain.grab().toImage();
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            const int across = std::min(x, box.width() - 1 - x);
            const int down = std::min(y, box.height() - 1 - y);
            if (std::min(across, down) >= 2 || std::max(across, down) < 3) continue;
            ASSERT_EQ(ColourName(box.pixel(x, y)), ColourName(ordinary.pixel(x, y)))
                << "the counter's frame at (" << x << ", " << y << ") is not an edit box's";
        }
    const std::pair<const char*, QWidget*> panels[] = {
        {"pnl1", form->pnl1}, {"pnl2", form->pnl2}, {"pnl3", form->pnl3}};
    for (const auto& [name, panel] : panels) EXPECT_TRUE(HasOneRaisedEdge(panel)) << name;
}

TEST_F(MainWindow, CaptionsUseATraditionalChineseFace) {
    // The label's font only names the family asked for; laying the text out makes Qt pick the
    // faces that really supply the glyphs, fallbacks included. glyphRuns() has nothing to give
    // until a line has been created.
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

    // Smaller than designed, too: the image shows what of the bitmap fits.
    form->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(300, 200)) << "the window could not be made smaller";
    EXPECT_EQ(form->pnl2->geometry(), QRect(0, 156, 300, 44));
    EXPECT_EQ(form->pnl3->geometry(), QRect(174, 1, 125, 154));
    EXPECT_EQ(form->img1->geometry(), QRect(1, 1, 173, 154));
    EXPECT_EQ(Bitmap().size(), QSize(Img1.width, Img1.height));  // nor shrinks
    form->resize(900, 700);
    QApplication::processEvents();

    const QImage shown = form->pnl1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(Designed(Img1)), Bitmap());  // still at the top left
    // Beyond the bitmap the panel shows through, its caption in the middle.
    const QRect middle(450 - 30, 328 - 10, 60, 20);
    EXPECT_FALSE(BoundsOf(shown, middle, clWindowText).isEmpty());
    EXPECT_TRUE(AreaIs(shown, QRect(380, 10, 20, 300), clBtnFace));
}

TEST_F(MainWindow, StartDealsAFreshGameAndResetsTheFoundCount) {
    ShowForm();
    // Leave traces of play in the count, the bitmap and the board, so that each of the three
    // resets can be seen to happen.
    form->edt3->SetText(QStringLiteral("7"));
    form->DrawNum({4, 4}, 2);
    form->Board(4, 4).Flagged = true;
    const TBoard before = form->Board;
    QTest::mouseClick(form->btnStart, Qt::LeftButton);
    EXPECT_EQ(form->edt3->Text(), QStringLiteral("0"));
    EXPECT_TRUE(IsFreshDeal(form->Board, 51));
    // One differing number is enough; without this check a Start that cleared the marks but kept
    // the old mines would pass.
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
    // The outline goes straight into the bitmap, so a repaint that merely copies the bitmap keeps
    // it red. repaint() paints at once, whereas update() posts a request that processEvents()
    // delivers.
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
    // The handler is called directly because btnShow is hidden and cannot be clicked. Number cells
    // end up opened and mines stay closed.
    form->btnShowClick(nullptr);
    for (int c = 1; c <= designed::Side; ++c)
        for (int r = 1; r <= designed::Side; ++r)
            ASSERT_EQ(form->Board(c, r).Opened, form->Board(c, r).Num != MineValue);
}

TEST_F(MainWindow, CloseClosesTheWindow) {
    // A form that was never shown would already report itself as not visible, and the check below
    // would prove nothing.
    ShowForm();
    QTest::mouseClick(form->btnClose, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
