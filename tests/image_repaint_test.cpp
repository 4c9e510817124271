// The board image's repaints: what changed reaches the window, two distant changes are repainted
// apart, and a scaled repaint writes each bitmap pixel as a block of device pixels.
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include "platform/canvas/scaled_paint.h"
#include "support/form_fixture.h"
#include "support/pixels.h"
#include "support/shown_board.h"

namespace {

// The regions the board image is repainted with.
class RepaintRecorder : public QObject {
public:
    explicit RepaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

class ImageRepaint : public FormTest {
protected:
    void SetUp() override { ShowForm(); }
    QWindow* Window() { return form->windowHandle(); }
};

qint64 Area(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& r : region) area += qint64(r.width()) * r.height();
    return area;
}

TEST_F(ImageRepaint, TwoDistantCellsAreRepaintedApartNotTheSpanBetween) {
    QTest::mouseMove(Window(), OnCell({1, 1}));
    QCoreApplication::sendPostedEvents();
    RepaintRecorder recorder(form->img1);
    // One move across the board: (1, 1)'s outline turns black, (16, 16)'s red.
    QTest::mouseMove(Window(), OnCell({16, 16}));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(recorder.regions.size(), 1u);
    const QRegion& region = recorder.regions.front();
    for (const TCellPos cell : {TCellPos{1, 1}, TCellPos{16, 16}})
        EXPECT_TRUE(region.contains(CellOutlineBox(cell))) << "cell " << cell.Col << " left out";
    EXPECT_FALSE(region.intersects(CellOutlineBox({8, 8})));
    EXPECT_LE(Area(region), 2 * 21 * 21);
    EXPECT_TRUE(ShowsTheBitmap(*form));
}

TEST_F(ImageRepaint, WhatEveryReactionDrawsReachesTheWindow) {
    SetMines({{3, 3}, {12, 5}, {7, 14}});
    // A hover, an opened blank area, a number, a flag, the reveal, a new game: each drawn in
    // figures all over the board, each shown in full.
    const std::vector<std::function<void()>> reactions = {
        [&] { QTest::mouseMove(Window(), OnCell(5, 5)); },
        [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, OnCell(16, 16)); },
        [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, OnCell(2, 2)); },
        [&] { QTest::mouseClick(Window(), Qt::RightButton, {}, OnCell(12, 5)); },
        [&] { QTest::mouseMove(Window(), OnCell(1, 16)); },
        [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, OnCell(7, 14)); },
        [&] { form->btnStartClick(form->btnStart); },
    };
    for (std::size_t i = 0; i < reactions.size(); ++i) {
        reactions[i]();
        EXPECT_TRUE(ShowsTheBitmap(*form)) << "after reaction " << i;
    }
}

TEST_F(ImageRepaint, AnExposureWhoseHandlerRedrawsTheOutlinesIsPaintedOnce) {
    QTest::mouseMove(Window(), OnCell({3, 3}));
    QTest::mouseMove(Window(), OnCell({14, 12}));  // two red outlines, far apart
    QCoreApplication::sendPostedEvents();
    RepaintRecorder recorder(form->img1);
    // The window system exposes the window; the window's paint handler turns every outline
    // black before the exposure is painted.
    QExposeEvent exposure(QRect(QPoint(), Window()->size()));
    QCoreApplication::sendEvent(Window(), &exposure);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(recorder.regions.size(), 1u);
    EXPECT_TRUE(OutlineIs(Bitmap(), {14, 12}, clBlack));
    EXPECT_TRUE(ShowsTheBitmap(*form));
}

// A 200 % device: a painter on an image of twice the bitmap's size, scaled by two.
struct ScaledDevice {
    QImage image{750, 714, QImage::Format_RGB32};
    ScaledDevice() {
        image.fill(Qt::black);
        image.setDevicePixelRatio(2);
    }
};

TEST(ScaledPaint, WritesEachBitmapPixelAsABlockOfDevicePixels) {
    TCanvas canvas(QSize(designed::Img1.width, designed::Img1.height));
    canvas.Pen.Color = clRed;
    const designed::Box cell = designed::CellOutline(1, 1);
    canvas.Rectangle(cell.x, cell.y, cell.x + cell.width, cell.y + cell.height);
    ScaledDevice device;
    {
        QPainter painter(&device.image);
        TScaledPaint paint;
        ASSERT_TRUE(TScaledPaint::Serves(painter.deviceTransform()));
        ASSERT_TRUE(paint.Paint(painter, canvas.Bitmap()));
    }
    for (int y = 0; y < device.image.height(); ++y)
        for (int x = 0; x < device.image.width(); ++x)
            ASSERT_TRUE(ColourIs(device.image.pixel(x, y), canvas.Bitmap().pixel(x / 2, y / 2)))
                << "at " << x << ", " << y;
}

}  // namespace
