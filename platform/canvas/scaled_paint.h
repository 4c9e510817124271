#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QTransform>
#include <vector>

class QPainter;

// A bitmap painted on a screen of more than 100 %, as nearest-neighbour blocks of device pixels:
// each device pixel takes the bitmap pixel under its middle (the nearest one at the edge), never
// smoothed, so every bitmap pixel is a block (2 x 2 at 200 %, 1 or 2 wide and high at 125 %).
// The blocks are written straight into the device's pixels, row by row, the copies of a row
// being plain copies, instead of going through the toolkit's general image transform.
class TScaledPaint {
public:
    // Whether a painter with this device transform needs it: a scale above one, the same across
    // and down, with no rotation or shear.
    static bool Serves(const QTransform& device);

    // Paints the bitmap (at the painter's origin) within the painter's system clip. False where
    // the painter's device is not a 32-bit image of its own, whose pixels it then leaves alone.
    bool Paint(QPainter& painter, const QImage& bitmap);

private:
    // One axis: for each device pixel the bitmap touches, the bitmap pixel it shows; for each
    // bitmap pixel, its first device pixel (relative to the axis's first, `from`).
    struct Axis {
        int from = 0;
        std::vector<int> source, first;
        void Fit(int pixels, qreal origin, qreal scale);
        int Count(int x) const {
            return first[static_cast<std::size_t>(x) + 1] - first[static_cast<std::size_t>(x)];
        }
    };
    // How a bitmap row becomes a device row between bitmap pixels that fit whole.
    enum class Kernel { Double, Whole, FiveFourths, ThreeHalves, SevenFourths, Counted };

    void fit(QSize bitmap, const QTransform& device);
    void paintRect(const QImage& bitmap, QImage& target, const QRect& deviceRect) const;
    // Device columns from..to (relative, inclusive) of a bitmap row, into one row or two.
    void writeRow(const QRgb* source, int from, int to, QRgb* top, QRgb* bottom) const;
    // Whole bitmap pixels first..last of a row, each as its blocks' columns, from `into`.
    void widen(const QRgb* source, int first, int last, QRgb* top, QRgb* bottom) const;

    QSize bitmapSize_;
    qreal scale_ = 0;
    QPointF origin_;
    Axis columns_, rows_;
    Kernel kernel_ = Kernel::Counted;
    int whole_ = 0;   // the scale, when it is a whole number
    int phase_ = 0;   // the first bitmap column from which the fractional kernel's pattern runs
    int period_ = 1;  // bitmap columns in one turn of that pattern
};
