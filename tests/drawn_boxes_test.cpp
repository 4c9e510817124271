// The canvas's record of the boxes it drew: a box drawn again in the colours it shows returns at
// once, and anything that changes a box's pixels makes the canvas read them again.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_probe.h"
#include "platform/canvas/drawn_boxes.h"
#include "support/pixels.h"

namespace {

QRgb Opaque(TColor c) {
    return 0xff000000u | c;
}

// --- The record on its own: which changed areas forget a box ----------------------------------

struct ForgetAreaCase {
    const char* name;
    QRect box, changed;
    bool forgets;
    friend void PrintTo(const ForgetAreaCase& c, std::ostream* os) { *os << c.name; }
};

class DrawnBoxesForget : public testing::TestWithParam<ForgetAreaCase> {};

TEST_P(DrawnBoxesForget, ForgetsEveryBoxReachingIntoTheChangedAreaAndNoOther) {
    const ForgetAreaCase& c = GetParam();
    TDrawnBoxes boxes(QSize(173, 167));
    boxes.Remember(c.box, Opaque(clBlack), Opaque(clSilver));
    ASSERT_TRUE(boxes.Unchanged(c.box, Opaque(clBlack), Opaque(clSilver)));
    boxes.Forget(c.changed);
    EXPECT_EQ(boxes.Unchanged(c.box, Opaque(clBlack), Opaque(clSilver)), !c.forgets);
}

// Boxes are filed by their top-left corner; these reach from one bucket into the next ones.
INSTANTIATE_TEST_SUITE_P(
    Areas, DrawnBoxesForget,
    testing::Values(
        ForgetAreaCase{"far_corner", QRect(30, 30, 32, 32), QRect(61, 61, 1, 1), true},
        ForgetAreaCase{"near_corner", QRect(30, 30, 32, 32), QRect(29, 29, 2, 2), true},
        ForgetAreaCase{"just_right", QRect(30, 30, 32, 32), QRect(62, 30, 5, 5), false},
        ForgetAreaCase{"just_below", QRect(30, 30, 32, 32), QRect(30, 62, 5, 5), false},
        ForgetAreaCase{"up_left", QRect(30, 30, 32, 32), QRect(0, 0, 30, 30), false},
        ForgetAreaCase{"beyond", QRect(30, 30, 32, 32), QRect(62, 62, 10, 10), false},
        ForgetAreaCase{"row_across", QRect(30, 30, 32, 32), QRect(0, 45, 173, 1), true},
        ForgetAreaCase{"column_across", QRect(30, 30, 32, 32), QRect(45, 0, 1, 167), true},
        ForgetAreaCase{"cell_edge_shared", QRect(5, 5, 21, 21), QRect(25, 6, 1, 19), true},
        ForgetAreaCase{"neighbour_inside", QRect(5, 5, 21, 21), QRect(26, 6, 19, 19), false},
        ForgetAreaCase{"last_bucket", QRect(141, 135, 32, 32), QRect(172, 166, 1, 1), true}),
    [](const testing::TestParamInfo<ForgetAreaCase>& info) {
        return std::string(info.param.name);
    });

TEST(DrawnBoxes, KnowsABoxByItsOutlineAndItsFillAsLastRemembered) {
    TDrawnBoxes boxes(QSize(100, 100));
    const QRect box(5, 5, 21, 21);
    EXPECT_FALSE(boxes.Unchanged(box, Opaque(clBlack), std::nullopt));
    boxes.Remember(box, Opaque(clBlack), Opaque(clSilver));
    EXPECT_TRUE(boxes.Unchanged(box, Opaque(clBlack), Opaque(clSilver)));
    EXPECT_TRUE(boxes.Unchanged(box, Opaque(clBlack), std::nullopt))
        << "a clear brush needs the pen";
    EXPECT_FALSE(boxes.Unchanged(box, Opaque(clRed), Opaque(clSilver)));
    EXPECT_FALSE(boxes.Unchanged(box, Opaque(clBlack), Opaque(clWhite)));
    EXPECT_FALSE(boxes.Unchanged(QRect(5, 5, 21, 20), Opaque(clBlack), Opaque(clSilver)));
    boxes.Remember(box, Opaque(clRed), std::nullopt);  // an outline through a clear brush
    EXPECT_TRUE(boxes.Unchanged(box, Opaque(clRed), std::nullopt));
    EXPECT_FALSE(boxes.Unchanged(box, Opaque(clRed), Opaque(clSilver)))
        << "the inside is not known";
    EXPECT_FALSE(boxes.Unchanged(box, Opaque(clBlack), Opaque(clSilver)));
}

TEST(DrawnBoxes, KeepsNoBoxLargerThanItsLimitOrReachingPastTheBitmap) {
    TDrawnBoxes boxes(QSize(100, 100));
    const int side = TDrawnBoxes::MaxSide;
    for (const QRect box :
         {QRect(0, 0, side + 1, 10), QRect(0, 0, 10, side + 1), QRect(-1, 5, 10, 10),
          QRect(5, -1, 10, 10), QRect(95, 5, 6, 6), QRect(5, 95, 6, 6)}) {
        boxes.Remember(box, Opaque(clBlack), Opaque(clSilver));
        EXPECT_FALSE(boxes.Unchanged(box, Opaque(clBlack), Opaque(clSilver)))
            << box.x() << ", " << box.y() << " " << box.width() << " x " << box.height();
    }
    const QRect largest(100 - side, 100 - side, side, side);
    boxes.Remember(largest, Opaque(clBlack), Opaque(clSilver));
    EXPECT_TRUE(boxes.Unchanged(largest, Opaque(clBlack), Opaque(clSilver)));
}

TEST(DrawnBoxes, ManyBoxesOnTopOfEachOtherAreAllForgottenTogether) {
    TDrawnBoxes boxes(QSize(100, 100));
    std::vector<QRect> stack;
    for (int i = 0; i < 40; ++i) stack.emplace_back(i % 8, i / 8, 20 + i % 5, 12);
    for (const QRect& box : stack) boxes.Remember(box, Opaque(clBlack), Opaque(clSilver));
    EXPECT_TRUE(boxes.Unchanged(stack.back(), Opaque(clBlack), Opaque(clSilver)));
    boxes.Forget(QRect(10, 10, 1, 1));
    for (const QRect& box : stack)
        EXPECT_FALSE(boxes.Unchanged(box, Opaque(clBlack), Opaque(clSilver))) << box.x();
}

// --- On the canvas: what forgets a box and what does not ---------------------------------------

// The box of a board cell at the canvas's top left, with its neighbours' boxes sharing its edges.
constexpr int X1 = 5, Y1 = 5, X2 = 26, Y2 = 26;

void DrawCell(TCanvas& canvas) {
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clSilver;
    canvas.Rectangle(X1, Y1, X2, Y2);
}

struct AfterCase {
    const char* name;
    std::function<void(TCanvas&)> draw;  // drawn after the cell
    bool keeps;                          // the cell is still known to be as drawn
    // Whether it changed a pixel of the cell, so that drawing the cell again repaints; the ones
    // that did not are forgotten or kept by the bounds of what they changed.
    bool changesTheCell;
    friend void PrintTo(const AfterCase& c, std::ostream* os) { *os << c.name; }
};

class CanvasForgets : public testing::TestWithParam<AfterCase> {};

TEST_P(CanvasForgets, ABoxWhosePixelsChangedIsReadAgainAndRestored) {
    const AfterCase& c = GetParam();
    TCanvas canvas(QSize(80, 80));
    std::vector<QRect> reports;
    canvas.OnChange = [&](const QRect& area) { reports.push_back(area); };
    DrawCell(canvas);
    c.draw(canvas);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clSilver;
    EXPECT_EQ(TCanvasProbe(canvas).KnowsUnchanged(X1, Y1, X2, Y2), c.keeps);
    reports.clear();
    canvas.Rectangle(X1, Y1, X2, Y2);
    // Drawn again, the cell is whole whatever came between, and asks for a repaint only if
    // something had changed it.
    const QRect box(X1, Y1, X2 - X1, Y2 - Y1);
    EXPECT_TRUE(OutlineIs(canvas.Bitmap(), {0, 0}, clBlack));
    EXPECT_TRUE(InsideIs(canvas.Bitmap(), {0, 0}, clSilver));
    EXPECT_EQ(reports, c.changesTheCell ? std::vector<QRect>{box} : std::vector<QRect>{});
}

void Box(TCanvas& canvas, TColor pen, TColor fill, int x1, int y1, int x2, int y2) {
    canvas.Pen.Color = pen;
    canvas.Brush.Color = fill;
    canvas.Rectangle(x1, y1, x2, y2);
}

void Line(TCanvas& canvas, TColor pen, QPoint from, QPoint to) {
    canvas.Pen.Color = pen;
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
}

void Text(TCanvas& canvas, QPoint at, std::optional<TColor> fill) {
    if (fill)
        canvas.Brush.Color = *fill;
    else
        canvas.Brush.Style = bsClear;
    canvas.Font.Color = clRed;
    canvas.Font.Size = 10;
    canvas.TextOut(at.x(), at.y(), QStringLiteral("5"));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, CanvasForgets,
    testing::Values(
        // Neighbours drawn in the pen the shared edge already has change their own pixels only.
        AfterCase{"right_neighbour_filled",
                  [](TCanvas& c) { Box(c, clBlack, clRed, 25, 5, 46, 26); }, true, false},
        AfterCase{"lower_neighbour_filled",
                  [](TCanvas& c) { Box(c, clBlack, clRed, 5, 25, 26, 46); }, true, false},
        // Its top row and left column change right up to the shared corner, which it leaves
        // alone; the bounds of what changed take the corner in all the same.
        AfterCase{"diagonal_neighbour_filled",
                  [](TCanvas& c) { Box(c, clBlack, clRed, 25, 25, 46, 46); }, false, false},
        AfterCase{"left_neighbour_reaching_past_the_bitmap",
                  [](TCanvas& c) { Box(c, clBlack, clRed, -15, 5, 6, 26); }, true, false},
        // In another pen they change the shared edge, or its corner only.
        AfterCase{"right_neighbour_outlined_red",
                  [](TCanvas& c) { Box(c, clRed, clSilver, 25, 5, 46, 26); }, false, true},
        AfterCase{"lower_neighbour_outlined_red",
                  [](TCanvas& c) { Box(c, clRed, clSilver, 5, 25, 26, 46); }, false, true},
        AfterCase{"diagonal_neighbour_outlined_red",
                  [](TCanvas& c) { Box(c, clRed, clSilver, 25, 25, 46, 46); }, false, true},
        AfterCase{"the_cell_outlined_red_through_a_clear_brush",
                  [](TCanvas& c) {
                      c.Brush.Style = bsClear;
                      c.Pen.Color = clRed;
                      c.Rectangle(X1, Y1, X2, Y2);
                  },
                  false, true},
        AfterCase{"a_box_inside_the_cell",
                  [](TCanvas& c) { Box(c, clBlack, clSilver, 8, 8, 14, 14); }, false, true},
        AfterCase{"a_box_around_the_cell",
                  [](TCanvas& c) { Box(c, clBlack, clSilver, 0, 0, 60, 60); }, false, true},
        AfterCase{"a_line_across_the_inside",
                  [](TCanvas& c) { Line(c, clBlue, QPoint(0, 15), QPoint(60, 15)); }, false, true},
        AfterCase{"a_line_over_one_outline_pixel",
                  [](TCanvas& c) { Line(c, clBlue, QPoint(25, 0), QPoint(25, 6)); }, false, true},
        AfterCase{"a_line_along_the_edge_in_its_colour",
                  [](TCanvas& c) { Line(c, clBlack, QPoint(5, 25), QPoint(26, 25)); }, true, false},
        AfterCase{"a_line_beside_the_cell",
                  [](TCanvas& c) { Line(c, clBlue, QPoint(0, 27), QPoint(70, 40)); }, true, false},
        AfterCase{"text_on_the_inside", [](TCanvas& c) { Text(c, QPoint(13, 8), std::nullopt); },
                  false, true},
        AfterCase{"text_on_a_solid_brush_inside",
                  [](TCanvas& c) { Text(c, QPoint(9, 8), clSilver); }, false, true},
        AfterCase{"text_beside_the_cell", [](TCanvas& c) { Text(c, QPoint(40, 40), clWhite); },
                  true, false},
        AfterCase{"an_ellipse_inside",
                  [](TCanvas& c) {
                      c.Pen.Color = clMaroon;
                      c.Brush.Style = bsClear;
                      c.Ellipse(6, 6, 25, 25);
                  },
                  false, true},
        AfterCase{"an_ellipse_beside_the_cell",
                  [](TCanvas& c) {
                      c.Pen.Color = clMaroon;
                      c.Brush.Color = clRed;
                      c.Ellipse(30, 30, 60, 50);
                  },
                  true, false}),
    [](const testing::TestParamInfo<AfterCase>& info) { return std::string(info.param.name); });

TEST(CanvasForgets, ATallerBoxRedrawnOverTheCellsSideAloneForgetsTheCell) {
    // The taller box's corners lie beyond the cell, so only the middle of its left side, which
    // runs over the cell's right edge, changes when it is drawn again.
    TCanvas canvas(QSize(80, 80));
    canvas.Brush.Style = bsClear;
    canvas.Pen.Color = clRed;
    canvas.Rectangle(25, 0, 46, 31);
    DrawCell(canvas);
    ASSERT_TRUE(AreaIs(canvas.Bitmap(), QRect(25, 5, 1, 21), clBlack));
    canvas.Brush.Style = bsClear;
    canvas.Pen.Color = clRed;
    canvas.Rectangle(25, 0, 46, 31);
    ASSERT_TRUE(AreaIs(canvas.Bitmap(), QRect(25, 5, 1, 21), clRed));
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clSilver;
    EXPECT_FALSE(TCanvasProbe(canvas).KnowsUnchanged(X1, Y1, X2, Y2));
    canvas.Rectangle(X1, Y1, X2, Y2);
    EXPECT_TRUE(OutlineIs(canvas.Bitmap(), {0, 0}, clBlack));
}

struct RedrawCase {
    const char* name;
    TColor firstPen;
    std::optional<TColor> firstFill;  // none: a clear brush
    TColor againPen;
    std::optional<TColor> againFill;
    bool known;
    friend void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }
};

class CanvasRedraw : public testing::TestWithParam<RedrawCase> {};

TEST_P(CanvasRedraw, ABoxIsKnownOnlyInTheColoursItWasDrawnIn) {
    const RedrawCase& c = GetParam();
    TCanvas canvas(QSize(40, 40));
    canvas.Brush.Color = clSilver;  // a silver ground, so a clear brush leaves a silver inside
    canvas.Pen.Color = clSilver;
    canvas.Rectangle(0, 0, 40, 40);
    const auto use = [&canvas](TColor pen, std::optional<TColor> fill) {
        canvas.Pen.Color = pen;
        if (fill)
            canvas.Brush.Color = *fill;
        else
            canvas.Brush.Style = bsClear;
    };
    use(c.firstPen, c.firstFill);
    canvas.Rectangle(5, 5, 26, 26);
    use(c.againPen, c.againFill);
    EXPECT_EQ(TCanvasProbe(canvas).KnowsUnchanged(5, 5, 26, 26), c.known);
    // Corners given in either order name the same box.
    EXPECT_EQ(TCanvasProbe(canvas).KnowsUnchanged(26, 26, 5, 5), c.known);
    const QImage before = canvas.Bitmap().copy();
    std::vector<QRect> reports;
    canvas.OnChange = [&](const QRect& area) { reports.push_back(area); };
    canvas.Rectangle(26, 5, 5, 26);
    if (c.known) {
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(canvas.Bitmap(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colours, CanvasRedraw,
    testing::Values(RedrawCase{"same", clBlack, clSilver, clBlack, clSilver, true},
                    RedrawCase{"outline_only", clBlack, clSilver, clBlack, std::nullopt, true},
                    RedrawCase{"another_fill", clBlack, clSilver, clBlack, clWhite, false},
                    RedrawCase{"another_pen", clBlack, clSilver, clRed, clSilver, false},
                    RedrawCase{"clear_again", clRed, std::nullopt, clRed, std::nullopt, true},
                    // The inside was silver already, but nothing said so.
                    RedrawCase{"clear_then_filled", clRed, std::nullopt, clRed, clSilver, false},
                    RedrawCase{"clear_another_pen", clRed, std::nullopt, clBlack, std::nullopt,
                               false}),
    [](const testing::TestParamInfo<RedrawCase>& info) { return std::string(info.param.name); });

TEST(CanvasRedraw, ABoxReachingPastTheBitmapIsDrawnTheSameEveryTime) {
    TCanvas canvas(QSize(40, 40));
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clSilver;
    canvas.Rectangle(30, 30, 51, 51);
    EXPECT_FALSE(TCanvasProbe(canvas).KnowsUnchanged(30, 30, 51, 51));
    std::vector<QRect> reports;
    canvas.OnChange = [&](const QRect& area) { reports.push_back(area); };
    canvas.Rectangle(30, 30, 51, 51);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(AreaIs(canvas.Bitmap(), QRect(30, 30, 10, 1), clRed));
    EXPECT_TRUE(AreaIs(canvas.Bitmap(), QRect(31, 31, 9, 9), clSilver));
}

// --- Long random drawings against a canvas whose record never answers ----------------------------

enum class Kind { Rectangle, Line, Ellipse, Text };

struct Figure {
    Kind kind = Kind::Rectangle;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the box, or the line's ends, or the text's corner
    TColor pen = clBlack;
    std::optional<TColor> fill;  // none: a clear brush
    TColor font = clRed;
    int fontSize = 10;
    QString text;
};

std::string Describe(const Figure& f) {
    static const char* const kinds[] = {"Rectangle", "Line", "Ellipse", "Text"};
    std::ostringstream out;
    out << kinds[static_cast<int>(f.kind)] << "(" << f.x1 << ", " << f.y1 << ", " << f.x2 << ", "
        << f.y2 << ") pen " << ColourName(f.pen) << " brush "
        << (f.fill ? ColourName(*f.fill) : "clear");
    if (f.kind == Kind::Text) out << " \"" << f.text.toStdString() << "\"";
    return out.str();
}

// A board-like drawing: mostly cell boxes on a 20-pixel pitch with shared edges, the last
// column and row reaching past the bitmap, in a few pens and brushes, with lines along and across
// the grid, mines, numbers, and odd boxes of any size and corner order.
class FigureSource {
public:
    explicit FigureSource(unsigned seed) : random_(seed) {}

    Figure Next() {
        // Boxes are drawn again, as the board's cells are: sometimes as they were, sometimes
        // just their outline through a clear brush.
        if (!recent_.empty() && pick(5) < 2) {
            Figure again =
                recent_[static_cast<std::size_t>(pick(static_cast<int>(recent_.size())))];
            if (pick(4) == 0) again.fill.reset();
            return again;
        }
        Figure f = fresh();
        if (f.kind == Kind::Rectangle) {
            if (recent_.size() == 6) recent_.erase(recent_.begin());
            recent_.push_back(f);
        }
        return f;
    }

private:
    Figure fresh() {
        Figure f;
        static const TColor pens[] = {clBlack, clBlack, clRed, clRed, clMaroon, clSilver, clWhite};
        static const TColor fills[] = {clSilver, clSilver, clWhite, clRed};
        f.pen = pens[pick(7)];
        if (pick(3) != 0) f.fill = fills[pick(4)];
        const int c = pick(9), r = pick(9);  // cell 8 reaches past the 173 x 167 bitmap
        const designed::Box outline = designed::CellOutline(c, r);
        const int left = outline.x, top = outline.y;
        const int kind = pick(20);
        if (kind < 13) {
            f.kind = Kind::Rectangle;
            if (pick(4) != 0) {
                f.x1 = left, f.y1 = top, f.x2 = left + outline.width, f.y2 = top + outline.height;
            } else {
                f.x1 = within(-10, 183), f.y1 = within(-10, 177);
                f.x2 = f.x1 + within(-40, 40), f.y2 = f.y1 + within(-40, 40);
            }
        } else if (kind < 16) {
            f.kind = Kind::Line;
            if (pick(2) == 0) {  // along a grid line, over the shared edges
                const int cells = within(1, 4);
                f.x1 = left, f.y1 = top;
                f.x2 = pick(2) == 0 ? left + designed::Pitch * cells : left;
                f.y2 = f.x2 == left ? top + designed::Pitch * cells : top;
            } else {
                f.x1 = within(-5, 178), f.y1 = within(-5, 172);
                f.x2 = within(-5, 178), f.y2 = within(-5, 172);
            }
        } else if (kind < 18) {
            f.kind = Kind::Ellipse;
            if (pick(2) == 0) {
                f.x1 = left + 1, f.y1 = top + 1, f.x2 = left + 20, f.y2 = top + 20;
            } else {
                f.x1 = within(-5, 170), f.y1 = within(-5, 165);
                f.x2 = f.x1 + within(1, 30), f.y2 = f.y1 + within(1, 30);
            }
        } else {
            f.kind = Kind::Text;
            static const TColor inks[] = {clRed, clBlue, clBlack};
            f.font = inks[pick(3)];
            f.fontSize = pick(3) == 0 ? 8 : 10;
            f.text = QString::number(within(1, 8));
            if (pick(2) == 0)
                f.x1 = left + 8, f.y1 = top + 3;
            else
                f.x1 = within(-5, 170), f.y1 = within(-5, 165);
        }
        return f;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    int within(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::mt19937 random_;
    std::vector<Figure> recent_;
};

void Settings(TCanvas& canvas, const Figure& f) {
    canvas.Pen.Color = f.pen;
    if (f.fill)
        canvas.Brush.Color = *f.fill;
    else
        canvas.Brush.Style = bsClear;
    canvas.Font.Color = f.font;
    canvas.Font.Size = f.fontSize;
}

void Draw(TCanvas& canvas, const Figure& f) {
    switch (f.kind) {
        case Kind::Rectangle:
            canvas.Rectangle(f.x1, f.y1, f.x2, f.y2);
            break;
        case Kind::Line:
            canvas.MoveTo(f.x1, f.y1);
            canvas.LineTo(f.x2, f.y2);
            break;
        case Kind::Ellipse:
            canvas.Ellipse(f.x1, f.y1, f.x2, f.y2);
            break;
        case Kind::Text:
            canvas.TextOut(f.x1, f.y1, f.text);
            break;
    }
}

// Changes one pixel of the box for a moment and puts it back: that forgets every box the pixel
// lies in, so the rectangle drawn next on this canvas reads and compares its rows as it always
// did. The pen is left as it was.
void UnsettleOnePixel(TCanvas& canvas, const Figure& f) {
    const QSize size = canvas.Bitmap().size();
    const int x = std::clamp(std::min(f.x1, f.x2), 0, size.width() - 1);
    const int y = std::clamp(std::min(f.y1, f.y2), 0, size.height() - 1);
    const TColor pen = canvas.Pen.Color, was = TCanvasProbe(canvas).Pixel(x, y);
    canvas.Pen.Color = was == clBlack ? clWhite : clBlack;
    canvas.MoveTo(x, y);
    canvas.LineTo(x + 1, y);
    EXPECT_FALSE(PixelIs(canvas.Bitmap(), x, y, was));
    canvas.Pen.Color = was;
    canvas.MoveTo(x, y);
    canvas.LineTo(x + 1, y);
    canvas.Pen.Color = pen;
}

std::string FirstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + ColourName(a.pixel(x, y)) + " instead of " +
                       ColourName(b.pixel(x, y));
    return "nowhere";
}

class CanvasAgrees : public testing::TestWithParam<unsigned> {};

TEST_P(CanvasAgrees, WithACanvasThatReadsEveryRectangleFigureByFigure) {
    const QSize size(173, 167);
    TCanvas canvas(size), reference(size);
    std::vector<QRect> reports, referenceReports;
    bool unsettling = false;
    canvas.OnChange = [&](const QRect& area) { reports.push_back(area); };
    reference.OnChange = [&](const QRect& area) {
        if (!unsettling) referenceReports.push_back(area);
    };
    FigureSource source(GetParam());
    int rectangles = 0, known = 0;
    QImage held = canvas.Bitmap(), heldAsItWas = held.copy();
    for (int i = 0; i < 4000; ++i) {
        const Figure f = source.Next();
        Settings(canvas, f);
        Settings(reference, f);
        if (f.kind == Kind::Rectangle) {
            ++rectangles;
            known += TCanvasProbe(canvas).KnowsUnchanged(f.x1, f.y1, f.x2, f.y2);
            unsettling = true;
            UnsettleOnePixel(reference, f);
            unsettling = false;
            ASSERT_FALSE(TCanvasProbe(reference).KnowsUnchanged(f.x1, f.y1, f.x2, f.y2));
        }
        reports.clear();
        referenceReports.clear();
        Draw(canvas, f);
        Draw(reference, f);
        ASSERT_EQ(reports, referenceReports) << "figure " << i << ": " << Describe(f);
        ASSERT_TRUE(canvas.Bitmap() == reference.Bitmap())
            << "figure " << i << ": " << Describe(f) << " differs "
            << FirstDifference(canvas.Bitmap(), reference.Bitmap());
        // A copy taken of the bitmap keeps its pixels whatever is drawn, or skipped, later.
        if (i % 97 == 0) {
            ASSERT_TRUE(held == heldAsItWas) << "a copy changed by figure " << i;
            held = canvas.Bitmap();
            heldAsItWas = held.copy();
        }
    }
    // Without many boxes known the comparison would show nothing about the record.
    EXPECT_GT(known, rectangles / 5) << known << " of " << rectangles << " rectangles known";
}

INSTANTIATE_TEST_SUITE_P(Seeds, CanvasAgrees, testing::Values(1u, 2u, 3u, 4u, 20261219u));

}  // namespace
