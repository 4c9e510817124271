#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>
#include <optional>
#include <string>

// The process that owns a window, as the window says (_NET_WM_PID), or 0.
pid_t WindowPid(Display* display, Window window);

// The first viewable window below `from` with this title and, unless pid is 0, owned by that
// process. Windows come and go while the tree is searched; the caller's X error handler should
// ignore the errors that a vanished window brings.
std::optional<Window> FindViewableWindow(Display* display, Window from, const std::string& title,
                                         pid_t pid = 0);
