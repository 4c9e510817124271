/*
 * Walks the X window tree depth first to find a viewable window by exact title and, optionally,
 * owning process. The search recurses through the children and reads the owner from a window
 * property only once a title matches. Nothing is cached, so each call asks the server again.
 */
#include "tools/x11_window_search.h"

#include <X11/Xutil.h>

namespace {

int IgnoreAnError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

void IgnoreXErrors() {
    // The handler applies to the whole process; Xlib's default one would exit on a stale window
    // id.
    XSetErrorHandler(IgnoreAnError);
}

std::vector<unsigned long> WindowProperty(Display* display, Window window, const char* name,
                                          long longest) {
    const Atom property = XInternAtom(display, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, longest, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        // Xlib delivers format 32 items as C longs, even where a long has 64 bits, so the cast
        // must not be to a 32-bit type.
        for (unsigned long i = 0; i < count; ++i)
            values.push_back(format == 32   ? reinterpret_cast<const unsigned long*>(data)[i]
                             : format == 16 ? reinterpret_cast<const unsigned short*>(data)[i]
                                            : data[i]);
        XFree(data);
    }
    return values;
}

pid_t WindowPid(Display* display, Window window) {
    const auto pid = WindowProperty(display, window, "_NET_WM_PID");
    return pid.size() == 1 ? static_cast<pid_t>(pid.front()) : 0;
}

std::optional<Window> FindViewableWindow(Display* display, Window from, const std::string& title,
                                         pid_t pid) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, from, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // A viewable window has only mapped ancestors, so skipping this child's whole subtree
        // loses no match.
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name && (pid == 0 || WindowPid(display, children[i]) == pid))
                found = children[i];
            XFree(name);
        }
        // The child itself is tried before its descendants, and the first match ends every
        // enclosing loop.
        if (!found) found = FindViewableWindow(display, children[i], title, pid);
    }
    if (children) XFree(children);
    return found;
}
