#pragma once

#include <QPalette>

// The window's colours as the layout gives them, whatever the desktop's theme: the button face
// behind everything with the window text on it, white edit boxes with black text, and standard
// buttons. A dark theme would otherwise put light captions on the light panels.
QPalette LayoutPalette();
