#include "tools/x11_window_search.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

int IgnoreAnError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

void IgnoreXErrors() {
    XSetErrorHandler(IgnoreAnError);
}

pid_t WindowPid(Display* display, Window window) {
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (count == 1 && format == 32)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

std::optional<Window> FindViewableWindow(Display* display, Window from, const std::string& title,
                                         pid_t pid) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, from, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name && (pid == 0 || WindowPid(display, children[i]) == pid))
                found = children[i];
            XFree(name);
        }
        if (!found) found = FindViewableWindow(display, children[i], title, pid);
    }
    if (children) XFree(children);
    return found;
}
