#pragma once

#include <QWidget>

// Places a control inside its parent, as the layout gives it: position and size in pixels.
inline void SetBounds(QWidget* control, int Left, int Top, int Width, int Height) {
    control->setGeometry(Left, Top, Width, Height);
}
