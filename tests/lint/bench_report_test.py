"""The performance report's tables are what the benchmarks measured: rendered again from the saved
figures, the report must come out word for word the same; every row in them must pass its budget
and its gate on the committed figure; and the figures must cover every reaction at every scale."""
import json
import os
import subprocess
import sys

source = sys.argv[1]
figures, report_path = f"{source}/docs/bench-results.json", f"{source}/docs/performance.md"
sys.path.insert(0, f"{source}/bench")
import run_all  # noqa: E402

results = json.load(open(figures))
report = open(report_path).read()
rendered = run_all.render(results, report)
if rendered != report:
    diff = subprocess.run(["diff", "-u", report_path, "-"], input=rendered, text=True,
                          capture_output=True).stdout
    sys.exit("docs/performance.md is not what docs/bench-results.json holds: run scripts/bench "
             "to measure again, and do not edit its tables by hand\n" + diff)
failed = [f"{r[0]} at {r[1]}" for r in run_all.rows(results) if not r[7]]
if failed:
    sys.exit("the saved figures fail a row: " + "; ".join(failed))
for group in ("reactions", "first_use"):
    seen = {(r["name"], r["scale"]) for r in results[group]}
    wanted = {(name, scale) for name in (run_all.ROWS if group == "reactions" else
                                         [row for rows in run_all.FIRST_USE.values() for row in rows])
              for scale in run_all.SCALES}
    if seen != wanted:
        sys.exit(f"the saved figures lack {group} rows: {sorted(wanted - seen)}")
print("the report's tables match the saved figures, and every row passes")
