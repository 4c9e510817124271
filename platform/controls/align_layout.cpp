/*
 * Docks widgets in a rectangle: each bottom or right child takes a strip off what is left, and
 * client children get the remainder. Items stay in insertion order, which decides who is outermost
 * among children of one alignment. The layout owns its items and deletes them at its end, except
 * those that takeAt has handed to the caller.
 */
#include "platform/controls/align_layout.h"

#include <QWidget>
#include <algorithm>

TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

TAlignLayout::~TAlignLayout() {
    for (auto& [item, align] : items_) delete item;
}

void TAlignLayout::addWidget(QWidget* widget, TAlign align) {
    addChildWidget(widget);
    items_.emplace_back(new QWidgetItem(widget), align);
    invalidate();
}

void TAlignLayout::addItem(QLayoutItem* item) {
    // Only reached through QLayout's own addWidget: such a child takes what is left.
    items_.emplace_back(item, alClient);
}

QLayoutItem* TAlignLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[index].first : nullptr;
}

QLayoutItem* TAlignLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[index].first;
    items_.erase(items_.begin() + index);
    return item;
}

QSize TAlignLayout::sizeHint() const {
    const QWidget* owner = parentWidget();
    return owner ? owner->size() : QSize();
}

void TAlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int left = rect.left(), top = rect.top();
    // QRect::right() is left + width - 1, so a width of 300 from 0 gives 299 and an exclusive edge
    // of 300.
    int right = rect.right() + 1, bottom = rect.bottom() + 1;  // exclusive
    const auto place = [](QLayoutItem* item, int x1, int y1, int x2, int y2) {
        item->widget()->setGeometry(x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1));
    };
    // The edges are taken in a fixed order whatever order the children came in.
    for (const TAlign pass : {alBottom, alRight, alClient}) {
        for (auto& [item, align] : items_) {
            if (align != pass || !item->widget()) continue;
            const QSize own = item->widget()->size();
            switch (align) {
                case alBottom:
                    place(item, left, bottom - own.height(), right, bottom);
                    // With top 0 and bottom 200, a child 40 high is placed at 160 and the next one
                    // ends there. The clamp keeps the remaining height from going negative.
                    bottom = std::max(top, bottom - own.height());
                    break;
                case alRight:
                    place(item, right - own.width(), top, right, bottom);
                    right = std::max(left, right - own.width());
                    break;
                case alClient:
                    // Nothing is taken off the remainder here, so several client children share
                    // the same rectangle.
                    place(item, left, top, right, bottom);
                    break;
            }
        }
    }
}
