#pragma once

#include <QRect>
#include <QRgb>
#include <QSize>
#include <optional>
#include <vector>

// The small rectangles the canvas drew whose pixels nothing has changed since: each box with its
// outline colour and its fill (none where the brush was clear and the inside was left alone).
// Drawing such a box again in those colours changes no pixel, which the canvas then knows
// without reading a row. Boxes are kept by where their top-left corner lies, in square buckets as
// wide as the largest box kept, so a box is found, and a changed area's boxes are forgotten, by
// looking at a few buckets only. Nothing here points into the bitmap, so a copy of it being
// detached, or the image's pixels moving, leaves the record as true as it was.
class TDrawnBoxes {
public:
    // Larger boxes are not kept: they are few, and each would be forgotten by most figures.
    static constexpr int MaxSide = 32;

    explicit TDrawnBoxes(QSize area);

    // Whether the box was drawn with this outline and nothing has changed it since; with a fill,
    // its inside must also be known to be that colour. Asked before every rectangle, so inline.
    bool Unchanged(const QRect& box, QRgb pen, std::optional<QRgb> fill) const {
        // Only a box with its corner on the bitmap can have been kept.
        if (static_cast<unsigned>(box.left()) >= static_cast<unsigned>(width_) ||
            static_cast<unsigned>(box.top()) >= static_cast<unsigned>(height_))
            return false;
        for (const Known& known : bucket(box.left() / MaxSide, box.top() / MaxSide))
            if (known.box == box) return known.pen == pen && (!fill || known.fill == fill);
        return false;
    }
    // The box now shows this outline and this fill (none: the inside is not known).
    void Remember(const QRect& box, QRgb pen, std::optional<QRgb> fill);
    // The pixels in the area changed: no box reaching into it is known any more.
    void Forget(const QRect& area);

private:
    struct Known {
        QRect box;
        QRgb pen;
        std::optional<QRgb> fill;
    };
    // Boxes overlapping each other may all be right at once; past this many in one bucket one is
    // dropped to make room, so a bucket stays quick to search whatever is drawn.
    static constexpr std::size_t BucketLimit = 16;

    bool keeps(const QRect& box) const;
    std::vector<Known>& bucket(int column, int row) {
        return buckets_[static_cast<std::size_t>(row * columns_ + column)];
    }
    const std::vector<Known>& bucket(int column, int row) const {
        return buckets_[static_cast<std::size_t>(row * columns_ + column)];
    }

    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<Known>> buckets_;
};
