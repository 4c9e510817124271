// Measures the reactions of the game as shipped on a real window on the X server in DISPLAY, at
// whatever scale that server's settings give (its Xft.dpi), each from its event until the game
// is idle again. This file is built into the game once more, beside its own main (app/main.cpp)
// and under its name: the toolkit's start, the desktop identity with its icon, the fonts and the
// window are the program's own. The player joins once the game's event loop runs.
// Usage: dravik [--warmups N] [--runs N] [SCENARIO...]
//        dravik --soak GAMES,...   (games played on, the memory read after each count)
//        dravik --list
// Each scenario (every one unless named) is played WARMUPS times unmeasured (5 unless given),
// then RUNS times measured (5 unless given). Measured spans print "ROW TIME us pixels" (the
// time until the last frame handed to the X server) or "ROW TIME us settled" (no pixel
// changed); under callgrind (run it with its collection on from the start) each span is dumped
// instead, at each frame handed over and once the game is idle.
#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "player.h"
#include "reactions.h"

namespace {

// The command line, which the game's main does not pass on.
std::vector<std::string> Arguments() {
    std::ifstream cmdline("/proc/self/cmdline");
    const std::string all{std::istreambuf_iterator<char>(cmdline), {}};
    std::vector<std::string> arguments;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = all.find('\0', at);
        arguments.push_back(all.substr(at, end - at));
        at = end == std::string::npos ? all.size() : end + 1;
    }
    return arguments;
}

[[noreturn]] void Usage(const std::string& program) {
    std::fprintf(stderr,
                 "usage: %s [--warmups N] [--runs N] [SCENARIO...]\n       %s --soak GAMES,...\n"
                 "       %s --list\n",
                 program.c_str(), program.c_str(), program.c_str());
    std::exit(2);
}

struct Plan {
    int warmups = 5, runs = 5;
    std::vector<int> soakCheckpoints;
    std::vector<const Scenario*> chosen;
};

Plan ReadPlan() {
    const std::vector<std::string> arguments = Arguments();
    Plan plan;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--list") {
            for (const Scenario& s : Scenarios()) {
                std::printf("%s:", s.name);
                for (const char* row : s.rows) std::printf(" %s", row);
                std::printf("\n");
            }
            std::exit(0);
        }
        if ((arg == "--warmups" || arg == "--runs") && i + 1 < arguments.size()) {
            (arg == "--runs" ? plan.runs : plan.warmups) = std::atoi(arguments[++i].c_str());
        } else if (arg == "--soak" && i + 1 < arguments.size()) {
            std::istringstream counts(arguments[++i]);
            for (std::string count; std::getline(counts, count, ',');)
                plan.soakCheckpoints.push_back(std::atoi(count.c_str()));
        } else if (const Scenario* s = FindScenario(arg)) {
            plan.chosen.push_back(s);
        } else {
            Usage(arguments.empty() ? "dravik" : arguments[0]);
        }
    }
    if (plan.chosen.empty())
        for (const Scenario& s : Scenarios()) plan.chosen.push_back(&s);
    return plan;
}

std::unique_ptr<BenchGame> game;
std::unique_ptr<Player> player;

void Play(const Plan& plan) {
    auto* form = dynamic_cast<TForm1*>(TForm::MainForm());
    if (!form) {
        std::fprintf(stderr, "reactions benchmark: the game's window is not there\n");
        std::exit(2);
    }
    game = std::make_unique<BenchGame>(*form);
    player = std::make_unique<Player>([plan](Player& p) {
        if (!plan.soakCheckpoints.empty()) {
            PlaySoak(p, *game, plan.soakCheckpoints);
            return;
        }
        // All the scenarios' warm-ups first, then all their measured runs, so that every
        // measured run finds the process as warm as any other. Each run of a scenario deals from
        // a generator seeded for that scenario and run alone: the same boards whichever
        // scenarios run beside it.
        for (int run = 0; run < plan.warmups + plan.runs; ++run)
            for (const Scenario* scenario : plan.chosen) {
                p.counting = run >= plan.warmups;
                p.OnMain([&] {
                    game->generator.seed(
                        static_cast<unsigned>(std::hash<std::string>{}(scenario->name)) + run);
                });
                scenario->play(p, *game);
            }
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        player.reset();  // its thread has ended the event loop and ends with it
        game.reset();
    });
    player->Start();
}

// Called as the toolkit starts, before the game has a window: the plan is read at once, and the
// play starts from the event loop, which runs once the window is shown.
void JoinTheGame() {
    const Plan plan = ReadPlan();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [plan] { Play(plan); }, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(JoinTheGame)
