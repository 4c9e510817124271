#pragma once

class QWidget;

// Labels the window's task-bar entry with the application title, and leaves its caption alone. On
// X11 that label is the window's icon name, which task bars and lists of minimised windows show
// for it (_NET_WM_ICON_NAME, and WM_ICON_NAME for those that read only the older one). Wayland
// has no such label: a compositor knows a window by its title and its application id alone.
void LabelTaskBarEntry(QWidget& window);
