#include "support/x11_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <csignal>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

GameProcess::GameProcess(const std::string& executable) {
    // The game runs on the X server; a platform override left by another test must not leak in.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = executable;
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
}

GameProcess::~GameProcess() {
    if (Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool GameProcess::Running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> GameProcess::WaitForExit(std::chrono::milliseconds timeout) {
    WaitUntil([&] { return !Running(); }, timeout);
    return status_;
}

X11Session::X11Session() : display_(XOpenDisplay(nullptr)) {}

X11Session::~X11Session() {
    if (display_) XCloseDisplay(display_);
}

std::optional<Window> X11Session::search(Window from, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, from, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display_, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
        if (!found) found = search(children[i], title);
    }
    if (children) XFree(children);
    return found;
}

std::optional<Window> X11Session::FindWindow(const std::string& title,
                                             std::chrono::milliseconds timeout) {
    std::optional<Window> found;
    WaitUntil([&] { return (found = search(DefaultRootWindow(display_), title)).has_value(); }, timeout);
    return found;
}

Screenshot X11Session::Capture(Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    Screenshot shot;
    XImage* image = XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.rgb[static_cast<std::size_t>(y) * shot.width + x] = XGetPixel(image, x, y) & 0xffffffu;
    XDestroyImage(image);
    return shot;
}

void X11Session::ClientOrigin(Window window, int& x, int& y) {
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
}

void X11Session::MovePointer(int rootX, int rootY) {
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void X11Session::Press(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
}

void X11Session::Release(unsigned button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}

void X11Session::Click(unsigned button, int rootX, int rootY) {
    MovePointer(rootX, rootY);
    Press(button);
    Release(button);
}
