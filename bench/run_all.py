"""Runs every benchmark of the game, checks each budget on its instruction count and writes the
report's table from what it measured.

Usage: python3 bench/run_all.py BUILD_DIR [--report FILE]
       python3 bench/run_all.py --render RESULTS_JSON   (prints the table for saved results)
Needs an X server in DISPLAY and a private session bus; valgrind, strace and xdotool.
With --report, the results go to FILE's neighbour bench-results.json and the table between the
report's markers is rewritten from them.
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

FRAME_US = 1e6 / 60
# Instructions the reference machine retires per microsecond on the game's reactions: the median
# of the per-reaction rates (instructions over median time) measured there once, rounded down.
# A budget in instructions is its share of a 60 Hz frame at this rate; see docs/performance.md.
REFERENCE_INSTRUCTIONS_PER_US = 4000
WARM_SHARE = 0.05        # of a frame, for every warm reaction
FIRST_USE_SHARE = 0.25   # of a frame, for the first use of a reaction in a session
STARTUP_RATIO = 1.05     # of the floor program, instructions and time to the first frame
MEMORY_RATIO = 1.02
IDLE_SECONDS = 60

WARM = ["new_game", "full_reveal", "deepest_opening", "typical_opening", "number",
        "flag_with_win_check", "pointer_within_cell", "pointer_to_next_cell"]
FIRST_USE = ["number", "full_reveal"]
LOSS = "loss_until_box_shown"
LABELS = {
    "new_game": "new game (開始)", "full_reveal": "full reveal after a mine",
    "deepest_opening": "deepest opening", "typical_opening": "typical opening",
    "number": "one number drawn", "flag_with_win_check": "flag with the win check",
    "pointer_within_cell": "pointer move within a cell",
    "pointer_to_next_cell": "pointer move into the next cell",
    LOSS: "loss, until the box is on screen",
}
BEGIN, END = "<!-- bench table: begin -->", "<!-- bench table: end -->"


def run(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def last_json(out):
    return json.loads(out.strip().splitlines()[-1])


def reactions_bench(build, *args, real_window=False):
    command = [f"{build}/bench/reactions_bench"] + (["--real-window"] if real_window else [])
    return command + list(args)


def median_time(build, name, route, warmups, count, real_window=False):
    out = run(reactions_bench(build, "--measure", name, route, str(warmups), str(count),
                              real_window=real_window))
    return float(re.search(r"median ([\d.]+) us", out).group(1))


def instructions(build, name, route, warmups, count, real_window=False):
    with tempfile.NamedTemporaryFile(suffix=".callgrind") as out_file:
        subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no",
                        f"--callgrind-out-file={out_file.name}"]
                       + reactions_bench(build, "--measure", name, route, str(warmups), str(count),
                                         real_window=real_window),
                       check=True, capture_output=True)
        text = open(out_file.name).read()
    return int(re.search(r"^totals: (\d+)", text, re.M).group(1)) / count


def warm_times(build):
    out = run(reactions_bench(build, "--benchmark_format=json", "--benchmark_repetitions=5",
                              "--benchmark_report_aggregates_only=true",
                              "--benchmark_min_time=0.3",
                              f"--benchmark_filter=^({'|'.join(WARM)})/"))
    times = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            name, route, _ = entry["run_name"].split("/")
            times[(name, route)] = entry["real_time"]  # microseconds
    return times


def measure(build):
    results = {"reactions": [], "first_use": []}
    times = warm_times(build)
    for name in WARM:
        for route in ("event", "direct"):
            results["reactions"].append({
                "name": name, "route": route, "us": times[(name, route)],
                "instructions": instructions(build, name, route, 30, 10)})
    results["reactions"].append({
        "name": LOSS, "route": "event", "real_window": True,
        "us": median_time(build, LOSS, "event", 3, 15, real_window=True),
        "instructions": instructions(build, LOSS, "event", 10, 5, real_window=True)})
    # First use: a fresh process for each run, the reaction measured once.
    for name, real_window in [(n, False) for n in FIRST_USE] + [(LOSS, True)]:
        runs = [median_time(build, name, "event", 0, 1, real_window) for _ in range(7)]
        counts = [instructions(build, name, "event", 0, 1, real_window) for _ in range(3)]
        results["first_use"].append({"name": name, "us": statistics.median(runs),
                                     "instructions": statistics.median(counts),
                                     "real_window": real_window})
    programs = [f"{build}/dravik", f"{build}/bench/floor_window"]
    results["startup"] = last_json(run([f"{build}/bench/startup_bench"] + programs))
    results["startup_instructions"] = last_json(
        run([f"{build}/bench/startup_bench", "--instructions"] + programs))
    results["idle"] = idle(build)
    return results


def idle(build):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "idle_check.sh")
    # Both at once: each is counted on its own, and the span is paid once.
    procs = {name: subprocess.Popen(["bash", script, path, str(IDLE_SECONDS)], text=True,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
             for name, path in [("dravik", f"{build}/dravik"),
                                ("floor_window", f"{build}/bench/floor_window")]}
    counts = {}
    for name, proc in procs.items():
        out, err = proc.communicate()
        m = re.search(r"idle: (\d+) wake-ups, (\d+) system calls", out)
        if proc.returncode != 0 or not m:
            sys.exit(f"idle check of {name} failed: {err.strip()}")
        counts[name] = {"wakeups": int(m.group(1)), "calls": int(m.group(2))}
    return counts


def budget(share):
    return share * FRAME_US * REFERENCE_INSTRUCTIONS_PER_US


def frame_share(count):
    return count / (FRAME_US * REFERENCE_INSTRUCTIONS_PER_US)


def rows(results):
    """Each row: measure, time, instructions, budget, share of the budget's frame, within."""
    out = []
    for key, prefix, share in [("reactions", "", WARM_SHARE),
                               ("first_use", "first use: ", FIRST_USE_SHARE)]:
        limit = budget(share)
        for r in results[key]:
            where = "real window" if r.get("real_window") else r.get("route", "event")
            out.append((f"{prefix}{LABELS[r['name']]} ({where})", f"{r['us']:,.1f} µs",
                        f"{r['instructions']:,.0f}", f"≤ {limit:,.0f} ({share:.0%} of a frame)",
                        f"{frame_share(r['instructions']):.2%}", r["instructions"] <= limit))
    s, si = results["startup"], results["startup_instructions"]
    game, floor = s["programs"]["dravik"], s["programs"]["floor_window"]
    count_game, count_floor = si["instructions"]["dravik"], si["instructions"]["floor_window"]
    out.append(("start-up to the first complete frame, instructions",
                "", f"{count_game:,.0f} (floor {count_floor:,.0f})",
                f"≤ {STARTUP_RATIO:.2f} × floor", f"{si['ratio']:.3f} ×", si["ratio"] <= STARTUP_RATIO))
    fr = s["frame_ratio"]
    out.append((f"start-up to the first complete frame, time ({s['rounds']} interleaved runs)",
                f"{game['frame_ms']:.1f} ms (floor {floor['frame_ms']:.1f} ms)", "",
                f"≤ {STARTUP_RATIO:.2f} × floor, median of per-run ratios",
                f"{fr['median']:.3f} × (quartiles {fr['q1']:.3f}–{fr['q3']:.3f})",
                fr["median"] <= STARTUP_RATIO))
    mr = s["map_ratio"]
    out.append(("start-up until the window is mapped, time", f"{game['map_ms']:.1f} ms "
                f"(floor {floor['map_ms']:.1f} ms)", "", "reported",
                f"{mr['median']:.3f} × (quartiles {mr['q1']:.3f}–{mr['q3']:.3f})", True))
    out.append(("resident memory at the first frame", f"{game['kib']:,.0f} KiB "
                f"(floor {floor['kib']:,.0f} KiB)", "", f"≤ {MEMORY_RATIO:.2f} × floor",
                f"{s['memory_ratio']:.3f} ×", s["memory_ratio"] <= MEMORY_RATIO))
    i = results["idle"]
    out.append((f"idle, {IDLE_SECONDS} s shown", f"{i['dravik']['wakeups']} wake-ups, "
                f"{i['dravik']['calls']} system calls (floor {i['floor_window']['wakeups']} "
                f"wake-ups)", "", "0 wake-ups", f"{i['dravik']['wakeups']}",
                i["dravik"]["wakeups"] == 0))
    return out


def table(results):
    lines = ["| measure | median time | instructions | budget | share or ratio | |",
             "|---|---|---|---|---|---|"]
    for measure_, time, count, limit, share, ok in rows(results):
        lines.append(f"| {measure_} | {time} | {count} | {limit} | {share} | "
                     f"{'ok' if ok else 'OVER'} |")
    return "\n".join(lines) + "\n"


def write_report(report, results):
    with open(os.path.join(os.path.dirname(report), "bench-results.json"), "w") as f:
        json.dump(results, f, indent=1, ensure_ascii=False)
        f.write("\n")
    text = open(report).read()
    start, end = text.index(BEGIN) + len(BEGIN), text.index(END)
    with open(report, "w") as f:
        f.write(text[:start] + "\n" + table(results) + text[end:])


def main(argv):
    if len(argv) == 3 and argv[1] == "--render":
        sys.stdout.write(table(json.load(open(argv[2]))))
        return 0
    build = argv[1]
    results = measure(build)
    sys.stdout.write(table(results))
    if len(argv) == 4 and argv[2] == "--report":
        write_report(argv[3], results)
    missed = [r[0] for r in rows(results) if not r[5]]
    for name in missed:
        print(f"over budget: {name}", file=sys.stderr)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
