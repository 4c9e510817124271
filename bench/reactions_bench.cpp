// Times each reaction of the game on a real window, by both routes: straight into its handler,
// and as the window system's mouse events arrive.
// Usage: reactions_bench [--real-window] [Google Benchmark flags]
//        reactions_bench [--real-window] --measure NAME ROUTE WARMUPS COUNT
// --measure runs the reaction WARMUPS times unmeasured, then COUNT times measured, printing each
// time and the median in microseconds; WARMUPS 0 and COUNT 1 is its first use in a session. Under
// callgrind (--collect-atstart=no) only the measured spans are collected.
// Without --real-window the window is on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reactions.h"

namespace {

constexpr std::pair<Route, const char*> Routes[] = {{Route::Direct, "direct"},
                                                     {Route::Event, "event"}};

void Measure(benchmark::State& state, const Reaction& reaction, Route route) {
    BenchGame game(1, route, reaction.realBoxes);
    MeasureOnce(game, reaction);  // the first use is measured apart
    for (auto _ : state) state.SetIterationTime(MeasureOnce(game, reaction) / 1e6);
}

int MeasureRuns(const char* name, const char* routeName, int warmups, int count) {
    const Reaction* reaction = FindReaction(QString::fromUtf8(name));
    const auto route = std::find_if(std::begin(Routes), std::end(Routes), [&](const auto& r) {
        return std::strcmp(r.second, routeName) == 0;
    });
    if (!reaction || route == std::end(Routes) || count < 1) {
        std::fprintf(stderr, "no reaction %s by route %s\n", name, routeName);
        return 2;
    }
    BenchGame game(1, route->first, reaction->realBoxes);
    for (int i = 0; i < warmups; ++i) MeasureOnce(game, *reaction);
    game.stopwatch.collecting = true;
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        times.push_back(MeasureOnce(game, *reaction));
        std::printf("run %d %.1f us\n", i + 1, times.back());
    }
    std::nth_element(times.begin(), times.begin() + count / 2, times.end());
    std::printf("median %.1f us\n", times[count / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const auto realWindow = std::find_if(args.begin(), args.end(), [](const char* arg) {
        return std::strcmp(arg, "--real-window") == 0;
    });
    if (realWindow != args.end())
        args.erase(realWindow);
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    if (args.size() == 6 && std::strcmp(args[1], "--measure") == 0)
        return MeasureRuns(args[2], args[3], std::atoi(args[4]), std::atoi(args[5]));
    for (const Reaction& reaction : Reactions())
        for (const auto& [route, routeName] : Routes)
            benchmark::RegisterBenchmark((std::string(reaction.name) + "/" + routeName).c_str(),
                                         Measure, reaction, route)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    int benchArgc = static_cast<int>(args.size());
    benchmark::Initialize(&benchArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
