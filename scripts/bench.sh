#!/usr/bin/env bash
# Builds the benchmarks in Release, starts a throwaway PostgreSQL cluster and runs every
# benchmark on both backends; prints one table of figure, goal and MISS where a goal is missed.
# Usage: scripts/bench.sh [bench_name ...]   (all of them by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
dir="$root/build/bench"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVIX_TESTS=OFF -DKAVIX_BENCH=ON >/dev/null
cmake --build "$dir" -j "$(nproc)"
source "$root/scripts/pg.sh"
pg_start >/dev/null
# The server's notices (dropped schemas and the like) are no figures.
export PGOPTIONS="-c client_min_messages=warning"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

benches=("$@")
if [ ${#benches[@]} -eq 0 ]; then
    benches=(bench_sql bench_rewrite bench_lookup bench_query bench_dataset bench_settings bench_counters bench_schema bench_startup bench_grid bench_errorlog bench_output bench_totals bench_pos bench_floor bench_terminals bench_billentry bench_settlement bench_sqlite_terminals bench_roomcharge bench_zreport bench_tablemap bench_expression bench_report bench_products bench_translate bench_listform bench_classiclist bench_billarchive bench_export bench_reportdef bench_reportpage bench_menureport bench_reporttree)
fi
out=$(mktemp)
trap 'rm -f "$out"; pg_stop' EXIT
for bench in "${benches[@]}"; do
    echo "running $bench" >&2
    echo "@@ $bench" >>"$out"
    "$dir/bench/$bench" >>"$out" 2>&1 || echo "@@ FAILED $bench" >>"$out"
done

python3 - "$out" <<'PY'
import re, sys

# A goal may name the backend it is for ("goal < 150 ms on SQLite"); one that names none is
# every backend's. A line's backend is the first one it names; a line naming none belongs to
# the backend of the line before it.
goal_re = re.compile(r"goal\s*(<=|<|>=|>)\s*([\d.]+)\s*(%|ns|us|µs|ms|s|B)?(?:\s+on\s+(SQLite|PostgreSQL))?")
backend_re = re.compile(r"SQLite|PostgreSQL")
equal_re = re.compile(r"goal\s+(\d+)\)")
rows, bench, backend, missed = [], "", "", 0
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    line = line.rstrip("\n")
    if line.startswith("@@ FAILED"):
        rows.append((line[10:], "", "did not finish", "", "", "MISS"))
        missed += 1
        continue
    if line.startswith("@@ "):
        bench, backend = line[3:], ""
        continue
    named = backend_re.search(line)
    if named:
        backend = named.group(0)
    figure = goal = None
    goals = list(goal_re.finditer(line))
    m = next((g for g in goals if g.group(4) in (None, backend)), None)
    # Every goal of the line is another backend's: the figure is only reported.
    foreign = bool(goals) and m is None
    if foreign:
        m = goals[0]
    if m:
        op, goal, unit = m.group(1), float(m.group(2)), m.group(3) or ""
        head = line[: m.start()]
        r = re.search(r"ratio\s+([\d.]+)", head)
        if r:
            figure = float(r.group(1))
        elif unit:
            u = re.search(r"([\d.]+)\s*" + re.escape(unit) + r"\b", head)
            figure = float(u.group(1)) if u else None
        checks = {"<=": figure is not None and figure <= goal, "<": figure is not None and figure < goal,
                  ">=": figure is not None and figure >= goal, ">": figure is not None and figure > goal}
        ok = checks[op]
        goal_text = f"{op} {m.group(2)} {unit}".strip()
        if foreign:
            ok, goal_text = True, "none here"
    else:
        m = equal_re.search(line)
        if not m:
            continue
        goal = int(m.group(1))
        c = re.search(r":\s*(\d+)\s+statement", line)
        figure = int(c.group(1)) if c else None
        ok = figure == goal
        goal_text = f"= {goal}"
    text = " ".join(line.replace("SQLite", " ").replace("PostgreSQL", " ").split())
    if ":" in text[:60]:
        label = text.split(":", 1)[0]
    else:
        label = re.split(r"[(/]|\s\d", text, maxsplit=1)[0].strip().rstrip(",") or text[:40]
    rows.append((bench, backend, label[:48], "?" if figure is None else f"{figure:g}", goal_text, "" if ok else "MISS"))
    missed += 0 if ok else 1

widths = [max(len(str(r[i])) for r in rows + [("benchmark", "backend", "case", "figure", "goal", "")]) for i in range(6)]
def show(r):
    print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())
show(("benchmark", "backend", "case", "figure", "goal", ""))
for r in rows:
    show(r if len(r) == 6 else (r[0], r[1], r[2], r[3], "", r[4]))
print(f"\n{missed} goal(s) missed" if missed else "\nevery goal met")
PY
