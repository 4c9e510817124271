#include "player.h"

#include "pixel_changes.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

// After the toolkit's headers, which Xlib's macros would break.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <valgrind/callgrind.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

// A reaction under callgrind takes up to a few seconds; anything beyond this never comes to rest.
constexpr auto Patience = std::chrono::seconds(60);
// Timers due within this much are part of the reaction that set them.
constexpr auto Horizon = std::chrono::seconds(1);

// When the main thread last went to wait for events: the end of the last reaction's work. Only
// timed runs set it; under callgrind the event loop carries no hook at all.
std::atomic<Clock::rep> lastWait{0};

int GameConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::fprintf(stderr, "reactions_bench: the game is not on an X server\n");
        std::exit(2);
    }
    return xcb_get_file_descriptor(x11->connection());
}

}  // namespace

Player::Player(std::function<void(Player&)> script) : script_(std::move(script)) {
    if (!RUNNING_ON_VALGRIND)
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock,
                         [] { lastWait = Clock::now().time_since_epoch().count(); });
}

Player::~Player() {
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
}

void Player::Start() {
    display_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display_ || !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "reactions_bench: no X server with the XTest extension\n");
        std::exit(2);
    }
    idle_.emplace(display_, GameConnection());
    thread_ = std::thread([this] { run(); });
}

void Player::run() {
    // Collection is per thread: from here on nothing this thread does is counted, while zeroing
    // and dumping cover every thread.
    CALLGRIND_TOGGLE_COLLECT;
    WaitUntilIdle();
    script_(*this);
    const auto quit = [] { QCoreApplication::quit(); };
    QMetaObject::invokeMethod(qApp, quit, Qt::QueuedConnection);
}

void Player::OnMain(const std::function<void()>& work) {
    std::promise<void> done;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            work();
            done.set_value();
        },
        Qt::QueuedConnection);
    done.get_future().wait();
}

QPoint Player::OnScreen(QWidget* window, QPoint logical) {
    const auto read = [window] { return std::pair{window->winId(), window->devicePixelRatioF()}; };
    const auto [id, scale] = OnMain(std::function<std::pair<WId, qreal>()>(read));
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, id, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    // The device pixel in the middle of the logical one.
    const auto device = [scale](int l) { return static_cast<int>(std::floor((l + 0.5) * scale)); };
    return {x + device(logical.x()), y + device(logical.y())};
}

void Player::MoveTo(QPoint at) {
    pointer_ = at;
    XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
    XFlush(display_);
}

void Player::Press(unsigned button) {
    lastPress_ = Clock::now();
    lastPressAt_ = pointer_;
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XFlush(display_);
}

void Player::Release(unsigned button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
}

void Player::AwayFromLastPress(QPoint at) {
    static const auto [interval, distance] = OnMain(std::function<std::pair<int, int>()>([] {
        const QStyleHints* hints = QGuiApplication::styleHints();
        return std::pair{hints->mouseDoubleClickInterval() + 50, hints->mouseDoubleClickDistance()};
    }));
    // A press farther away is a click of its own. The distance here is in device pixels, the
    // toolkit's in logical ones: four times it is far enough at any scale up to 400 %.
    const QPoint moved = at - lastPressAt_;
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) > 4 * distance) return;
    std::this_thread::sleep_until(lastPress_ + std::chrono::milliseconds(interval));
}

void Player::WaitUntilIdle() {
    if (idle_->WaitUntilRest(Horizon, Patience)) return;
    std::fprintf(stderr, "reactions_bench: the game did not come to rest\n%s",
                 idle_->LastSeen().c_str());
    std::exit(3);
}

void Player::WaitUntilSettled() {
    if (idle_->WaitUntilRest(std::chrono::milliseconds(0), Patience)) return;
    std::fprintf(stderr, "reactions_bench: the game did not come to rest\n%s",
                 idle_->LastSeen().c_str());
    std::exit(3);
}

void Player::Measure(const std::string& label, const std::function<void()>& event) {
    WaitUntilIdle();
    const std::string pixels = label + PixelsSuffix;
    // What came before is dumped apart, unlabelled: zeroing would clear this thread's count only,
    // while a dump starts every thread's afresh.
    if (counting) {
        CALLGRIND_DUMP_STATS_AT("-");
        PixelChanges::DumpEachUnder(pixels.c_str());
    }
    const auto start = Clock::now();
    event();
    WaitUntilSettled();
    const Clock::time_point settled{Clock::duration(lastWait.load())};
    WaitUntilIdle();
    PixelChanges::DumpEachUnder(nullptr);
    if (!counting) return;
    if (RUNNING_ON_VALGRIND) {
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        return;
    }
    if (settled <= start) {
        std::fprintf(stderr, "reactions_bench: %s never reached the game\n", label.c_str());
        std::exit(3);
    }
    const Clock::time_point changed = PixelChanges::Last();
    const bool drew = changed > start;
    std::printf(
        "%s %.1f us %s\n", label.c_str(),
        std::chrono::duration<double, std::micro>((drew ? changed : settled) - start).count(),
        drew ? "pixels" : "settled");
    std::fflush(stdout);
}
