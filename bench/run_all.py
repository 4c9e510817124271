"""Runs every benchmark of the game, checks each budget on its instruction count and each count
against the one committed before, and writes the report's table from what it measured.

Usage: python3 bench/run_all.py BUILD_DIR [--report FILE] [--accept] [--only SCENARIO,...]
                                [--scales PERCENT,...]
       python3 bench/run_all.py --render RESULTS_JSON REPORT   (the report as its saved results
                                                           would have it)
       python3 bench/run_all.py --smoke BUILD_DIR       (every reaction once, at 200 %)
Needs Xvfb, xrdb, valgrind, strace and xdotool, and a private session bus; it starts an X server
of its own for each scale. With --report the results go to FILE's neighbour bench-results.json and
the table between the report's markers is rewritten from them. A count more than 10 % above the
committed one (git's HEAD of bench-results.json) fails unless --accept says the change is meant;
the report must then say why. --only and --scales measure a part, and write no report.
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
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "support"))
from board_geometry import IMG1  # noqa: E402
from x_server import start as x_server_of_our_own, stop as stop_x_server  # noqa: E402

FRAME_US = 1e6 / 60
# Instructions the reference machine retires per microsecond on the game's reactions: the median
# of the per-reaction rates (instructions over median time) measured there once, rounded down.
# A budget in instructions is its share of a 60 Hz frame at this rate; see docs/performance.md.
REFERENCE_INSTRUCTIONS_PER_US = 4000
WARM_SHARE = 0.05        # of a frame, for every warm reaction
FIRST_USE_SHARE = 0.25   # of a frame, for the first use of a reaction in a session
REGRESSION = 0.10        # above the committed count
STARTUP_RATIO = 1.05     # of the floor program, instructions and time to the first frame
MEMORY_RATIO = 1.02
SCALED_REPAINT_RATIO = 2  # per device pixel, of the repaint at 100 %, at a whole scale
IDLE_SECONDS = 60
# What the counts measure; committed figures measured otherwise are not compared with.
METHOD = "every thread, from the X server's event until idle, at 100, 125 and 200 %"

# A player's scale is the desktop's font resolution on the X server (Xft.dpi), which the toolkit
# turns into the window's scale; Xvfb's own -dpi alone leaves it at 100 %. 125 % takes the
# fractional path, 200 % the whole-number one.
SCALES = {100: 96, 125: 120, 200: 192}
WHOLE_SCALES = [200]
LOGICAL_SCREEN = (1280, 1024)  # the same layout at every scale: the screen grows with it

# Every scenario is played WARMUP_ROUNDS times unmeasured in one process, then MEASURED_ROUNDS
# times measured, scenario after scenario; each row's figure is the median of its measured runs.
WARMUP_ROUNDS = 5
MEASURED_ROUNDS = 5
TIMED_ROUNDS = 11
FIRST_USE_TIMES, FIRST_USE_COUNTS = 7, 3

ROWS = {
    "new_game_fresh": "new game (開始) on a fresh board",
    "new_game_played": "new game (開始) after a played game",
    "deepest_opening": "deepest opening",
    "typical_opening": "typical opening",
    "number": "one number drawn",
    "pointer_within_cell": "pointer move within a cell",
    "pointer_to_next_cell": "pointer move into the next cell",
    "pointer_between_distant_cells": "pointer move between two distant cells",
    "flag_with_verdict": "flag that brings the verdict, with its box shown",
    "loss": "loss, with its box shown",
    "box_ok": "the box's OK",
}
# The first use of a reaction in a session: a fresh process per run, the scenario played once.
FIRST_USE = {"number": ["number"], "loss": ["loss", "box_ok"]}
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
BITMAP = IMG1[2:]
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


def reactions_bench(build):
    return f"{build}/bench/reactions_bench"


def timed(build, env, args):
    """Each measured span's time, by row."""
    times = {}
    for line in run([reactions_bench(build)] + args, env).splitlines():
        m = re.match(r"(\w+) ([\d.]+) us$", line)
        if m:
            times.setdefault(m.group(1), []).append(float(m.group(2)))
    return times


def counted(build, env, args, folder):
    """Each measured span's instructions under callgrind, by row, with the dump it came from."""
    out = os.path.join(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--dump-line=no",
                    f"--callgrind-out-file={out}", reactions_bench(build)] + args,
                   check=True, capture_output=True, env=env)
    counts = {}
    for dump in glob.glob(out + ".*"):
        text = open(dump).read()
        label = re.search(r"^desc: Trigger: Client Request: (\S+)", text, re.M)
        if not label or label.group(1) == "-":
            continue
        total = int(re.search(r"^(?:totals|summary): (\d+)", text, re.M).group(1))
        counts.setdefault(label.group(1), []).append((total, dump))
    return counts


def inclusive(dump, function):
    """A function's inclusive instructions in a callgrind dump (0 if it did not run)."""
    out = run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", dump])
    for line in out.splitlines():
        if function in line:
            return int(line.split()[0].replace(",", ""))
    return 0


def median_run(runs):
    """The figure of a row's runs, and the dump of the run it came from."""
    ordered = sorted(runs)
    return ordered[(len(ordered) - 1) // 2]


def measure_scale(build, percent, scenarios, folder, results):
    rounds = ["--warmups", str(WARMUP_ROUNDS), "--runs", str(MEASURED_ROUNDS)] + scenarios
    with x_server(percent) as env:
        counts = counted(build, env, rounds, folder)
        first_counts = {s: [counted(build, env, ["--warmups", "0", "--runs", "1", s],
                                    tempfile.mkdtemp(dir=folder))
                            for _ in range(FIRST_USE_COUNTS)]
                        for s in FIRST_USE if not scenarios or s in scenarios}
    for row, runs in counts.items():
        total, dump = median_run(runs)
        results.append({
            "name": row, "scale": percent, "instructions": total,
            "runs": sorted(r[0] for r in runs),
            "handler": inclusive(dump, HANDLERS.get(row, DEFAULT_HANDLER)) if row != "box_ok" else None,
            "repaint": inclusive(dump, REPAINT)})
    return first_counts


def measure_times(build, percent, scenarios):
    with x_server(percent) as env:
        times = timed(build, env, ["--warmups", str(WARMUP_ROUNDS), "--runs",
                                   str(TIMED_ROUNDS)] + scenarios)
        first = {s: [timed(build, env, ["--warmups", "0", "--runs", "1", s])
                     for _ in range(FIRST_USE_TIMES)]
                 for s in FIRST_USE if not scenarios or s in scenarios}
    return times, first


def measure_reactions(build, percents, scenarios):
    """Instructions at every scale at once (each on its own server; counts do not mind the load),
    then the times, one scale after another."""
    results, first_use = [], []
    folder = tempfile.mkdtemp(prefix="dravik-bench-")
    with ThreadPoolExecutor(len(percents)) as pool:
        jobs = {p: pool.submit(measure_scale, build, p, scenarios,
                               tempfile.mkdtemp(dir=folder), results) for p in percents}
        first_counts = {p: job.result() for p, job in jobs.items()}
    for percent in percents:
        times, first_times = measure_times(build, percent, scenarios)
        for r in results:
            if r["scale"] == percent:
                r["us"] = statistics.median(times[r["name"]])
        for scenario, rows in FIRST_USE.items():
            if scenario not in first_counts[percent]:
                continue
            for row in rows:
                runs = [run_[row][0][0] for run_ in first_counts[percent][scenario]]
                spans = [t[row][0] for t in first_times[scenario]]
                first_use.append({"name": row, "scale": percent,
                                  "instructions": statistics.median(runs),
                                  "us": statistics.median(spans)})
    order = list(ROWS)
    results.sort(key=lambda r: (order.index(r["name"]), r["scale"]))
    first_use.sort(key=lambda r: (order.index(r["name"]), r["scale"]))
    subprocess.run(["rm", "-rf", folder], check=True)
    return results, first_use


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


def idle(build, env):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "idle_check.sh")
    # One after the other: each focuses its window, and a window that loses the focus to the
    # other's within its span wakes up for it.
    counts = {}
    for name, path in [("dravik", f"{build}/dravik"),
                       ("floor_window", f"{build}/bench/floor_window")]:
        proc = subprocess.run(["bash", script, path, str(IDLE_SECONDS)], text=True, env=env,
                              capture_output=True)
        m = re.search(r"idle: (\d+) wake-ups, (\d+) system calls", proc.stdout)
        if proc.returncode != 0 or not m:
            sys.exit(f"idle check of {name} failed: {proc.stderr.strip()}")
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


def canvas_baseline(build):
    """The deepest opening's figures drawn by the canvas and, as the baseline it replaced, with
    the toolkit's painter: instructions under callgrind, times from Google Benchmark."""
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


def measure(build, percents, scenarios):
    results = {}
    results["reactions"], results["first_use"] = measure_reactions(build, percents, scenarios)
    if scenarios or percents != list(SCALES):
        return results
    results["repaint_per_pixel"] = repaint_per_pixel(results["reactions"])
    with x_server(100) as env:
        programs = [f"{build}/dravik", f"{build}/bench/floor_window"]
        results["startup"] = last_json(run([f"{build}/bench/startup_bench"] + programs, env))
        results["startup_instructions"] = last_json(
            run([f"{build}/bench/startup_bench", "--instructions"] + programs, env))
        results["memory"] = memory(build, env)
        results["idle"] = idle(build, env)
    results["canvas_baseline"] = canvas_baseline(build)
    return results


def committed(report):
    """The figures in git's HEAD, or none outside a clone or before the first."""
    source = os.path.dirname(os.path.dirname(os.path.abspath(report)))
    path = os.path.relpath(os.path.join(os.path.dirname(os.path.abspath(report)),
                                        "bench-results.json"), source)
    got = subprocess.run(["git", "-C", source, "show", f"HEAD:{path}"], capture_output=True,
                         text=True)
    return json.loads(got.stdout) if got.returncode == 0 else {}


def compare(results, before, accept):
    """Notes on each count the committed one it is gated against."""
    results["method"] = METHOD
    if before.get("method") != METHOD:
        before = {}
    def key(r):
        return (r["name"], r.get("scale", 100))
    for group in ("reactions", "first_use"):
        old = {key(r): r["instructions"] for r in before.get(group, [])}
        for r in results[group]:
            r["committed"] = old.get(key(r))
            r["accepted"] = accept
    if "startup_instructions" in results:
        old = before.get("startup_instructions", {}).get("instructions", {}).get("dravik")
        results["startup_instructions"]["committed"] = old
        results["startup_instructions"]["accepted"] = accept


def budget(share):
    return share * FRAME_US * REFERENCE_INSTRUCTIONS_PER_US


def frame_share(count):
    return count / (FRAME_US * REFERENCE_INSTRUCTIONS_PER_US)


def change(count, before, accepted):
    """The change from the committed count, and whether it passes the gate."""
    if not before:
        return "new", True
    ratio = count / before - 1
    within = ratio <= REGRESSION
    text = f"{ratio:+.1%}"
    if not within and accepted:
        return text + " (accepted)", True
    return text, within


def million(count):
    if count >= 1e6:
        return f"{count / 1e6:.2f} M"
    return f"{count / 1e3:.1f} k" if count < 1e4 else f"{count / 1e3:.0f} k"


def rows(results):
    """Each row: measure, scale, time, instructions, change, budget, share, within."""
    out = []
    for key, prefix, share in [("reactions", "", WARM_SHARE),
                               ("first_use", "first use: ", FIRST_USE_SHARE)]:
        limit = budget(share)
        for r in results[key]:
            moved, steady = change(r["instructions"], r.get("committed"), r.get("accepted"))
            parts = []
            if r.get("handler"):
                parts.append(f"handler {million(r['handler'])}")
            if r.get("repaint"):
                parts.append(f"board repaint {million(r['repaint'])}")
            count = f"{r['instructions']:,.0f}" + (f" ({', '.join(parts)})" if parts else "")
            out.append((f"{prefix}{ROWS[r['name']]}", f"{r['scale']} %", f"{r['us']:,.1f} µs",
                        count, moved, f"≤ {limit:,.0f} ({share:.0%} of a frame)",
                        f"{frame_share(r['instructions']):.2%}",
                        r["instructions"] <= limit and steady))
    base = {p["scale"]: p["per_pixel"] for p in results.get("repaint_per_pixel", [])}
    for p in results.get("repaint_per_pixel", []):
        ratio = p["per_pixel"] / base[100]
        whole = p["scale"] in WHOLE_SCALES
        out.append(("board repaint of the whole board, per device pixel", f"{p['scale']} %", "",
                    f"{p['instructions']:,.0f} / {p['pixels']:,} = {p['per_pixel']:.3f}", "",
                    f"≤ {SCALED_REPAINT_RATIO} × 100 %" if whole else "reported",
                    f"{ratio:.2f} ×", ratio <= SCALED_REPAINT_RATIO or not whole))
    if "startup" not in results:
        return out
    s, si = results["startup"], results["startup_instructions"]
    game, floor = s["programs"]["dravik"], s["programs"]["floor_window"]
    count_game, count_floor = si["instructions"]["dravik"], si["instructions"]["floor_window"]
    moved, steady = change(count_game, si.get("committed"), si.get("accepted"))
    out.append(("start-up to the first complete frame, instructions", "100 %", "",
                f"{count_game:,.0f} (floor {count_floor:,.0f})", moved,
                f"≤ {STARTUP_RATIO:.2f} × floor", f"{si['ratio']:.3f} ×",
                si["ratio"] <= STARTUP_RATIO and steady))
    fr = s["frame_ratio"]
    out.append((f"start-up to the first complete frame, time ({s['rounds']} interleaved runs)",
                "100 %", f"{game['frame_ms']:.1f} ms (floor {floor['frame_ms']:.1f} ms)", "", "",
                f"≤ {STARTUP_RATIO:.2f} × floor, median of per-run ratios",
                f"{fr['median']:.3f} × (quartiles {fr['q1']:.3f}–{fr['q3']:.3f})",
                fr["median"] <= STARTUP_RATIO))
    mr = s["map_ratio"]
    out.append(("start-up until the window is mapped, time", "100 %", f"{game['map_ms']:.1f} ms "
                f"(floor {floor['map_ms']:.1f} ms)", "", "", "reported",
                f"{mr['median']:.3f} × (quartiles {mr['q1']:.3f}–{mr['q3']:.3f})", True))
    out.append(("resident memory at the first frame", "100 %", f"{game['kib']:,.0f} KiB "
                f"(floor {floor['kib']:,.0f} KiB)", "", "", f"≤ {MEMORY_RATIO:.2f} × floor",
                f"{s['memory_ratio']:.3f} ×", s["memory_ratio"] <= MEMORY_RATIO))
    i = results["idle"]
    out.append((f"idle, {IDLE_SECONDS} s shown", "100 %", f"{i['dravik']['wakeups']} wake-ups, "
                f"{i['dravik']['calls']} system calls (floor {i['floor_window']['wakeups']} "
                f"wake-ups)", "", "", "0 wake-ups", f"{i['dravik']['wakeups']}",
                i["dravik"]["wakeups"] == 0))
    return out


def table(results):
    lines = ["| measure | scale | median time | instructions | vs committed | budget "
             "| share or ratio | |",
             "|---|---|---|---|---|---|---|---|"]
    for measure_, scale, time_, count, moved, limit, share, ok in rows(results):
        lines.append(f"| {measure_} | {scale} | {time_} | {count} | {moved} | {limit} | {share} "
                     f"| {'ok' if ok else 'OVER'} |")
    return "\n".join(lines) + "\n"


def baseline_table(results):
    """The canvas beside the toolkit's painter, on the deepest opening's figures."""
    b = results.get("canvas_baseline")
    if not b:
        return ""
    f = b["figures"]
    lines = [f"The deepest opening's {f['figures']:,} figures ({f['changing']:,} of them "
             f"changing pixels), drawn on a {BITMAP[0]} × {BITMAP[1]} bitmap:", "",
             "| drawn by | median time | instructions | share of a frame | × the canvas |",
             "|---|---|---|---|---|"]
    canvas = next(w for w in b["ways"] if w["name"] == "canvas")
    for w in b["ways"]:
        lines.append(f"| {BASELINE_LABELS[w['name']]} | {w['us']:,.1f} µs | "
                     f"{w['instructions']:,} | {frame_share(w['instructions']):.2%} | "
                     f"{w['instructions'] / canvas['instructions']:.1f} × |")
    return "\n".join(lines) + "\n"


BASELINE_LABELS = {
    "canvas": "the canvas (`TCanvas::Rectangle`)",
    "painter_per_figure": "`QPainter`, begun and ended for each figure, `drawRect` with pen and brush",
    "painter": "`QPainter`, one for all, `drawRect` with pen and brush",
    "painter_fill_rect": "`QPainter`, one for all, `fillRect` for the inside and each side",
}


MEMORY_PARTS = [("program", "its own program file"), ("toolkit", "the toolkit's libraries"),
                ("libraries", "other libraries"), ("allocated", "memory it allocated"),
                ("total", "resident in all")]


def memory_table(results):
    """Each program's resident memory by what it maps, and the game's beyond each floor."""
    m = results.get("memory")
    if not m:
        return ""
    programs = [("the game", m["dravik"]), ("the floor", m["floor_window"]),
                ("the floor without its image", m["bare_floor"])]
    lines = ["| KiB | " + " | ".join(label for _, label in MEMORY_PARTS) + " |",
             "|---" * (len(MEMORY_PARTS) + 1) + "|"]
    for name, parts in programs:
        lines.append(f"| {name} | " + " | ".join(f"{parts[k]:,}" for k, _ in MEMORY_PARTS) + " |")
    for name, parts in programs[1:]:
        lines.append(f"| the game beyond {name} | " + " | ".join(
            f"{m['dravik'][k] - parts[k]:+,}" for k, _ in MEMORY_PARTS) + " |")
    beyond = m["dravik"]["total"] - m["bare_floor"]["total"]
    lines.append("")
    lines.append(f"The board's bitmap, {BITMAP[0]} × {BITMAP[1]} pixels of 4 bytes, is "
                 f"{m['bitmap_kib']:,.0f} KiB of the {beyond:,} KiB the game holds beyond the "
                 f"bare layout; beyond the floor with its image, the bitmap is on both sides.")
    return "\n".join(lines) + "\n"


# The report's generated parts, each between its markers.
BLOCKS = {"bench table": table, "canvas baseline": baseline_table, "memory": memory_table}


def render(results, text):
    """The report with every generated part made afresh from the results."""
    for name, make in BLOCKS.items():
        begin, end = f"<!-- {name}: begin -->", f"<!-- {name}: end -->"
        start, stop = text.index(begin) + len(begin), text.index(end)
        text = text[:start] + "\n" + make(results) + text[stop:]
    return text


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
        times = timed(build, env, ["--warmups", "0", "--runs", "1"])
    missing = [row for row in ROWS if row not in times]
    for row, spans in times.items():
        print(f"{row} {spans[0]:.1f} us")
    if missing:
        sys.exit(f"no figure for {', '.join(missing)}")
    return 0


def smoke_callgrind(build):
    """One reaction under callgrind: its span dumped under its row, every thread counted."""
    folder = tempfile.mkdtemp(prefix="dravik-bench-")
    try:
        with x_server(100) as env:
            counts = counted(build, env, ["--warmups", "1", "--runs", "1", "typical_opening"],
                             folder)
    finally:
        subprocess.run(["rm", "-rf", folder], check=True)
    runs = counts.get("typical_opening", [])
    print(f"typical_opening: {[count for count, _ in runs]} instructions")
    if len(runs) != 1 or runs[0][0] < 10_000:
        sys.exit("the measured span was not dumped with its instructions")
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
    parser.add_argument("--accept", action="store_true")
    parser.add_argument("--only", default="")
    parser.add_argument("--scales", default="")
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
    results = measure(args.build, percents, scenarios)
    report = args.report or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                         "docs", "performance.md")
    compare(results, committed(report), args.accept)
    sys.stdout.write(table(results))
    if args.report and not scenarios and percents == list(SCALES):
        write_report(args.report, results)
        print(f"the table in {args.report} and its figures are rewritten")
    missed = [f"{r[0]} at {r[1]}" for r in rows(results) if not r[7]]
    for name in missed:
        print(f"over its budget or the committed figure: {name}", file=sys.stderr)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
