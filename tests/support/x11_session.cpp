/*
 * Runs programs as child processes, and drives and reads the windows of an X server through Xlib
 * and XTest. The display name a PrivateXServer yields goes to an X11Session, to a WindowManager
 * and, through its environment, to the game, so the server has to outlive all three. A child's
 * exit is noticed when Running asks the kernel for it, which WaitForExit does repeatedly and the
 * destructor does once. Xlib buffers its requests, so session methods that change something end
 * with XSync; that waits for the server, not for the window manager or the game, whose reactions
 * have to be polled for with WaitUntil.
 */
#include "support/x11_session.h"

#include "tools/resident_memory.h"
#include "tools/x11_window_search.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace {

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

GameProcess::GameProcess(const std::string& executable, const Options& options)
    : GameProcess(std::vector<std::string>{executable}, options) {}

// Everything the child needs is built before the fork, which leaves it little more than system
// calls to make. A failure in the child before or at the exec shows up as exit status 127, not as
// an error here.
GameProcess::GameProcess(std::vector<std::string> argv, const Options& options) {
    // The game runs on the X server; a platform override left by another test must not leak in.
    const auto overridden = [&](const char* entry) {
        // Compares up to and including the '=', so that "DISPLAY=:5" replaces DISPLAY but leaves a
        // variable whose name merely begins with DISPLAY.
        for (const std::string& own : options.environment)
            if (StartsWith(entry, own.substr(0, own.find('=') + 1).c_str())) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (StartsWith(*e, "QT_QPA_PLATFORM=") || overridden(*e)) continue;
        // The XDG folders are dropped along with HOME, since any left over would still point into
        // the real home. Without a home of its own the process keeps all of them.
        if (!options.home.empty() &&
            (StartsWith(*e, "HOME=") || StartsWith(*e, "XDG_CONFIG_HOME=") ||
             StartsWith(*e, "XDG_DATA_HOME=") || StartsWith(*e, "XDG_CACHE_HOME=") ||
             StartsWith(*e, "XDG_STATE_HOME=")))
            continue;
        env.emplace_back(*e);
    }
    if (!options.home.empty()) env.push_back("HOME=" + options.home);
    for (const std::string& own : options.environment) env.push_back(own);
    // The pointers are taken only once env is complete: another push_back could move the strings
    // and leave them dangling. Both lists end in a null pointer, as exec requires.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // However the test ends, the game must not outlive it and hold the test's output open.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Had the parent died between the fork and the prctl, no death signal would ever come; a
        // changed parent pid gives that case away.
        if (getppid() != parent) _exit(127);
        // Happens before the exec, so an executable given by a relative path is looked up from the
        // new directory.
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
            _exit(127);
        if (options.quiet) {
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, STDOUT_FILENO);
            dup2(nowhere, STDERR_FILENO);
        }
        // The program is searched for along the test's own PATH, not one set in envp. Returns only
        // on failure.
        execvpe(args[0], args.data(), envp.data());
        // _exit rather than exit, so that the child neither runs the test's exit handlers nor
        // flushes its copy of the test's buffered output.
        _exit(127);
    }
}

// Running comes first because it reaps a process that has already ended; its pid may since belong
// to another and must not be signalled. The wait after the kill leaves no zombie behind.
GameProcess::~GameProcess() {
    if (Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Asks without blocking, and reaps the process the first time it is found ended. The kernel hands
// out a status once, so it is kept in status_, and later calls answer from there.
bool GameProcess::Running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // An exit code is kept as it is, and a death by signal becomes 128 plus its number, as
        // shells report it: exit(3) gives 3, SIGKILL (9) gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

// The polling itself fills in status_, through Running. On a timeout it is still empty and the
// process is left running.
std::optional<int> GameProcess::WaitForExit(std::chrono::milliseconds timeout) {
    WaitUntil([&] { return !Running(); }, timeout);
    return status_;
}

bool ShowsABoard(const Screenshot& shot) {
    using namespace designed;
    // Screenshot::at does not check its bounds, so a picture too small, such as the empty one of a
    // failed Capture, is turned away before any pixel is read.
    if (shot.width < ClientArea.width || shot.height < ClientArea.height) return false;
    return shot.at(InClient({GridFirstLine, GridFirstLine})) == Black &&
           shot.at(InClient(CellMiddle(1, 1))) == White &&
           shot.at(InClient({GridLastLine, GridLastLine})) == Black &&
           shot.at(InTheSidePanel) == ButtonFace;
}

testing::AssertionResult SameIn(const Screenshot& found, const Screenshot& expected,
                                designed::Box area) {
    // The box's right() and bottom() are its last column and row, hence <=; those of ScreenRect
    // lie one past the edge.
    for (int y = area.y; y <= area.bottom(); ++y)
        for (int x = area.x; x <= area.right(); ++x) {
            // Checked before at(), which for an x beyond the width would quietly read from the
            // next row.
            const bool inFound = x < found.width && y < found.height;
            const bool inExpected = x < expected.width && y < expected.height;
            if (!inFound || !inExpected)
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") lies off a picture";
            if (found.at(x, y) != expected.at(x, y))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << ColourName(found.at(x, y))
                       << ", not " << ColourName(expected.at(x, y));
        }
    return testing::AssertionSuccess();
}

long GameProcess::ResidentKiB() const {
    // The leading :: reaches the free function, which the member of the same name hides.
    return ::ResidentKiB(pid_);
}

// The kind, the test's pid and the display number keep the homes of managers running side by side
// apart: openbox on ":7" under pid 1234 gets "dravik-openbox-1234-7" in the temporary directory.
// The home and its settings have to be there before the process starts and reads them.
WindowManager::WindowManager(Kind kind, const std::string& display)
    : kind_(kind),
      home_(std::filesystem::temp_directory_path().string() + "/dravik-" + Name(kind) + "-" +
            std::to_string(getpid()) + "-" + display.substr(display.find(':') + 1)) {
    std::filesystem::create_directories(home_);
    std::vector<std::string> argv{Name(kind)};
    if (kind == Openbox) argv.emplace_back("--sm-disable");
    if (kind == Fluxbox) {
        // Its styles' wallpapers would start a wallpaper tool, and where there is none, a window
        // that says so.
        std::filesystem::create_directories(home_ + "/.fluxbox");
        std::ofstream(home_ + "/.fluxbox/overlay") << "background: unset\n";
    }
    // Fluxbox tells of every setting it takes the default for; neither has anything to say that a
    // failing test would not show otherwise.
    process_.emplace(argv, GameProcess::Options{home_, {}, {"DISPLAY=" + display}, true});
}

WindowManager::~WindowManager() {
    // The process is killed and reaped first, so that it cannot write into the folder while it is
    // being removed.
    process_.reset();
    std::filesystem::remove_all(home_);
}

// Each try goes through cheap checks before the slow one. The last try may begin just before the
// timeout, so the call can overrun it by about the half second the probe is given.
bool WindowManager::Ready(X11Session& x, std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
            if (x.RootProperty("_NET_SUPPORTING_WM_CHECK").empty()) return false;
            const ScreenRect screen = x.ScreenArea(), work = x.WorkArea();
            // WorkArea falls back to the whole screen while the property is missing, so this also
            // waits for fluxbox to publish it at all, not just for the toolbar's strip to come off
            // the height.
            if (kind_ == Fluxbox && work.height >= screen.height) return false;
            // Openbox names itself before it is done starting, and a window mapped in between
            // is never managed: it stays unmapped. Ready once a window of the test's own is
            // taken in; one dropped like that is replaced by the next try.
            return x.SyncWithWindowManager(std::chrono::milliseconds(500));
        },
        timeout);
}

bool RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (auto& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    // putenv stores the pointer it is given rather than a copy, so the settings need writable
    // strings that live until the exec.
    std::vector<std::string> settings = environment;
    const pid_t child = fork();
    if (child == 0) {
        // Done in the child, so the test's own environment stays as it was, and before execvp, so
        // that a PATH among the settings counts in the search.
        for (std::string& setting : settings) putenv(setting.data());
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    int status = 0;
    // A failed fork is told apart here; a command that could not be started exits with 127 and one
    // ended by a signal fails WIFEXITED, so both come out false below.
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Builds a shell line such as env 'DISPLAY=:7' 'xprop' '-root'. The quotes keep spaces and $
// literal, so no word may contain a single quote itself. Only standard output is collected; the
// exit status is dropped, and a command that fails silently gives an empty string.
std::string CommandOutput(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment) {
    std::string command = "env";
    for (const std::string& word : environment) command += " '" + word + "'";
    for (const std::string& word : argv) command += " '" + word + "'";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

// With a null name Xlib reads DISPLAY. A failed connection leaves display_ null, which Connected
// reports; nearly all other methods need it open.
X11Session::X11Session(const std::string& display)
    : display_(XOpenDisplay(display.empty() ? nullptr : display.c_str())) {
    // Xlib's default handler ends the whole program on a protocol error, and a window of another
    // process can vanish between two requests.
    IgnoreXErrors();
}

PrivateXServer::PrivateXServer(const std::string& screen) {
    // The server picks its own number (-displayfd), the first whose abstract socket no other
    // server holds: those sockets belong to the network namespace, so a server in a clean room
    // with a /tmp of its own never takes the number of one outside it. The abstract socket must
    // therefore stay on (no -nolisten local). It writes the number once it takes clients.
    int number_pipe[2];
    // Close-on-exec on both ends keeps the pipe out of every program started from here; the child
    // lifts it for the write end alone.
    if (pipe2(number_pipe, O_CLOEXEC) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // However the test ends, even by SIGKILL, its server ends with it, as when stopped,
        // taking its socket file along.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        fcntl(number_pipe[1], F_SETFD, 0);  // the one descriptor of ours the server keeps
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(number_pipe[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end closed, a server that dies early makes read return 0
    // at once; otherwise the poll would sit out the full 30 seconds.
    close(number_pipe[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The number can arrive in pieces, say "1" and then "2\n", so it is complete only with its
    // newline. One deadline covers all the rounds, and the time left is worked out anew in each.
    while (pid_ > 0 && number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{number_pipe[0], POLLIN, 0};
        if (left.count() <= 0) break;
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char buffer[16];
        const ssize_t got = read(number_pipe[0], buffer, sizeof buffer);
        if (got <= 0) break;  // the server ended without a number
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(number_pipe[0]);
    // "12\n" becomes ":12". Without a number the server is killed and reaped, display_ stays
    // empty, and pid_ goes back to -1 so that the destructor does not signal a pid already given
    // up.
    if (pid_ > 0 && !number.empty() && std::isdigit(static_cast<unsigned char>(number[0]))) {
        display_ = ":" + number.substr(0, number.find('\n'));
    } else if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

PrivateXServer::~PrivateXServer() {
    if (pid_ > 0) {
        // SIGTERM rather than SIGKILL lets the server remove its socket file, and the wait means
        // it is gone once the destructor returns.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

X11Session::~X11Session() {
    if (display_) XCloseDisplay(display_);
}

pid_t X11Session::WindowPid(Window window) {
    return ::WindowPid(display_, window);
}

std::optional<Window> X11Session::FindWindow(const std::string& title, pid_t pid,
                                             std::chrono::milliseconds timeout) {
    std::optional<Window> found;
    WaitUntil(
        [&] {
            // The assignment inside the condition keeps the window of the successful try; after a
            // timeout found holds the empty result of the last one.
            return (found = FindViewableWindow(display_, DefaultRootWindow(display_), title, pid))
                .has_value();
        },
        timeout);
    return found;
}

Screenshot X11Session::Capture(Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    // Only what lies on the screen can be read: of a window larger than the screen, the part
    // from its top-left corner to the screen's edge.
    int x = 0, y = 0;
    ClientOrigin(window, x, y);
    const ScreenRect screen = ScreenArea();
    // On a screen 1280 wide, a window 1400 wide at x = 100 gives min(1400, 1280 - 100) = 1180
    // columns. XGetImage refuses an area that reaches off the screen.
    const int width = std::min(attributes.width, screen.right() - std::max(x, 0));
    const int height = std::min(attributes.height, screen.bottom() - std::max(y, 0));
    Screenshot shot;
    // An empty picture, 0 x 0, stands for failure here and below.
    if (width <= 0 || height <= 0) return shot;
    XImage* image = XGetImage(display_, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = width;
    shot.height = height;
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height);
    // Rows are packed without padding, as Screenshot::at expects, and the mask keeps the low 24
    // bits so that pixels compare equal to 0xRRGGBB constants.
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.rgb[static_cast<std::size_t>(y) * shot.width + x] =
                XGetPixel(image, x, y) & 0xffffffu;
    XDestroyImage(image);
    return shot;
}

void X11Session::WindowSize(Window window, int& width, int& height) {
    // Starts out zeroed, so that a window that is gone gives 0 x 0 rather than stray values.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    width = attributes.width;
    height = attributes.height;
}

// Translates the window's own (0, 0) to the root. Its geometry would not do: that is relative to
// the parent, which under a window manager may be the frame.
void X11Session::ClientOrigin(Window window, int& x, int& y) {
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
}

ScreenRect X11Session::FrameGeometry(Window window) {
    // The frame is the window's ancestor that is a child of the root window.
    Window top = window;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, top, &root, &parent, &children, &count)) break;
        // Xlib allocates the list of children even though only the parent is of interest here.
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display_, top, &root, &x, &y, &width, &height, &border, &depth);
    // X leaves the border out of a window's width and height, while x and y are the border's outer
    // corner: 100 wide with a border of 1 covers 102 pixels.
    return {x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
}

ScreenRect X11Session::ScreenArea() {
    const Screen* screen = DefaultScreenOfDisplay(display_);
    return {0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
}

ScreenRect X11Session::WorkArea() {
    const auto area = RootProperty("_NET_WORKAREA");
    // The property holds x, y, width and height for each desktop in turn; the first four are the
    // first desktop's.
    if (area.size() < 4) return ScreenArea();
    return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
            static_cast<int>(area[3])};
}

long X11Session::WmState(Window window) {
    const auto state = Property(window, "WM_STATE");
    // The first word of WM_STATE is the state.
    return state.empty() ? WithdrawnState : static_cast<long>(state.front());
}

bool X11Session::SyncWithWindowManager(std::chrono::milliseconds timeout) {
    // A window of the test's own that takes no focus: once the window manager has taken it in,
    // it has dealt with everything sent to it before.
    const Window probe =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // The hints have to be set before the window is mapped, since that is when a window manager
    // reads them.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(display_, probe, &hints);
    XMapWindow(display_, probe);
    XSync(display_, False);
    // Nobody sets WM_STATE where no window manager runs, so there this waits out the timeout and
    // gives false.
    const bool answered = WaitUntil([&] { return WmState(probe) == NormalState; }, timeout);
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return answered;
}

// Has to be called before the window of interest is made, as the server does not report earlier
// ones.
void X11Session::WatchWindowsBeingMade() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

// Empties the event queue, dropping other events, and keeps what it learns in made_, so that a
// window whose event was read by an earlier call is still found. The rectangle is the one asked
// for at creation, before any window manager moved it.
std::optional<ScreenRect> X11Session::MadeWith(Window window) {
    XSync(display_, False);
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display_))
            made_.emplace_back(event.xcreatewindow.window,
                               ScreenRect{event.xcreatewindow.x, event.xcreatewindow.y,
                                          event.xcreatewindow.width, event.xcreatewindow.height});
    }
    for (const auto& [made, rect] : made_)
        if (made == window) return rect;
    return std::nullopt;
}

// Replaces the whole property rather than merging into it, so resources set earlier are gone.
void X11Session::SetResources(const std::string& resources) {
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(display_, False);
}

void X11Session::CoverAndUncover(Window window) {
    int x = 0, y = 0, width = 0, height = 0;
    ClientOrigin(window, x, y);
    WindowSize(window, width, height);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // placed where asked, with or without a window manager
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    const Window cover =
        XCreateWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, cover);
    XSync(display_, False);
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}

// A window manager gets the move of a window it manages as a request, which it may carry out after
// this returns or alter; poll ClientOrigin for the outcome.
void X11Session::MoveWindow(Window window, int rootX, int rootY) {
    XMoveWindow(display_, window, rootX, rootY);
    XSync(display_, False);
}

void X11Session::MovePointer(int rootX, int rootY) {
    // -1 means the screen the pointer is on, and CurrentTime as the delay means at once.
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XSync(display_, False);
}

bool X11Session::ParkPointer() {
    if (!display_) return false;
    MovePointer(0, 0);
    return true;
}

// Acts wherever the pointer is and holds the button down until Release, so a drag is MovePointer,
// Press, MovePointer, Release.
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

void X11Session::Key(Window window, KeySym key) {
    // XTest keys go to whichever window has the focus, so it is set first; X refuses to give it to
    // a window that is not viewable.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    // A keycode stands for the key, not the character: no Shift is pressed, so XK_A arrives as a
    // plain "a".
    const KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

std::string X11Session::WindowClass(Window window) {
    XClassHint hint{};
    std::string result;
    if (XGetClassHint(display_, window, &hint)) {
        if (hint.res_class) result = hint.res_class;
        // Both strings are Xlib's allocations and need freeing, though only the class is used.
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return result;
}

std::vector<unsigned long> X11Session::Property(Window window, const char* name) {
    return WindowProperty(display_, window, name);
}

std::vector<unsigned long> X11Session::RootProperty(const char* name) {
    return Property(DefaultRootWindow(display_), name);
}

std::string X11Session::AtomName(unsigned long atom) {
    char* name = XGetAtomName(display_, atom);
    std::string result = name ? name : "";
    if (name) XFree(name);
    return result;
}

// Viewable is more than mapped: every ancestor has to be mapped too, so a window inside a hidden
// frame does not count.
bool X11Session::Viewable(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

std::vector<std::pair<int, int>> X11Session::IconSizes(Window window) {
    const auto words = WindowProperty(display_, window, "_NET_WM_ICON", 1 << 20);
    std::vector<std::pair<int, int>> sizes;
    // Each icon is its width and height followed by that many pixels, as longs.
    for (std::size_t i = 0; i + 2 <= words.size();) {
        const auto w = static_cast<int>(words[i]), h = static_cast<int>(words[i + 1]);
        sizes.emplace_back(w, h);
        // Steps over the two size words and the pixels: a 16 x 16 icon takes 2 + 256 = 258 longs,
        // so the next one starts at index 258.
        i += 2 + static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    }
    return sizes;
}

// This asks the program to close the window and destroys nothing itself. With no event mask the
// message goes to the client that created the window, which acts on it in its own time, so wait
// for the effect afterwards.
void X11Session::CloseBox(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}
