// Start-up side by side: for each program, the time from starting it until its window "Dravik"
// is mapped on the X server, until its first complete frame is there (the damage the program's
// drawing leaves on its window, added up until it covers the whole window), and its resident
// memory once shown. The programs start in turn, interleaved, after a warm-up round.
//
// Usage: startup_bench [RUNS] PROGRAM...          timing; RUNS rounds (101 unless given)
//        startup_bench --instructions PROGRAM...  instructions until the first frame, callgrind
// Prints one line per run, the medians, and last one line of JSON; the ratios are the first
// program's over the second's.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/resident_memory.h"
#include "tools/x11_window_search.h"

namespace {

using Clock = std::chrono::steady_clock;

// One start's time to the first frame varies by about ±12 % (interquartile range 0.96 to 1.13
// of the per-round ratio), run to run and independently, with no drift to speak of. Resampling
// 101-round series puts the spread (standard deviation) of the median ratio at about 0.04 for
// 15 rounds, 0.026 for 31, 0.018 for 61 and 0.014 for 101: only from about a hundred rounds
// does it settle well inside a 5 % budget. 101 rounds take about 40 s.
constexpr int DefaultRounds = 101;
constexpr int WarmupRounds = 1;
// Memory is read once the window has shown and whatever it set off on the way has settled; it
// reads the same at the first frame and 300 ms after it.
constexpr auto SettleAfterFrame = std::chrono::milliseconds(100);

bool IsTheWindow(Display* display, Window window) {
    char* name = nullptr;
    bool match = false;
    if (XFetchName(display, window, &name) && name) {
        match = std::strcmp(name, "Dravik") == 0;
        XFree(name);
    }
    return match;
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A top-level window the program created, watched for the damage its drawing does.
struct Watched {
    Damage damage = 0;
    Region drawn = XCreateRegion();
    bool theWindow = false;
};

struct Started {
    pid_t pid = -1;
    double mapMs = -1;
    double frameMs = -1;
};

// Starts the command and follows its windows until the first complete frame of "Dravik" is on
// the X server, or the deadline passes. The child is left running.
Started StartUntilFirstFrame(Display* display, int damageEvent, char* const command[],
                             std::chrono::seconds patience) {
    Started run;
    XSync(display, True);  // nothing left over from the last program
    const auto start = Clock::now();
    run.pid = fork();
    if (run.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execvp(command[0], command);
        _exit(127);
    }
    std::map<Window, Watched> windows;
    const auto deadline = start + patience;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (run.frameMs < 0 && Clock::now() < deadline) {
        while (run.frameMs < 0 && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify &&
                event.xcreatewindow.parent == DefaultRootWindow(display)) {
                // No window manager: the program's top-level window is a child of the root. The
                // damage is watched from here on, before anything can be drawn into it.
                Watched& watched = windows[event.xcreatewindow.window];
                watched.damage =
                    XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
                XFlush(display);
            } else if (event.type == MapNotify && IsTheWindow(display, event.xmap.window)) {
                if (run.mapMs < 0) run.mapMs = Since(start);
                windows[event.xmap.window].theWindow = true;
            } else if (event.type == damageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                const auto found = windows.find(damage.drawable);
                if (found == windows.end()) continue;
                Watched& watched = found->second;
                XRectangle area = damage.area;
                XUnionRectWithRegion(&area, watched.drawn, watched.drawn);
                if (watched.theWindow && XRectInRegion(watched.drawn, 0, 0, damage.geometry.width,
                                                       damage.geometry.height) == RectangleIn)
                    run.frameMs = Since(start);
            }
        }
        if (run.frameMs < 0) poll(&connection, 1, 5);
        // A program that ended shows no frame: no need to wait out the patience.
        if (run.frameMs < 0 && waitpid(run.pid, nullptr, WNOHANG) == run.pid) {
            run.pid = -1;
            break;
        }
    }
    for (auto& [window, watched] : windows) {
        if (watched.damage) XDamageDestroy(display, watched.damage);
        XDestroyRegion(watched.drawn);
    }
    XSync(display, False);
    return run;
}

// Ends a started program: SIGTERM, and SIGKILL if it is still there after the grace period (a
// program under callgrind needs a moment to write its totals as it dies).
void Stop(pid_t pid) {
    if (pid <= 0) return;  // already ended and reaped: there is nothing to signal
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        usleep(2'000);
    }
}

std::string Basename(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

double Median(const std::vector<double>& values) {
    return Quantile(values, 0.5);
}

std::string Spread(const std::vector<double>& values) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "{\"median\": %.4f, \"q1\": %.4f, \"q3\": %.4f, \"min\": %.4f, \"max\": %.4f}",
                  Median(values), Quantile(values, 0.25), Quantile(values, 0.75),
                  Quantile(values, 0), Quantile(values, 1));
    return text;
}

struct Sample {
    double mapMs, frameMs, kib;
};

std::optional<Sample> TimeOnce(Display* display, int damageEvent, const char* program) {
    char* command[] = {const_cast<char*>(program), nullptr};
    const Started run =
        StartUntilFirstFrame(display, damageEvent, command, std::chrono::seconds(30));
    std::optional<Sample> sample;
    if (run.frameMs >= 0) {
        usleep(std::chrono::microseconds(SettleAfterFrame).count());
        sample = Sample{run.mapMs, run.frameMs, static_cast<double>(ResidentKiB(run.pid))};
    }
    Stop(run.pid);
    return sample;
}

void PrintRatios(const char* what, const std::vector<double>& ratios) {
    std::printf("ratio %s: median %.3f, quartiles %.3f to %.3f, range %.3f to %.3f\n", what,
                Median(ratios), Quantile(ratios, 0.25), Quantile(ratios, 0.75), Quantile(ratios, 0),
                Quantile(ratios, 1));
}

int NoFrame(const char* program) {
    std::fprintf(stderr, "startup_bench: %s showed no complete frame of \"Dravik\"\n", program);
    return 1;
}

int Timing(Display* display, int damageEvent, int rounds,
           const std::vector<const char*>& programs) {
    const std::size_t n = programs.size();
    std::vector<std::vector<Sample>> samples(n);
    for (int r = -WarmupRounds; r < rounds; ++r)
        for (std::size_t i = 0; i < n; ++i) {
            // Interleaved, so drift hits every program alike, and in turns of the order, so
            // neither always follows the other (and the server's clean-up of its last window).
            const std::size_t p = (r % 2 == 0) ? i : n - 1 - i;
            const auto sample = TimeOnce(display, damageEvent, programs[p]);
            if (!sample) return NoFrame(programs[p]);
            if (r < 0) {
                std::printf("warm-up %s map %.1f ms frame %.1f ms %.0f KiB\n", programs[p],
                            sample->mapMs, sample->frameMs, sample->kib);
                continue;
            }
            samples[p].push_back(*sample);
            std::printf("run %d %s map %.1f ms frame %.1f ms %.0f KiB\n", r + 1, programs[p],
                        sample->mapMs, sample->frameMs, sample->kib);
        }
    using Field = double Sample::*;
    auto column = [&](std::size_t p, Field field) {
        std::vector<double> values;
        for (const Sample& s : samples[p]) values.push_back(s.*field);
        return values;
    };
    std::string json = "{\"rounds\": " + std::to_string(rounds) +
                       ", \"warmup\": " + std::to_string(WarmupRounds) + ", \"programs\": {";
    for (std::size_t p = 0; p < n; ++p) {
        const double map = Median(column(p, &Sample::mapMs));
        const double frame = Median(column(p, &Sample::frameMs));
        const double kib = Median(column(p, &Sample::kib));
        std::printf("median %s map %.1f ms frame %.1f ms %.0f KiB\n", programs[p], map, frame, kib);
        char entry[300];
        std::snprintf(entry, sizeof entry,
                      "%s\"%s\": {\"map_ms\": %.2f, \"frame_ms\": %.2f, \"kib\": %.0f}",
                      p ? ", " : "", Basename(programs[p]).c_str(), map, frame, kib);
        json += entry;
    }
    json += "}";
    if (n >= 2) {
        std::vector<double> frameRatio, mapRatio;
        for (int r = 0; r < rounds; ++r) {
            frameRatio.push_back(samples[0][r].frameMs / samples[1][r].frameMs);
            mapRatio.push_back(samples[0][r].mapMs / samples[1][r].mapMs);
        }
        const double memoryRatio =
            Median(column(0, &Sample::kib)) / Median(column(1, &Sample::kib));
        PrintRatios("to first frame", frameRatio);
        PrintRatios("to map", mapRatio);
        std::printf("memory ratio: %.3f\n", memoryRatio);
        char ratio[40];
        std::snprintf(ratio, sizeof ratio, "%.4f", memoryRatio);
        json += ", \"frame_ratio\": " + Spread(frameRatio) +
                ", \"map_ratio\": " + Spread(mapRatio) + ", \"memory_ratio\": " + ratio;
    }
    std::printf("%s}\n", json.c_str());
    return 0;
}

// The instructions a program runs until its first complete frame: it runs under callgrind and is
// ended by SIGTERM the moment that frame is on the X server; callgrind writes its totals as the
// process dies of the signal.
long long InstructionsOnce(Display* display, int damageEvent, const char* program) {
    char outFile[] = "/tmp/startup-bench-callgrind-XXXXXX";
    const int fd = mkstemp(outFile);
    if (fd < 0) return -1;
    close(fd);
    const std::string outOption = std::string("--callgrind-out-file=") + outFile;
    char* command[] = {const_cast<char*>("valgrind"), const_cast<char*>("--tool=callgrind"),
                       const_cast<char*>("--quiet"),  const_cast<char*>(outOption.c_str()),
                       const_cast<char*>(program),    nullptr};
    const Started run =
        StartUntilFirstFrame(display, damageEvent, command, std::chrono::seconds(180));
    Stop(run.pid);
    long long total = -1;
    if (run.frameMs >= 0) {
        std::ifstream out(outFile);
        std::string line;
        while (std::getline(out, line))
            if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
                total = std::atoll(line.c_str() + line.find(':') + 1);
    }
    unlink(outFile);
    return total;
}

int Instructions(Display* display, int damageEvent, const std::vector<const char*>& programs) {
    // One start of each outside callgrind first, so that no cache a first start fills (the
    // fonts', the loader's) is counted against either.
    for (const char* program : programs)
        if (!TimeOnce(display, damageEvent, program)) return NoFrame(program);
    std::vector<long long> counts;
    std::string json = "{\"instructions\": {";
    for (const char* program : programs) {
        const long long count = InstructionsOnce(display, damageEvent, program);
        if (count < 0) {
            std::fprintf(stderr, "startup_bench: no instruction count for %s under callgrind\n",
                         program);
            return 1;
        }
        counts.push_back(count);
        std::printf("instructions %s %lld\n", program, count);
        json += (counts.size() > 1 ? ", \"" : "\"") + Basename(program) +
                "\": " + std::to_string(count);
    }
    json += "}";
    if (counts.size() >= 2) {
        const double ratio = static_cast<double>(counts[0]) / static_cast<double>(counts[1]);
        char entry[60];
        std::snprintf(entry, sizeof entry, ", \"ratio\": %.4f", ratio);
        std::printf("instruction ratio: %.4f\n", ratio);
        json += entry;
    }
    std::printf("%s}\n", json.c_str());
    return 0;
}

bool IsCount(const char* text) {
    return *text && std::strspn(text, "0123456789") == std::strlen(text);
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<const char*> arguments(argv + 1, argv + argc);
    const bool instructions =
        !arguments.empty() && std::strcmp(arguments[0], "--instructions") == 0;
    int rounds = DefaultRounds;
    if (instructions) {
        arguments.erase(arguments.begin());
    } else if (!arguments.empty() && IsCount(arguments[0])) {
        rounds = std::atoi(arguments[0]);
        arguments.erase(arguments.begin());
    }
    if (arguments.empty() || rounds < 1) {
        std::fprintf(stderr, "usage: %s [RUNS] PROGRAM...\n       %s --instructions PROGRAM...\n",
                     argv[0], argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_bench: no X display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup_bench: the X server has no DAMAGE extension\n");
        return 1;
    }
    int major = 1, minor = 1;
    XDamageQueryVersion(display, &major, &minor);
    IgnoreXErrors();
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const int status = instructions ? Instructions(display, damageEvent, arguments)
                                    : Timing(display, damageEvent, rounds, arguments);
    XCloseDisplay(display);
    return status;
}
