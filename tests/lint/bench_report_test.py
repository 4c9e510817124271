"""The performance report's table is what the benchmarks measured: rendered again from the saved
figures, it must match the report word for word, and every budget in it must hold."""
import subprocess
import sys

source = sys.argv[1]
rendered = subprocess.run([sys.executable, f"{source}/bench/run_all.py", "--render",
                           f"{source}/docs/bench-results.json"],
                          check=True, capture_output=True, text=True).stdout
report = open(f"{source}/docs/performance.md").read()
begin, end = "<!-- bench table: begin -->\n", "<!-- bench table: end -->"
in_report = report[report.index(begin) + len(begin):report.index(end)]
if in_report != rendered:
    sys.exit("docs/performance.md's table is not what docs/bench-results.json holds: "
             "run scripts/bench to measure again, and do not edit the table by hand\n"
             f"--- rendered from the figures:\n{rendered}--- in the report:\n{in_report}")
if "| OVER |" in rendered:
    sys.exit("the saved figures miss a budget:\n" + rendered)
print("the report's table matches the saved figures, and every budget holds")
