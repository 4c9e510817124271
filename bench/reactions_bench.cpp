// Measures the game's reactions on a real window on the X server in DISPLAY, at whatever scale
// that server's settings give (its Xft.dpi), each from its event until the game is idle again.
// Usage: reactions_bench [--warmups N] [--runs N] [SCENARIO...]
//        reactions_bench --list
// Each scenario (every one unless named) is played WARMUPS times unmeasured (5 unless given),
// then RUNS times measured (5 unless given). Measured spans print "ROW TIME us"; under callgrind
// (run it with its collection on from the start) each span is dumped under its row's name
// instead, every thread's instructions from the event until idle.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "player.h"
#include "reactions.h"

int main(int argc, char** argv) {
    int warmups = 5, runs = 5;
    std::vector<const Scenario*> chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list") {
            for (const Scenario& s : Scenarios()) {
                std::printf("%s:", s.name);
                for (const char* row : s.rows) std::printf(" %s", row);
                std::printf("\n");
            }
            return 0;
        }
        if ((arg == "--warmups" || arg == "--runs") && i + 1 < argc) {
            (arg == "--runs" ? runs : warmups) = std::atoi(argv[++i]);
        } else if (const Scenario* s = FindScenario(arg)) {
            chosen.push_back(s);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--warmups N] [--runs N] [SCENARIO...]\n       %s --list\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    if (chosen.empty())
        for (const Scenario& s : Scenarios()) chosen.push_back(&s);

    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    BenchGame game(1);
    Player player([&](Player& p) {
        // All the scenarios' warm-ups first, then all their measured runs, so that every
        // measured run finds the process as warm as any other. Each run of a scenario deals from
        // a generator seeded for that scenario and run alone: the same boards whichever
        // scenarios run beside it.
        for (int run = 0; run < warmups + runs; ++run)
            for (const Scenario* scenario : chosen) {
                p.counting = run >= warmups;
                p.OnMain([&] {
                    game.generator.seed(
                        static_cast<unsigned>(std::hash<std::string>{}(scenario->name)) + run);
                });
                scenario->play(p, game);
            }
    });
    player.Start();
    return QApplication::exec();
}
