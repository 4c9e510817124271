#include "idle_watch.h"

#include <X11/Xlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Between two looks: long enough for a woken thread to get the processor (under valgrind, for
// its turn at the lock that runs one thread at a time); it adds to a run's length, never to
// what is measured.
constexpr auto Interval = std::chrono::milliseconds(8);

std::string ReadFirstLine(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return {};
    text[n] = '\0';
    if (char* end = std::strchr(text, '\n')) *end = '\0';
    return text;
}

long ContextSwitches(const std::string& statusPath) {
    const int fd = ::open(statusPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::string text(4096, '\0');
    const ssize_t n = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (n <= 0) return -1;
    text.resize(static_cast<std::size_t>(n));
    long total = 0;
    for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
        const auto at = text.find(std::string("\n") + key);
        if (at == std::string::npos) return -1;
        total += std::strtol(text.c_str() + at + 1 + std::strlen(key), nullptr, 10);
    }
    return total;
}

// Milliseconds in the timespec or timeval the waiting thread passed: it waits in the call, so
// the value stays put while it is read.
long long TimespecMillis(unsigned long long address) {
    const auto* time = reinterpret_cast<const timespec*>(address);
    return static_cast<long long>(time->tv_sec) * 1000 + time->tv_nsec / 1'000'000;
}

long long TimevalMillis(unsigned long long address) {
    const auto* time = reinterpret_cast<const timeval*>(address);
    return static_cast<long long>(time->tv_sec) * 1000 + time->tv_usec / 1'000;
}

// The main thread waits for events (poll or select and their kin) and its event loop has no timer
// due within the horizon: it waits forever, or longer than that.
bool WaitsForEvents(const std::string& call, std::chrono::milliseconds horizon) {
    std::istringstream in(call);
    long number = -1;
    unsigned long long args[6] = {};
    in >> number;
    for (auto& arg : args) in >> std::hex >> arg;
    if (!in) return false;
    const long long within = horizon.count();
    const auto atLeast = [within](long long millis) { return millis < 0 || millis >= within; };
    switch (number) {
        case SYS_poll:
        case SYS_epoll_wait:
        case SYS_epoll_pwait:
            return atLeast(static_cast<int>(args[2] & 0xffffffffu));  // -1: forever
        case SYS_ppoll:                                               // no timespec: forever
            return args[2] == 0 || atLeast(TimespecMillis(args[2]));
        case SYS_pselect6:
            return args[4] == 0 || atLeast(TimespecMillis(args[4]));
        case SYS_select:
            return args[4] == 0 || atLeast(TimevalMillis(args[4]));
        default:
            return false;
    }
}

}  // namespace

IdleWatch::IdleWatch(Display* own, int gameConnection)
    : own_(own), gameConnection_(gameConnection) {}

std::vector<IdleWatch::Thread> IdleWatch::look() const {
    std::vector<Thread> threads;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return threads;
    while (const dirent* entry = ::readdir(tasks)) {
        const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (tid <= 0 || tid == self_) continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        threads.push_back(
            {tid, ReadFirstLine(task + "/syscall"), ContextSwitches(task + "/status")});
    }
    ::closedir(tasks);
    std::sort(threads.begin(), threads.end(),
              [](const Thread& a, const Thread& b) { return a.tid < b.tid; });
    return threads;
}

bool IdleWatch::atRest(const std::vector<Thread>& threads,
                       std::chrono::milliseconds horizon) const {
    const pid_t main = ::getpid();
    bool sawMain = false;
    for (const Thread& t : threads) {
        if (t.call.empty() || t.call.rfind("running", 0) == 0 || t.switches < 0) return false;
        if (t.tid == main) {
            if (!WaitsForEvents(t.call, horizon)) return false;
            sawMain = true;
        }
    }
    return sawMain;
}

bool IdleWatch::unreadEvents() const {
    int unread = 0;
    return ::ioctl(gameConnection_, FIONREAD, &unread) != 0 || unread > 0;
}

bool IdleWatch::WaitUntilRest(std::chrono::milliseconds horizon,
                              std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    self_ = static_cast<pid_t>(::syscall(SYS_gettid));
    // Quiet twice in a row, then the X server is asked for a round trip of the watcher's own: it
    // has then handled every request the game sent before, and whatever events those make are on
    // their way to the game, which a last quiet look must not see arrive.
    int quiet = 0;
    last_ = look();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(Interval);
        std::vector<Thread> now = look();
        const bool still = atRest(now, horizon) && now == last_;
        last_ = std::move(now);
        if (!still) {
            quiet = 0;
            continue;
        }
        if (++quiet == 2) {
            XSync(own_, False);
        } else if (quiet >= 3 && !unreadEvents()) {
            return true;
        }
    }
    return false;
}

std::string IdleWatch::LastSeen() const {
    std::string text;
    for (const Thread& t : last_)
        text += "thread " + std::to_string(t.tid) + " (" +
                ReadFirstLine("/proc/self/task/" + std::to_string(t.tid) + "/comm") +
                "): " + t.call + ", " + std::to_string(t.switches) + " switches\n";
    return text;
}
