#pragma once

#include <QWidget>

// A control's Visible, set and read like the layout's other properties: whether the control
// itself is meant to show, whatever its parents do.
class TVisibleProperty {
public:
    explicit TVisibleProperty(QWidget& control) : control_(control) {}
    TVisibleProperty(const TVisibleProperty&) = delete;
    TVisibleProperty& operator=(const TVisibleProperty&) = delete;

    TVisibleProperty& operator=(bool visible) {
        control_.setVisible(visible);
        return *this;
    }
    operator bool() const { return !control_.isHidden(); }

private:
    QWidget& control_;
};
