"""The performance report's tables are what the benchmarks measured: rendered again from the saved
figures, the report must come out word for word the same; every check of the figures must pass;
and the figures must hold both counts of every reaction at every scale, idling at every scale,
start-up beside both floors and the memory at every checkpoint of the games played. The gate
beside another build passes the figures beside a copy of themselves, and fails each count planted
5 % above its copy's."""
import copy
import json
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing of the test lands in the source tree
source = sys.argv[1]
figures, report_path = f"{source}/docs/bench-results.json", f"{source}/docs/performance.md"
sys.path.insert(0, f"{source}/bench")
import bench_report  # noqa: E402

results = json.load(open(figures))
report = open(report_path).read()
rendered = bench_report.render(results, report)
if rendered != report:
    diff = subprocess.run(["diff", "-u", report_path, "-"], input=rendered, text=True,
                          capture_output=True).stdout
    sys.exit("docs/performance.md is not what docs/bench-results.json holds: run scripts/bench "
             "to measure again, and do not edit its tables by hand\n" + diff)
failed = [name for name, ok in bench_report.checks(results) if not ok]
if failed:
    sys.exit("the saved figures fail a check: " + "; ".join(failed))
for group, rows in [("reactions", bench_report.ROWS), ("first_use", bench_report.FIRST_USE_ROWS)]:
    wanted = {(name, scale) for name in rows for scale in bench_report.SCALES}
    seen = {(r["name"], r["scale"]) for r in results[group]
            if "pixels" in r and isinstance(r.get("idle"), (int, float))}
    if seen != wanted:
        sys.exit(f"the saved figures lack {group} rows with both counts: {sorted(wanted - seen)}")
if sorted(int(scale) for scale in results.get("idle", {})) != sorted(bench_report.SCALES):
    sys.exit("the saved figures lack idling at a scale")
if "ratio" not in results.get("outside_floor", {}) or "startup_instructions" not in results:
    sys.exit("the saved figures lack start-up beside a floor")
if [s["games"] for s in results.get("soak", [])] != bench_report.SOAK_CHECKPOINTS:
    sys.exit("the saved figures lack the memory at a checkpoint of the games played")

twin = copy.deepcopy(results)
twin["against"] = {"rev": "twin", "reactions": copy.deepcopy(results["reactions"]),
                   "first_use": copy.deepcopy(results["first_use"]),
                   "startup": results["startup_instructions"]["instructions"]["dravik"]}
failed = [name for name, ok in bench_report.checks(twin) if not ok]
if failed:
    sys.exit("beside a copy of themselves the figures fail: " + "; ".join(failed))
for group, prefix in [("reactions", ""), ("first_use", "first use: ")]:
    for i, r in enumerate(results[group]):
        for count in ("pixels", "idle"):
            if r[count] is None:
                continue
            planted = copy.deepcopy(twin)
            planted[group][i][count] *= 1.05
            row = f"{prefix}{bench_report.ROWS[r['name']]} at {r['scale']} % beside twin"
            if dict(bench_report.checks(planted)).get(row, True):
                sys.exit(f"the gate passes {row} with its count {count} 5 % above the other's")
            planted["against"]["accepted"] = True
            if not dict(bench_report.checks(planted))[row]:
                sys.exit(f"the gate fails {row} although the change is accepted")
print("the report's tables match the saved figures, every check passes, and the gate fails "
      "every count 5 % above the other build's")
