"""Runs every benchmark of the game and prints one table of figures against their budgets.

Usage: python3 bench/run_all.py BUILD_DIR   (needs an X server in DISPLAY, valgrind and strace)
"""
import json
import os
import re
import statistics
import subprocess
import sys

FRAME_US = 1e6 / 60
REACTION_BUDGET = 0.05   # of one 60 Hz frame
POINTER_BUDGET = 0.002
STARTUP_BUDGET = 1.10    # of the floor program's
POINTER_REACTIONS = {"pointer_within_cell", "pointer_to_next_cell"}


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout


def reactions(build):
    out = run([f"{build}/bench/reactions_bench", "--benchmark_format=json", "--benchmark_repetitions=5",
               "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.5"])
    medians = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            medians[entry["run_name"]] = entry["real_time"]  # microseconds
    return medians


def instructions(build, name, count=20):
    out_file = f"/tmp/dravik-callgrind-{os.getpid()}-{name}.out"
    subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no", f"--callgrind-out-file={out_file}",
                    f"{build}/bench/reactions_bench", "--callgrind", name, str(count)],
                   check=True, capture_output=True)
    with open(out_file) as f:
        total = next(int(line.split()[1]) for line in f if line.startswith(("summary:", "totals:")))
    os.remove(out_file)
    return total / count


def startup(build, runs=15):
    out = run([f"{build}/bench/startup_bench", str(runs), f"{build}/dravik", f"{build}/bench/floor_window"])
    medians = {}
    for line in out.splitlines():
        m = re.match(r"median (\S+) ([\d.]+) ms ([\d.]+) KiB", line)
        if m:
            medians[os.path.basename(m.group(1))] = (float(m.group(2)), float(m.group(3)))
    return medians


def idle(build, seconds=10):
    out = subprocess.run(["bash", os.path.join(os.path.dirname(__file__), "idle_check.sh"), f"{build}/dravik",
                          str(seconds)], capture_output=True, text=True).stdout
    m = re.search(r"idle: (\d+) system calls", out)
    return int(m.group(1)) if m else -1


def main():
    build = sys.argv[1]
    rows = []
    times = reactions(build)
    for name, microseconds in times.items():
        budget = POINTER_BUDGET if name in POINTER_REACTIONS else REACTION_BUDGET
        share = microseconds / FRAME_US
        rows.append((name, f"{microseconds:.1f} µs", f"{instructions(build, name):,.0f}",
                     f"≤ {budget:.1%} of a frame", f"{share:.2%}", share <= budget))
    shown = startup(build)
    game_ms, game_kib = shown["dravik"]
    floor_ms, floor_kib = shown["floor_window"]
    rows.append(("start-up until mapped", f"{game_ms:.1f} ms (floor {floor_ms:.1f})", "",
                 f"≤ {STARTUP_BUDGET:.2f} × floor", f"{game_ms / floor_ms:.2f} ×", game_ms / floor_ms <= STARTUP_BUDGET))
    rows.append(("resident memory shown", f"{game_kib:,.0f} KiB (floor {floor_kib:,.0f})", "",
                 f"≤ {STARTUP_BUDGET:.2f} × floor", f"{game_kib / floor_kib:.2f} ×", game_kib / floor_kib <= STARTUP_BUDGET))
    calls = idle(build)
    rows.append(("idle, 10 s shown", f"{calls} system calls", "", "0 wake-ups", f"{calls}", calls == 0))

    header = ("measure", "median", "instructions", "budget", "share or ratio", "")
    table = [header] + [(r[0], r[1], r[2], r[3], r[4], "ok" if r[5] else "OVER") for r in rows]
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    for row in table:
        print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)).rstrip())
    return 0 if all(r[5] for r in rows) else 1


sys.exit(main())
