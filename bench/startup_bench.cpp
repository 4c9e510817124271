// Start-up side by side: the time from starting a program until its window "Dravik" is mapped
// on the X server, and its resident memory once shown, for each program in turn, interleaved.
// Usage: startup_bench RUNS PROGRAM...   Prints one line per run and then the medians.
#include <X11/Xlib.h>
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
#include <string>
#include <vector>

#include "tools/resident_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

bool IsTheWindow(Display* display, Window window) {
    char* name = nullptr;
    bool match = false;
    if (XFetchName(display, window, &name) && name) {
        match = std::strcmp(name, "Dravik") == 0;
        XFree(name);
    }
    return match;
}

int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

struct Run {
    double milliseconds = -1;
    long residentKiB = -1;
};

Run StartOnce(Display* display, const char* program) {
    Run run;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = start + std::chrono::seconds(30);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (run.milliseconds < 0 && Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && IsTheWindow(display, event.xmap.window)) {
                run.milliseconds =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
        }
        if (run.milliseconds < 0) poll(&connection, 1, 5);
    }
    // Shown means drawn too: give it the moment a first paint takes, then read its memory.
    usleep(500'000);
    run.residentKiB = ResidentKiB(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    XSetErrorHandler(IgnoreXErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const int programs = argc - 2;
    std::vector<std::vector<double>> times(programs), memory(programs);
    for (int r = 0; r < runs; ++r)
        for (int p = 0; p < programs; ++p) {  // interleaved, so drift hits every program alike
            const Run run = StartOnce(display, argv[2 + p]);
            if (run.milliseconds < 0) {
                std::fprintf(stderr, "%s: %s showed no window \"Dravik\"\n", argv[0], argv[2 + p]);
                return 1;
            }
            times[p].push_back(run.milliseconds);
            memory[p].push_back(static_cast<double>(run.residentKiB));
            std::printf("run %d %s %.1f ms %ld KiB\n", r + 1, argv[2 + p], run.milliseconds,
                        run.residentKiB);
        }
    for (int p = 0; p < programs; ++p)
        std::printf("median %s %.1f ms %.0f KiB\n", argv[2 + p], Median(times[p]),
                    Median(memory[p]));
    XCloseDisplay(display);
    return 0;
}
