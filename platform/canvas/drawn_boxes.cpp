#include "platform/canvas/drawn_boxes.h"

#include <algorithm>

TDrawnBoxes::TDrawnBoxes(QSize area)
    : width_(area.width()),
      height_(area.height()),
      columns_((area.width() + MaxSide - 1) / MaxSide),
      rows_((area.height() + MaxSide - 1) / MaxSide),
      buckets_(static_cast<std::size_t>(std::max(columns_ * rows_, 0))) {}

namespace {

// QRect's own tests are not inline, and these run for every rectangle drawn.
bool Overlap(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

}  // namespace

bool TDrawnBoxes::keeps(const QRect& box) const {
    // Only boxes wholly on the bitmap: a clipped one's pixels are not all there to know.
    return box.left() >= 0 && box.top() >= 0 && box.right() < width_ && box.bottom() < height_ &&
           box.right() - box.left() < MaxSide && box.bottom() - box.top() < MaxSide;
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
    if (boxes.size() == BucketLimit)
        boxes.front() = Known{box, pen, fill};
    else
        boxes.push_back(Known{box, pen, fill});
}

void TDrawnBoxes::Forget(const QRect& area) {
    // The canvas changes pixels on the bitmap only, so the area lies on it.
    // A kept box reaching into the area has its corner at most MaxSide - 1 pixels left of or
    // above the area's, so the buckets from there to the area's far corner hold them all.
    const int firstColumn = std::max(area.left() - MaxSide + 1, 0) / MaxSide;
    const int firstRow = std::max(area.top() - MaxSide + 1, 0) / MaxSide;
    const int lastColumn = std::min(area.right() / MaxSide, columns_ - 1);
    const int lastRow = std::min(area.bottom() / MaxSide, rows_ - 1);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            std::vector<Known>& boxes = bucket(column, row);
            for (auto known = boxes.begin(); known != boxes.end();)
                if (Overlap(known->box, area)) {
                    *known = boxes.back();  // the order within a bucket does not matter
                    boxes.pop_back();
                } else {
                    ++known;
                }
        }
}
