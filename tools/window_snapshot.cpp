// Saves a PNG of a top-level window, found by its title, as the X server shows it.
// Usage: window_snapshot TITLE OUTPUT.png
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

// After Qt: Xlib's macros (Bool, Status) would break Qt's headers.
#include "tools/x11_window_search.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE OUTPUT.png\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
        return 1;
    }
    IgnoreXErrors();
    const auto window = FindViewableWindow(display, DefaultRootWindow(display), argv[1]);
    if (!window) {
        std::fprintf(stderr, "%s: no window titled \"%s\"\n", argv[0], argv[1]);
        return 1;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, *window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, *window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XCloseDisplay(display);

    QGuiApplication application(argc, argv);
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, x, y, attributes.width, attributes.height);
    if (!shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
