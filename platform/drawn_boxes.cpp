#include "platform/drawn_boxes.h"

#include <algorithm>

TDrawnBoxes::TDrawnBoxes(QSize area)
    : area_(QPoint(0, 0), area),
      columns_((area.width() + MaxSide - 1) / MaxSide),
      rows_((area.height() + MaxSide - 1) / MaxSide),
      buckets_(static_cast<std::size_t>(std::max(columns_ * rows_, 0))) {}

bool TDrawnBoxes::keeps(const QRect& box) const {
    // Only boxes wholly on the bitmap: a clipped one's pixels are not all there to know.
    return box.width() <= MaxSide && box.height() <= MaxSide && area_.contains(box);
}

bool TDrawnBoxes::Unchanged(const QRect& box, QRgb pen, std::optional<QRgb> fill) const {
    if (!keeps(box)) return false;
    for (const Known& known : bucketOf(box))
        if (known.box == box) return known.pen == pen && (!fill || known.fill == fill);
    return false;
}

void TDrawnBoxes::Remember(const QRect& box, QRgb pen, std::optional<QRgb> fill) {
    if (!keeps(box)) return;
    std::vector<Known>& boxes = bucket(box.left() / MaxSide, box.top() / MaxSide);
    const auto same = std::find_if(boxes.begin(), boxes.end(),
                                   [&box](const Known& known) { return known.box == box; });
    if (same != boxes.end()) {
        *same = Known{box, pen, fill};
        return;
    }
    if (boxes.size() == BucketLimit) boxes.erase(boxes.begin());
    boxes.push_back(Known{box, pen, fill});
}

void TDrawnBoxes::Forget(const QRect& changed) {
    const QRect area = changed.intersected(area_);
    if (area.isEmpty()) return;
    // A kept box reaching into the area has its corner at most MaxSide - 1 pixels left of or
    // above the area's, so the buckets from there to the area's far corner hold them all.
    const int firstColumn = std::max(area.left() - MaxSide + 1, 0) / MaxSide;
    const int firstRow = std::max(area.top() - MaxSide + 1, 0) / MaxSide;
    const int lastColumn = area.right() / MaxSide, lastRow = area.bottom() / MaxSide;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            std::erase_if(bucket(column, row),
                          [&area](const Known& known) { return known.box.intersects(area); });
}
