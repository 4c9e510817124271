#pragma once

class QWidget;

// Tells the X11 window manager, before a message box's native window is mapped, what the box is:
// modal, part of the window it blocks and so left out of task bars, and a window that may be moved
// and closed but not resized, maximised or minimised. Most window managers take the last from the
// Motif hints alone; openbox ignores their minimise function and takes the minimise button and
// action away only from toolbars and menus, so under openbox the box is called a toolbar first
// and a dialog second (no rule every window manager follows would serve there). On other
// platforms nothing changes.
void DescribeBoxToWindowManager(QWidget& box);
