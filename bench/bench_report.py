"""What the benchmarks' figures must meet, and the report's tables made from them.

bench/run_all.py measures and saves the figures (docs/bench-results.json); this module turns
them into the tables between the markers of docs/performance.md and says which check each figure
passes or fails. tests/lint/bench_report_test.py renders the report again from the saved figures
with it.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "support"))
from board_geometry import IMG1  # noqa: E402

FRAME_US = 1e6 / 60
# Instructions the reference machine retires per microsecond on the game's reactions: the median
# of the per-reaction rates (instructions over median time) measured there once, rounded down.
# A budget in instructions is its share of a 60 Hz frame at this rate; see docs/performance.md.
REFERENCE_INSTRUCTIONS_PER_US = 4000
WARM_SHARE = 0.05        # of a frame, for every warm reaction
FIRST_USE_SHARE = 0.25   # of a frame, for the first use of a reaction in a session
# Side by side with another build in the same run: a count more than this above the other
# build's fails, unless the change is accepted. Counts of the same build repeat to within 0.5 %.
GATE = 0.02
STARTUP_RATIO = 1.03     # of either floor, instructions to the first complete frame
MEMORY_RATIO = 1.02      # of the project's floor, resident at the first frame
SCALED_REPAINT_RATIO = 2  # per device pixel, of the repaint at 100 %, at a whole scale
IDLE_SECONDS = 60
SOAK_CHECKPOINTS = [20, 220, 500]  # the games after which the memory is read
# From the middle checkpoint to the last the heap may grow by this much: a leak of 60 bytes a
# game would be more. (Up to the middle one the caches are still filling.)
SOAK_HEAP_GROWTH_KIB = 16

# A player's scale is the desktop's font resolution on the X server (Xft.dpi), which the toolkit
# turns into the window's scale; Xvfb's own -dpi alone leaves it at 100 %. 125 % takes the
# fractional path, 200 % the whole-number one.
SCALES = {100: 96, 125: 120, 200: 192}
WHOLE_SCALES = [200]

ROWS = {
    "new_game_fresh": "new game (開始) on a fresh board",
    "new_game_played": "new game (開始) after a played game",
    "deepest_opening": "deepest opening of a real deal",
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
FIRST_USE_ROWS = [row for rows in FIRST_USE.values() for row in rows]
BITMAP = IMG1[2:]


def budget(share):
    return share * FRAME_US * REFERENCE_INSTRUCTIONS_PER_US


def frame_share(count):
    return count / (FRAME_US * REFERENCE_INSTRUCTIONS_PER_US)


def million(count):
    if count >= 1e6:
        return f"{count / 1e6:.2f} M"
    return f"{count / 1e3:.1f} k" if count < 1e4 else f"{count / 1e3:.0f} k"


def budgeted(r):
    """The count a reaction's budget is on: until its last pixel change, or until idle where it
    changes no pixel."""
    return r["pixels"] if r["pixels"] is not None else r["idle"]


def reaction_rows(results):
    """Each reaction row: measure, scale, time, to the last pixel change, until idle, budget,
    share, within."""
    out = []
    for key, prefix, share in [("reactions", "", WARM_SHARE),
                               ("first_use", "first use: ", FIRST_USE_SHARE)]:
        limit = budget(share)
        for r in results[key]:
            parts = []
            if r.get("handler"):
                parts.append(f"handler {million(r['handler'])}")
            if r.get("repaint"):
                parts.append(f"board repaint {million(r['repaint'])}")
            if r["pixels"] is None:
                pixels = "no pixel changes"
            else:
                pixels = f"{r['pixels']:,.0f}" + (f" ({', '.join(parts)})" if parts else "")
            out.append((f"{prefix}{ROWS[r['name']]}", f"{r['scale']} %", f"{r['us']:,.1f} µs",
                        pixels, f"{r['idle']:,.0f}", f"≤ {limit:,.0f} ({share:.0%} of a frame)",
                        f"{frame_share(budgeted(r)):.2%}", budgeted(r) <= limit))
    base = {p["scale"]: p["per_pixel"] for p in results.get("repaint_per_pixel", [])}
    for p in results.get("repaint_per_pixel", []):
        ratio = p["per_pixel"] / base[100]
        whole = p["scale"] in WHOLE_SCALES
        out.append(("board repaint of the whole board, per device pixel", f"{p['scale']} %", "",
                    f"{p['instructions']:,.0f} / {p['pixels']:,} = {p['per_pixel']:.3f}", "",
                    f"≤ {SCALED_REPAINT_RATIO} × 100 %" if whole else "reported",
                    f"{ratio:.2f} ×", ratio <= SCALED_REPAINT_RATIO or not whole))
    return out


def startup_rows(results):
    """Start-up beside the floors: measure, figure, budget, ratio, within."""
    if "startup" not in results:
        return []
    out = []
    o = results["outside_floor"]
    if "ratio" in o:
        out.append(("instructions to the first complete frame, beside the outside floor "
                    f"(median of {o['runs']} interleaved runs)",
                    f"{o['game']:,.0f} (floor {o['floor']:,.0f})", f"≤ {STARTUP_RATIO:.2f} × floor",
                    f"{o['ratio']:.3f} ×", o["ratio"] <= STARTUP_RATIO))
    else:
        out.append(("instructions to the first complete frame, beside the outside floor",
                    f"not measured: {o['missing']}", f"≤ {STARTUP_RATIO:.2f} × floor", "", False))
    si = results["startup_instructions"]
    game, floor = si["instructions"]["dravik"], si["instructions"]["floor_window"]
    out.append(("instructions to the first complete frame, beside the project's floor",
                f"{game:,.0f} (floor {floor:,.0f})", f"≤ {STARTUP_RATIO:.2f} × floor",
                f"{si['ratio']:.3f} ×", si["ratio"] <= STARTUP_RATIO))
    s = results["startup"]
    g, f = s["programs"]["dravik"], s["programs"]["floor_window"]
    for what, key, ratio in [("first complete frame", "frame_ms", s["frame_ratio"]),
                             ("window mapped", "map_ms", s["map_ratio"])]:
        out.append((f"time to the {what}, beside the project's floor ({s['rounds']} interleaved "
                    "runs, median of the per-run ratios)",
                    f"{g[key]:.1f} ms (floor {f[key]:.1f} ms)", "reported",
                    f"{ratio['median']:.3f} × (quartiles {ratio['q1']:.3f}–{ratio['q3']:.3f})",
                    True))
    out.append(("resident memory at the first frame, beside the project's floor",
                f"{g['kib']:,.0f} KiB (floor {f['kib']:,.0f} KiB)", f"≤ {MEMORY_RATIO:.2f} × floor",
                f"{s['memory_ratio']:.3f} ×", s["memory_ratio"] <= MEMORY_RATIO))
    return out


def counted(number, what):
    return f"{number} {what}" + ("" if number == 1 else "s")


def idle_rows(results):
    """Idling at each scale: scale, the game's wake-ups and calls, the floor's, within."""
    out = []
    for scale, i in sorted(results.get("idle", {}).items(), key=lambda item: int(item[0])):
        game, floor = i["dravik"], i["floor_window"]
        out.append((f"{scale} %", f"{game['wakeups']}", f"{game['calls']}",
                    f"{counted(floor['wakeups'], 'wake-up')}, "
                    f"{counted(floor['calls'], 'system call')}", game["wakeups"] == 0))
    return out


def soak_rows(results):
    """Memory over the soak's games, each checkpoint beside the one before: games, resident,
    heap, budget, within."""
    soak = results.get("soak")
    if not soak:
        return []
    out = []
    for before, s in zip([None] + soak, soak):
        growth = s["heap_kib"] - before["heap_kib"] if before else None
        checked = before is not None and s is soak[-1]
        since = (lambda key: f" ({s[key] - before[key]:+,})") if before else (lambda key: "")
        out.append((f"{s['games']}", f"{s['resident_kib']:,} KiB{since('resident_kib')}",
                    f"{s['heap_kib']:,} KiB{since('heap_kib')}",
                    f"≤ +{SOAK_HEAP_GROWTH_KIB} KiB of heap since game {before['games']}"
                    if checked else "", not checked or growth <= SOAK_HEAP_GROWTH_KIB))
    return out


def gate(count, other, accepted):
    """The ratio of a count to the other build's, as shown, and whether it passes the gate."""
    if count is None and other is None:
        return "", True
    if count is None or other is None:
        return "one of the two changes no pixel", accepted
    ratio = count / other
    text = f"{ratio:.3f}"
    if ratio <= 1 + GATE:
        return text, True
    return (text + " (accepted)", True) if accepted else (text, False)


def side_by_side_rows(results):
    """Each count beside the other build's: measure, scale, theirs and ours to the last pixel
    change with the ratio, theirs and ours until idle with the ratio, within."""
    against = results.get("against")
    if not against:
        return []
    accepted = against.get("accepted", False)
    out = []
    for key, prefix in [("reactions", ""), ("first_use", "first use: ")]:
        theirs = {(r["name"], r["scale"]): r for r in against[key]}
        for r in results[key]:
            t = theirs[(r["name"], r["scale"])]
            pixels, pixels_ok = gate(r["pixels"], t["pixels"], accepted)
            idle, idle_ok = gate(r["idle"], t["idle"], accepted)
            shown = [f"{c:,.0f}" if c is not None else "—" for c in
                     (t["pixels"], r["pixels"], t["idle"], r["idle"])]
            out.append((f"{prefix}{ROWS[r['name']]}", f"{r['scale']} %", shown[0], shown[1],
                        pixels, shown[2], shown[3], idle, pixels_ok and idle_ok))
    if "startup" in against:
        ours = results["startup_instructions"]["instructions"]["dravik"]
        ratio, ok = gate(ours, against["startup"], accepted)
        out.append(("start-up to the first complete frame", "100 %", "", "", "",
                    f"{against['startup']:,.0f}", f"{ours:,.0f}", ratio, ok))
    return out


def checks(results):
    """Every check of the figures: what, and whether it passed."""
    out = [(f"{r[0]} at {r[1]}", r[7]) for r in reaction_rows(results)]
    out += [(r[0], r[4]) for r in startup_rows(results)]
    out += [(f"idle at {r[0]}", r[4]) for r in idle_rows(results)]
    out += [(f"memory after {r[0]} games", r[4]) for r in soak_rows(results)]
    out += [(f"{r[0]} at {r[1]} beside {results['against']['rev']}", r[8])
            for r in side_by_side_rows(results)]
    return out


def verdict(ok):
    return "ok" if ok else "OVER"


def markdown(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines) + "\n"


def reactions_table(results):
    return markdown(["measure", "scale", "median time to the last pixel change",
                     "instructions to the last pixel change", "instructions until idle",
                     "budget (on the first)", "share or ratio", ""],
                    [r[:7] + (verdict(r[7]),) for r in reaction_rows(results)])


def startup_table(results):
    rows = startup_rows(results)
    if not rows:
        return ""
    return markdown(["start-up (100 %)", "figure", "budget", "ratio", ""],
                    [r[:4] + (verdict(r[4]),) for r in rows])


def idle_table(results):
    rows = idle_rows(results)
    if not rows:
        return ""
    return markdown(["scale", f"the game's wake-ups in {IDLE_SECONDS} s", "its system calls",
                     "the project's floor", "budget: 0 wake-ups"],
                    [r[:4] + (verdict(r[4]),) for r in rows])


def soak_table(results):
    rows = soak_rows(results)
    if not rows:
        return ""
    return markdown(["games played", "resident (since the line before)",
                     "heap in use (since the line before)", "budget", ""],
                    [r[:4] + (verdict(r[4]) if r[3] else "",) for r in rows])


def side_by_side_table(results):
    against = results.get("against")
    if not against:
        return ("No build was measured beside this one in the run these figures come from "
                "(`scripts/bench --against REV`).\n")
    rows = side_by_side_rows(results)
    lines = [f"Beside `{against['rev']}`, built and measured in the same run "
             f"(a ratio above {1 + GATE:.2f} fails"
             + (", and the run was told the changes are meant: `--accept`" if
                against.get("accepted") else "") + "):", ""]
    return "\n".join(lines) + "\n" + markdown(
        ["measure", "scale", f"`{against['rev']}` to the last pixel change", "this tree",
         "ratio", f"`{against['rev']}` until idle", "this tree", "ratio", ""],
        [r[:8] + (verdict(r[8]),) for r in rows])


def deepest_opening_text(results):
    cells = results.get("deepest_opening_cells")
    if not cells:
        return ""
    return (f"The deepest opening is the largest blank area of the first "
            f"{results['deals_searched']:,} deals of a seeded generator, opened by one click: "
            f"{cells} cells uncovered.\n")


def baseline_table(results):
    """The canvas beside the toolkit's painter, on the deepest opening's figures."""
    b = results.get("canvas_baseline")
    if not b:
        return ""
    f = b["figures"]
    lines = [f"The baseline's {f['figures']:,} figures ({f['changing']:,} of them changing "
             f"pixels), drawn on a {BITMAP[0]} × {BITMAP[1]} bitmap:", "",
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
BLOCKS = {"reactions": reactions_table, "deepest opening": deepest_opening_text,
          "side by side": side_by_side_table, "start-up": startup_table, "idle": idle_table,
          "soak": soak_table, "canvas baseline": baseline_table, "memory": memory_table}


def render(results, text):
    """The report with every generated part made afresh from the results."""
    for name, make in BLOCKS.items():
        begin, end = f"<!-- {name}: begin -->", f"<!-- {name}: end -->"
        start, stop = text.index(begin) + len(begin), text.index(end)
        text = text[:start] + "\n" + make(results) + text[stop:]
    return text

