"""Runs every benchmark of the game as shipped and checks each figure: the budgets, and side by
side with another build measured in the same run, each count against that build's. With --report
it saves the figures and writes the report's tables from them.

Usage: python3 bench/run_all.py BUILD_DIR [--report FILE] [--against BUILD_DIR REV] [--accept]
                                [--only SCENARIO,...] [--scales PERCENT,...]
                                [--outside-floor PROGRAM]
       python3 bench/run_all.py --render RESULTS_JSON REPORT   (the report as its saved results
                                                           would have it)
       python3 bench/run_all.py --smoke BUILD_DIR            (every reaction once, at 200 %)
       python3 bench/run_all.py --smoke-callgrind BUILD_DIR  (one reaction under callgrind)
Needs Xvfb, xrdb, valgrind, strace and xdotool, and a private session bus; it starts an X server
of its own for each scale. --against takes another build of the benchmarks (scripts/bench makes
one of any revision) and measures its counts beside this build's; a count more than the gate's
ratio above the other's fails unless --accept says the change is meant, and the report must
then say why. --only and --scales measure a part and write no report. --outside-floor names the
outside floor's counting tool (PROGRAM [RUNS], printing "game N, floor N" and "ratio R").
"""
import argparse
import contextlib
import glob
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # nothing of the run lands in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "tests", "support")]
from bench_report import (BITMAP, FIRST_USE, IDLE_SECONDS, ROWS, SCALES,  # noqa: E402
                          SOAK_CHECKPOINTS, checks, render, reactions_table, side_by_side_table)
from x_server import start as x_server_of_our_own, stop as stop_x_server  # noqa: E402

SOURCE = os.path.dirname(HERE)
# What the counts measure; figures measured otherwise are not the same rows.
METHOD = ("the game as shipped, every thread, from the X server's event to its last frame "
          "handed over and until idle, at 100, 125 and 200 %")
LOGICAL_SCREEN = (1280, 1024)  # the same layout at every scale: the screen grows with it

# Every scenario is played WARMUP_ROUNDS times unmeasured in one process, then MEASURED_ROUNDS
# times measured, scenario after scenario; each row's figure is the median of its measured runs.
WARMUP_ROUNDS = 5
MEASURED_ROUNDS = 5
TIMED_ROUNDS = 11
FIRST_USE_TIMES, FIRST_USE_COUNTS = 7, 3
OUTSIDE_FLOOR_RUNS = 3
DEALS_SEARCHED = 20000  # as bench/reactions.cpp looks through them
PIXELS = "~pixels"  # the label's suffix of a dump at a frame handed to the X server
# Parts of a row's count, from callgrind's inclusive figures: the game's handler the event
# reaches, and the board image's repaint.
HANDLERS = {
    "new_game_fresh": "app/Unit1.cpp:TForm1::btnStartClick(",
    "new_game_played": "app/Unit1.cpp:TForm1::btnStartClick(",
    "pointer_within_cell": "view/pointer_input.cpp:TForm1::img1MouseMove(",
    "pointer_to_next_cell": "view/pointer_input.cpp:TForm1::img1MouseMove(",
    "pointer_between_distant_cells": "view/pointer_input.cpp:TForm1::img1MouseMove(",
}
DEFAULT_HANDLER = "view/pointer_input.cpp:TForm1::img1MouseUp("
REPAINT = "platform/controls/image.cpp:TImage::paintEvent("
# Settings of the caller's that would change the scale or the platform under the benchmarks.
CLEARED = ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
           "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_QPA_PLATFORM", "QT_FONT_DPI", "WAYLAND_DISPLAY")


def run(command, env=None):
    return subprocess.run(command, check=True, capture_output=True, text=True, env=env).stdout


def last_json(out):
    return json.loads(out.strip().splitlines()[-1])


def environment(display):
    env = {k: v for k, v in os.environ.items() if k not in CLEARED}
    env["DISPLAY"] = display
    return env


@contextlib.contextmanager
def x_server(percent):
    """An Xvfb of the benchmark's own, its screen the logical screen at the scale, its desktop
    font resolution set as a desktop's settings set it. It takes a display number no other
    server holds, and ends with the run."""
    dpi = SCALES[percent]
    size = f"{LOGICAL_SCREEN[0] * percent // 100}x{LOGICAL_SCREEN[1] * percent // 100}x24"
    try:
        server, display = x_server_of_our_own(size)
    except RuntimeError as error:
        sys.exit(f"no X server could be started for the benchmarks: {error}")
    try:
        env = environment(display)
        if dpi != 96:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, env=env,
                           check=True)
        yield env
    finally:
        stop_x_server(server)


def game(build):
    """The game as shipped with the benchmarks' player beside it."""
    return f"{build}/bench/as-shipped/dravik"


def timed(build, env, args):
    """Each measured span's time, by row, and what else the runs printed."""
    times, said = {}, []
    for line in run([game(build)] + args, env).splitlines():
        m = re.match(r"(\w+) ([\d.]+) us (pixels|settled)$", line)
        if m:
            times.setdefault(m.group(1), []).append(float(m.group(2)))
        else:
            said.append(line)
    return times, said


def dumps_in_order(out):
    """Each dump of a run: its label, its instructions, its file; in the order dumped."""
    dumps = []
    for path in glob.glob(out + ".*"):
        number = re.search(r"\.(\d+)$", path)
        text = open(path).read()
        label = re.search(r"^desc: Trigger: Client Request: (\S+)", text, re.M)
        if not number or not label:
            continue
        total = int(re.search(r"^(?:totals|summary): (\d+)", text, re.M).group(1))
        dumps.append((int(number.group(1)), label.group(1), total, path))
    return [d[1:] for d in sorted(dumps)]


def spans(dumps):
    """Each measured span, by row: its instructions to the last frame handed to the X server
    (None where it handed none), until idle, and its dumps."""
    out, current = {}, []
    for label, total, path in dumps:
        if label == "-":
            current = []
            continue
        current.append((label, total, path))
        if label.endswith(PIXELS):
            continue
        handed = [i for i, (l, _, _) in enumerate(current) if l.endswith(PIXELS)]
        out.setdefault(label, []).append({
            "pixels": sum(t for _, t, _ in current[:handed[-1] + 1]) if handed else None,
            "idle": sum(t for _, t, _ in current), "dumps": [p for _, _, p in current]})
        current = []
    return out


def counted(build, env, args, folder):
    """Each measured span's instructions under callgrind, every thread, by row."""
    out = os.path.join(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-line=no",
                    f"--callgrind-out-file={out}", game(build)] + args,
                   check=True, capture_output=True, env=env)
    return spans(dumps_in_order(out))


def inclusive(dumps, function):
    """A function's inclusive instructions over a span's dumps (0 if it did not run)."""
    total = 0
    for dump in dumps:
        out = run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", dump])
        for line in out.splitlines():
            if function in line:
                total += int(line.split()[0].replace(",", ""))
                break
    return total


def median_of(runs, key):
    """The median of the runs' figures, or None where no run has one."""
    values = [r[key] for r in runs if r[key] is not None]
    return statistics.median(values) if len(values) == len(runs) else None


def summary(name, percent, runs, parts):
    """A row's figures from its runs; with parts, the handler's and the repaint's share of the
    run whose count until idle is the median."""
    row = {"name": name, "scale": percent, "pixels": median_of(runs, "pixels"),
           "idle": median_of(runs, "idle"), "runs_pixels": [r["pixels"] for r in runs],
           "runs_idle": [r["idle"] for r in runs]}
    if parts:
        middle = sorted(runs, key=lambda r: r["idle"])[(len(runs) - 1) // 2]
        row["handler"] = (inclusive(middle["dumps"], HANDLERS.get(name, DEFAULT_HANDLER))
                          if name != "box_ok" else None)
        row["repaint"] = inclusive(middle["dumps"], REPAINT)
    return row


def count_scale(build, percent, scenarios, folder, parts):
    """Every row's counts at one scale, on a server of its own, and the first uses'."""
    rounds = ["--warmups", str(WARMUP_ROUNDS), "--runs", str(MEASURED_ROUNDS)] + scenarios
    with x_server(percent) as env:
        counts = counted(build, env, rounds, folder)
        first = {s: [counted(build, env, ["--warmups", "0", "--runs", "1", s],
                             tempfile.mkdtemp(dir=folder)) for _ in range(FIRST_USE_COUNTS)]
                 for s in FIRST_USE if not scenarios or s in scenarios}
    reactions = [summary(row, percent, runs, parts) for row, runs in counts.items()]
    first_use = [summary(row, percent, [r[row][0] for r in first[scenario]], False)
                 for scenario, rows in FIRST_USE.items() if scenario in first for row in rows]
    return reactions, first_use


def time_scale(build, percent, scenarios):
    with x_server(percent) as env:
        times, said = timed(build, env, ["--warmups", str(WARMUP_ROUNDS), "--runs",
                                         str(TIMED_ROUNDS)] + scenarios)
        first = {s: [timed(build, env, ["--warmups", "0", "--runs", "1", s])[0]
                     for _ in range(FIRST_USE_TIMES)]
                 for s in FIRST_USE if not scenarios or s in scenarios}
    return times, first, said


def ordered(rows):
    order = list(ROWS)
    return sorted(rows, key=lambda r: (order.index(r["name"]), r["scale"]))


def measure_reactions(builds, percents, scenarios):
    """Instructions of every build at every scale at once (each on a server of its own; counts
    do not mind the load), then the first build's times, one scale after another."""
    folder = tempfile.mkdtemp(prefix="dravik-bench-")
    try:
        with ThreadPoolExecutor(len(builds) * len(percents)) as pool:
            jobs = {(b, p): pool.submit(count_scale, build, p, scenarios,
                                        tempfile.mkdtemp(dir=folder), b == 0)
                    for b, build in enumerate(builds) for p in percents}
            counts = {key: job.result() for key, job in jobs.items()}
    finally:
        subprocess.run(["rm", "-rf", folder], check=True)
    measured = []
    for b in range(len(builds)):
        reactions = ordered([r for p in percents for r in counts[(b, p)][0]])
        first_use = ordered([r for p in percents for r in counts[(b, p)][1]])
        measured.append({"reactions": reactions, "first_use": first_use})
    cells = None
    for percent in percents:
        times, first_times, said = time_scale(builds[0], percent, scenarios)
        for r in measured[0]["reactions"]:
            if r["scale"] == percent:
                r["us"] = statistics.median(times[r["name"]])
        for r in measured[0]["first_use"]:
            if r["scale"] == percent:
                scenario = next(s for s, rows in FIRST_USE.items() if r["name"] in rows)
                r["us"] = statistics.median(t[r["name"]][0] for t in first_times[scenario])
        for line in said:
            m = re.match(r"deepest_opening uncovers (\d+) cells$", line)
            if m:
                cells = int(m.group(1))
    return measured, cells


def repaint_per_pixel(reactions):
    """The board image's repaint of the whole board (the new game after a played game) per device
    pixel, at every scale."""
    out = []
    for r in reactions:
        if r["name"] == "new_game_played":
            pixels = BITMAP[0] * BITMAP[1] * (r["scale"] / 100) ** 2
            out.append({"scale": r["scale"], "instructions": r["repaint"], "pixels": round(pixels),
                        "per_pixel": r["repaint"] / pixels})
    return out


def idle(build, percent):
    """The game's and the floor's idling at a scale, on a server of its own."""
    script = os.path.join(SOURCE, "bench", "idle_check.sh")
    counts = {}
    with x_server(percent) as env:
        # One after the other: each focuses its window, and a window that loses the focus to the
        # other's within its span wakes up for it.
        for name, path in [("dravik", f"{build}/dravik"),
                           ("floor_window", f"{build}/bench/floor_window")]:
            proc = subprocess.run(["bash", script, path, str(IDLE_SECONDS)], text=True, env=env,
                                  capture_output=True)
            m = re.search(r"idle: (\d+) wake-ups, (\d+) system calls", proc.stdout)
            if proc.returncode != 0 or not m:
                sys.exit(f"idle check of {name} at {percent} % failed: {proc.stderr.strip()}")
            counts[name] = {"wakeups": int(m.group(1)), "calls": int(m.group(2))}
    return counts


def resident_by_mapping(build, env, command):
    """A program's resident memory once its window shows, in KiB, by what it maps: its own
    program file, the toolkit's libraries, the other libraries, and the memory it allocated."""
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid),
                        "--name", "^Dravik$"], env=env, check=True, capture_output=True,
                       timeout=30)
        time.sleep(0.5)  # the first frame drawn and what it set off settled
        parts = {"program": 0, "toolkit": 0, "libraries": 0, "allocated": 0}
        mapping = ""
        for line in open(f"/proc/{proc.pid}/smaps"):
            fields = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                mapping = fields[5] if len(fields) > 5 else ""
            elif fields[0] == "Rss:":
                kib = int(fields[1])
                if mapping == os.path.realpath(command[0]):
                    parts["program"] += kib
                elif "/libQt6" in mapping:
                    parts["toolkit"] += kib
                elif mapping.startswith("/"):
                    parts["libraries"] += kib
                else:
                    parts["allocated"] += kib
        parts["total"] = sum(parts.values())
        return parts
    finally:
        proc.terminate()
        proc.wait()


def memory(build, env):
    return {"dravik": resident_by_mapping(build, env, [f"{build}/dravik"]),
            "floor_window": resident_by_mapping(build, env, [f"{build}/bench/floor_window"]),
            "bare_floor": resident_by_mapping(build, env, [f"{build}/bench/floor_window",
                                                            "--without-image"]),
            "bitmap_kib": BITMAP[0] * BITMAP[1] * 4 / 1024}


def soak(build):
    """The memory of games played one after the other, at each checkpoint."""
    with x_server(100) as env:
        out = run([game(build), "--soak", ",".join(map(str, SOAK_CHECKPOINTS))], env)
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def outside_floor(tool, build):
    """Start-up beside the outside floor, counted by its own tool; or why it was not."""
    if not tool or not os.access(tool, os.X_OK):
        return {"missing": f"no outside floor's tool at {tool}"}
    out = run([tool, f"{build}/dravik", str(OUTSIDE_FLOOR_RUNS)])
    counts = re.search(r"game ([\d,]+), floor ([\d,]+)", out)
    ratio = re.search(r"^ratio ([\d.]+)$", out, re.M)
    return {"game": int(counts.group(1).replace(",", "")),
            "floor": int(counts.group(2).replace(",", "")),
            "ratio": float(ratio.group(1)), "runs": OUTSIDE_FLOOR_RUNS}


def canvas_baseline(build):
    """The baseline's figures drawn by the canvas and, as the baseline it replaced, with the
    toolkit's painter: instructions under callgrind, times from Google Benchmark."""
    bench = f"{build}/bench/canvas_baseline_bench"
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    times = {}
    out = json.loads(run([bench, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"], env))
    for entry in out["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            times[entry["run_name"]] = entry["real_time"]  # microseconds
    figures = last_json(run([bench, "--figures"], env))
    counts = {}
    for way in times:
        with tempfile.NamedTemporaryFile(suffix=".callgrind") as out_file:
            subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no",
                            f"--callgrind-out-file={out_file.name}", bench, "--count", way],
                           check=True, capture_output=True, env=env)
            counts[way] = int(re.search(r"^(?:totals|summary): (\d+)", open(out_file.name).read(),
                                        re.M).group(1))
    return {"figures": figures, "ways": [{"name": w, "us": times[w], "instructions": counts[w]}
                                         for w in times]}


def measure(build, against, percents, scenarios, tool):
    builds = [build] + ([against] if against else [])
    measured, cells = measure_reactions(builds, percents, scenarios)
    results = dict(measured[0])
    results["method"] = METHOD
    if cells is not None:
        results["deepest_opening_cells"], results["deals_searched"] = cells, DEALS_SEARCHED
    if against:
        results["against"] = dict(measured[1])
    if scenarios or percents != list(SCALES):
        return results
    results["repaint_per_pixel"] = repaint_per_pixel(results["reactions"])
    startup_bench = f"{build}/bench/startup_bench"
    programs = [f"{build}/dravik", f"{build}/bench/floor_window"]
    with x_server(100) as env:  # the times alone
        results["startup"] = last_json(run([startup_bench] + programs, env))
    with ThreadPoolExecutor(len(SCALES) + 1) as pool:
        idling = {p: pool.submit(idle, build, p) for p in SCALES}
        soaking = pool.submit(soak, build)
        with x_server(100) as env:
            results["startup_instructions"] = last_json(
                run([startup_bench, "--instructions"] + programs, env))
            if against:
                theirs = last_json(run([startup_bench, "--instructions", f"{against}/dravik"],
                                       env))
                results["against"]["startup"] = theirs["instructions"]["dravik"]
            results["memory"] = memory(build, env)
        results["outside_floor"] = outside_floor(tool, build)
        results["idle"] = {str(p): job.result() for p, job in idling.items()}
        results["soak"] = soaking.result()
    results["canvas_baseline"] = canvas_baseline(build)
    return results


def write_report(report, results):
    with open(os.path.join(os.path.dirname(report), "bench-results.json"), "w") as f:
        json.dump(results, f, indent=1, ensure_ascii=False)
        f.write("\n")
    text = render(results, open(report).read())
    with open(report, "w") as f:
        f.write(text)


def smoke(build):
    """Every reaction once at 200 %, on a server of its own, each row printed."""
    with x_server(200) as env:
        times, _ = timed(build, env, ["--warmups", "0", "--runs", "1"])
    missing = [row for row in ROWS if row not in times]
    for row, spans_ in times.items():
        print(f"{row} {spans_[0]:.1f} us")
    if missing:
        sys.exit(f"no figure for {', '.join(missing)}")
    return 0


def smoke_callgrind(build):
    """One reaction under callgrind: its span dumped under its row at each frame handed over and
    once idle, every thread counted."""
    folder = tempfile.mkdtemp(prefix="dravik-bench-")
    try:
        with x_server(100) as env:
            counts = counted(build, env, ["--warmups", "1", "--runs", "1", "typical_opening"],
                             folder)
    finally:
        subprocess.run(["rm", "-rf", folder], check=True)
    runs = counts.get("typical_opening", [])
    print(f"typical_opening: {[(r['pixels'], r['idle']) for r in runs]} instructions to the last "
          "pixel change and until idle")
    if len(runs) != 1 or not runs[0]["pixels"] or runs[0]["pixels"] < 10_000:
        sys.exit("the measured span was not dumped at its frame with its instructions")
    if runs[0]["idle"] < runs[0]["pixels"]:
        sys.exit("the span until idle counts less than until its frame")
    return 0


def main(argv):
    # Ended from outside, it still ends the X servers it started, on its way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended"))
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?")
    parser.add_argument("--render", nargs=2, metavar=("RESULTS_JSON", "REPORT"))
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--smoke-callgrind", action="store_true")
    parser.add_argument("--report")
    parser.add_argument("--against", nargs=2, metavar=("BUILD_DIR", "REV"))
    parser.add_argument("--accept", action="store_true")
    parser.add_argument("--only", default="")
    parser.add_argument("--scales", default="")
    parser.add_argument("--outside-floor",
                        default=os.path.join(SOURCE, "..", "shared", "perf", "startup-count"))
    args = parser.parse_args(argv[1:])
    if args.render:
        sys.stdout.write(render(json.load(open(args.render[0])), open(args.render[1]).read()))
        return 0
    if args.smoke:
        return smoke(args.build)
    if args.smoke_callgrind:
        return smoke_callgrind(args.build)
    scenarios = [s for s in args.only.split(",") if s]
    percents = [int(p) for p in args.scales.split(",") if p] or list(SCALES)
    against_build, rev = args.against or (None, None)
    results = measure(args.build, against_build, percents, scenarios,
                      os.path.abspath(args.outside_floor))
    if against_build:
        results["against"].update(rev=rev, accepted=args.accept)
    sys.stdout.write(reactions_table(results))
    if against_build:
        sys.stdout.write("\n" + side_by_side_table(results))
    if args.report and not scenarios and percents == list(SCALES):
        write_report(args.report, results)
        print(f"the tables in {args.report} and their figures are rewritten")
    missed = [name for name, ok in checks(results) if not ok]
    for name in missed:
        print(f"over its budget or beside the other build: {name}", file=sys.stderr)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
