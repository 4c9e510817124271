#pragma once

class QWidget;

// Tells the X11 window manager, before a message box's native window is mapped, that the box is
// modal, and gives it the window type under which the running window manager offers no
// minimising for it. Most window managers take that from the toolkit's Motif hints alone;
// openbox ignores their minimise function and takes the minimise button and action away only
// from toolbars and menus, so under openbox the box is called a toolbar first and a dialog
// second. On other platforms nothing changes.
void DescribeBoxToWindowManager(QWidget& box);
