// Times each reaction of the game through its real handlers on a real window (offscreen).
// Usage: reactions_bench [Google Benchmark flags]
//        reactions_bench --callgrind NAME COUNT   (run under callgrind: counts only the reactions)
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "reactions.h"

namespace {

void Measure(benchmark::State& state, const Reaction& reaction) {
    BenchGame game(1);
    for (auto _ : state) {
        state.PauseTiming();
        reaction.prepare(game);
        game.Repaint();
        state.ResumeTiming();
        reaction.react(game);
    }
}

int CountInstructions(const char* name, int count) {
    for (const Reaction& reaction : Reactions()) {
        if (std::strcmp(reaction.name, name) != 0) continue;
        BenchGame game(1);
        reaction.prepare(game);  // once unmeasured, so caches and fonts are warm
        reaction.react(game);
        for (int i = 0; i < count; ++i) {
            reaction.prepare(game);
            game.Repaint();
            CALLGRIND_TOGGLE_COLLECT;
            reaction.react(game);
            CALLGRIND_TOGGLE_COLLECT;
        }
        return 0;
    }
    std::cerr << "no reaction named " << name << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--callgrind") == 0)
        return CountInstructions(argv[2], std::atoi(argv[3]));
    for (const Reaction& reaction : Reactions())
        benchmark::RegisterBenchmark(reaction.name, Measure, reaction)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
