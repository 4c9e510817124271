#pragma once

class QWidget;

// Gives a message box's native window, before it is mapped, the window type under which the
// running X11 window manager offers no minimising for it. Most window managers take that from the
// toolkit's Motif hints alone; openbox ignores their minimise function and takes the minimise
// button and action away only from toolbars and menus, so under openbox the box is called a
// toolbar first and a dialog second. Elsewhere, and on other platforms, nothing changes.
void GiveBoxAnUnminimisableType(QWidget& box);
