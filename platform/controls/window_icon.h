#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

// The program's window icon, from its sizes as straight ARGB images. Every window the program
// makes is handed the icon in every size, in the window system's form: straight ARGB, at the
// screen's device pixel ratio. The icon keeps each size it is asked for in that form once made,
// so that a new window, which every message box makes, gets the pixels by a copy instead of a
// conversion; anything else (a disabled look, painting) it leaves to the toolkit's own icon.
QIcon WindowIcon(const QList<QImage>& sizes);
