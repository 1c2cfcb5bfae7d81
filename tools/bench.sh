#!/usr/bin/env bash
# Runs the side-by-side benchmarks interleaved (each pair in one process, random order, 11 runs)
# and prints ours / floor as min and median ratios.
#   tools/bench.sh [build-dir] [repetitions]
# Each run is pinned to one CPU (BENCH_CPU, by default the highest one this shell may use; BENCH_CPU=none
# lets the scheduler move it): a process moved between cores mid-run loses its caches, and the 10,000 / 1,000
# pairs would then measure the migrations rather than the code.
# Build first: cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPUZZLE_TESTS=OFF
#              -DPUZZLE_BENCH=ON && cmake --build build/release -j 3
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
REPS=${2:-11}
CPU=${BENCH_CPU:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
PIN=()
if [[ $CPU != none ]] && command -v taskset >/dev/null; then PIN=(taskset -c "$CPU"); fi
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

run() {  # run <bench> [filter]
  local exe="$BUILD/bench_$1"
  if [[ ! -x $exe ]]; then
    echo "missing $exe (build the benchmarks first)" >&2
    return
  fi
  PUZZLE_CONTENT=${PUZZLE_CONTENT:-$PWD/content} "${PIN[@]}" "$exe" --benchmark_filter="${2:-.}" \
    --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true \
    --benchmark_format=json --benchmark_out="$OUT/$1.json" --benchmark_out_format=json >/dev/null 2>&1 || true
}

run physics
run scene 'Destroy|Unload|MixedFrame'
run messaging
run tasks
run tween
run content

python3 - "$OUT" <<'PY'
import json, os, statistics, sys
out = sys.argv[1]
runs = {}
for f in os.listdir(out):
    with open(os.path.join(out, f)) as h:
        data = json.load(h)
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"], []).append(b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]])

# (what, ours, floor or peer, the bound to meet[, how many times more work ours does])
pairs = [
    ("physics: 500 boxes, 300 steps / raw Box2D", "BM_Wrapper500Boxes", "BM_Raw500Boxes", 1.1),
    ("physics: 200 triggers / raw Box2D", "BM_Wrapper200Triggers", "BM_Raw200Triggers", None),
    ("physics: 10,000 ray casts / raw Box2D", "BM_Wrapper10000Rays", "BM_Raw10000Rays", 1.5),
    ("tweens: 10,000 position tweens / tweeny", "BM_Update10000PositionTweens", "BM_Tweeny10000PositionTweens", 0.7),
    ("tasks: 100,000 never-waiting tasks / plain calls", "BM_TasksThatNeverWait/100000", "BM_PlainCallsFloor/100000", 15),
    ("tasks: frame of 10,000 waits / polling", "BM_FrameWithWaitingTasks/10000", "BM_PollPredicatesFloor/10000", 1.5),
    ("frame: 100 objects, mixed work / plain loops", "BM_MixedFrame/100", "BM_MixedFrameFloor/100", 3),
    ("frame: 1,000 objects, mixed work / plain loops", "BM_MixedFrame/1000", "BM_MixedFrameFloor/1000", 3),
    ("frame: 10,000 objects, mixed work / plain loops", "BM_MixedFrame/10000", "BM_MixedFrameFloor/10000", 3),
    ("frame: cost per object, 10,000 / 100 objects", "BM_MixedFrame/10000", "BM_MixedFrame/100", 1.2, 100),
    ("content: 200-object level loaded and made / JSON parse", "BM_LoadAndInstantiateLevelTree200", "BM_ParseLevelJson200", 1.5),
    ("scene: destroy 10,000 roots / 1,000 roots", "BM_DestroyRootsInOneFrame/10000", "BM_DestroyRootsInOneFrame/1000", 12),
    ("scene: unload 10,000 roots / 1,000 roots", "BM_UnloadSceneOfRoots/10000", "BM_UnloadSceneOfRoots/1000", 12),
    ("messenger: typed broadcast, 1 listener / std::function", "BM_MessengerBroadcastTyped", "BM_PlainFunctionCall", 3),
    ("messenger: broadcast by string / std::function", "BM_MessengerBroadcastByName", "BM_PlainFunctionCall", 3),
]
print(f"{'measure':58} {'min':>7} {'median':>7} {'bound':>6}")
for what, ours, floor, bound, *scale in pairs:
    if ours not in runs or floor not in runs:
        print(f"{what:58} {'-':>7} {'-':>7}  (not run)")
        continue
    a, b = runs[ours], runs[floor]
    work = scale[0] if scale else 1
    lo = min(a) / min(b) / work
    med = statistics.median(a) / statistics.median(b) / work
    mark = "" if bound is None else (f"{bound:>6}" + ("" if med <= bound else "  over"))
    print(f"{what:58} {lo:7.2f}x {med:6.2f}x {mark}")
PY
