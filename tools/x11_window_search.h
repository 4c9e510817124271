#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>
#include <optional>
#include <string>
#include <vector>

// A property of the window holding atoms, windows or numbers, as a list, empty where it has none;
// at most `longest` values.
std::vector<unsigned long> WindowProperty(Display* display, Window window, const char* name,
                                          long longest = 1024);

// The process that owns a window, as the window says (_NET_WM_PID), or 0.
pid_t WindowPid(Display* display, Window window);

// From now on, X errors are ignored: windows come and go while a tree is searched or a window
// watched, and a stale id is no reason to stop.
void IgnoreXErrors();

// The first viewable window below `from` with this title and, unless pid is 0, owned by that
// process. Windows come and go while the tree is searched: call IgnoreXErrors first.
std::optional<Window> FindViewableWindow(Display* display, Window from, const std::string& title,
                                         pid_t pid = 0);
