#!/usr/bin/env bash
# Runs the side-by-side benchmarks and prints ours / floor (or peer) as min and median ratios.
#   tools/bench.sh [build-dir] [rounds]
# Each round runs every pair once, the pairs in random order, each pair in a process of its own with
# its two sides in random order. A shared machine's cores change speed by a third or more from one
# second to the next: the two sides of one round ran within a fraction of a second of each other and
# saw the same speed, so the figure is the median of the rounds' own ratios ("min" is the ratio of
# the fastest runs of each side).
# Each run is pinned to one CPU (BENCH_CPU, by default the highest one this shell may use; BENCH_CPU=none
# lets the scheduler move it): a process moved between cores mid-run loses its caches, and the 10,000 / 1,000
# pairs would then measure the migrations rather than the code. BENCH_MIN_TIME: seconds per side per round.
# BENCH_ONLY: run only the pairs whose text contains it.
# Build first: cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPUZZLE_TESTS=OFF
#              -DPUZZLE_BENCH=ON && cmake --build build/release -j 3
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
ROUNDS=${2:-21}
CPU=${BENCH_CPU:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
PIN=""
if [[ $CPU != none ]] && command -v taskset >/dev/null; then PIN=$CPU; fi
export PUZZLE_CONTENT=${PUZZLE_CONTENT:-$PWD/content}

exec python3 - "$BUILD" "$ROUNDS" "$PIN" "${BENCH_MIN_TIME:-0.2}" "${BENCH_ONLY:-}" <<'PY'
import json, os, random, statistics, subprocess, sys

build, rounds, pin, min_time, only = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]

# (what, benchmark program, ours, floor or peer, the bound to meet[, how many times more work ours does])
pairs = [
    ("physics: 500 boxes, 300 steps / raw Box2D", "physics", "BM_Wrapper500Boxes", "BM_Raw500Boxes", 1.1),
    ("physics: 200 triggers / raw Box2D", "physics", "BM_Wrapper200Triggers", "BM_Raw200Triggers", None),
    ("physics: 10,000 ray casts / raw Box2D", "physics", "BM_Wrapper10000Rays", "BM_Raw10000Rays", 1.5),
    ("tweens: 10,000 position tweens / tweeny", "tween", "BM_Update10000PositionTweens", "BM_Tweeny10000PositionTweens", 0.7),
    ("tweens: 10,000 child position tweens / tweeny", "tween", "BM_Update10000ChildPositionTweens", "BM_Tweeny10000ChildPositionTweens", 0.4),
    ("tweens: 10,000 tweens with update callbacks / tweeny's", "tween", "BM_Update10000CallbackPositionTweens", "BM_Tweeny10000CallbackPositionTweens", 1.0),
    ("tasks: 100,000 never-waiting tasks / plain calls", "tasks", "BM_TasksThatNeverWait/100000", "BM_PlainCallsFloor/100000", 15),
    ("tasks: frame of 10,000 waits / polling", "tasks", "BM_FrameWithWaitingTasks/10000", "BM_PollPredicatesFloor/10000", 1.5),
    ("frame: 100 objects, mixed work / plain loops", "scene", "BM_MixedFrame/100", "BM_MixedFrameFloor/100", 3),
    ("frame: 1,000 objects, mixed work / plain loops", "scene", "BM_MixedFrame/1000", "BM_MixedFrameFloor/1000", 3),
    ("frame: 10,000 objects, mixed work / plain loops", "scene", "BM_MixedFrame/10000", "BM_MixedFrameFloor/10000", 3),
    ("frame: cost per object, 10,000 / 100 objects", "scene", "BM_MixedFrame/10000", "BM_MixedFrame/100", 1.2, 100),
    ("content: 200-object level loaded and made / JSON parse", "content", "BM_LoadAndInstantiateLevelTree200", "BM_ParseLevelJson200", 1.5),
    ("scene: destroy 10,000 roots / 1,000 roots", "scene", "BM_DestroyRootsInOneFrame/10000", "BM_DestroyRootsInOneFrame/1000", 11),
    ("scene: unload 10,000 roots / 1,000 roots", "scene", "BM_UnloadSceneOfRoots/10000", "BM_UnloadSceneOfRoots/1000", 11),
    ("scene: destroy 10,000 objects in trees / 1,000", "scene", "BM_DestroyTreesInOneFrame/10000", "BM_DestroyTreesInOneFrame/1000", 11),
    ("messenger: typed broadcast, 1 listener / std::function", "messaging", "BM_MessengerBroadcastTyped", "BM_PlainFunctionCall", 3),
    ("messenger: broadcast by string / std::function", "messaging", "BM_MessengerBroadcastByName", "BM_PlainFunctionCall", 3),
    ("messenger: two names in turn, typed / two vectors", "messaging", "BM_MessengerTwoNamesTyped", "BM_TwoPlainFunctionVectors", 4),
    ("messenger: two names in turn, by string / two vectors", "messaging", "BM_MessengerTwoNamesByName", "BM_TwoPlainFunctionVectors", 4),
    ("level: eraser level's idle frame / first level's", "level_session", "BM_IdleLevelFrame/New_039", "BM_IdleLevelFrame/New_006", 10),
    ("content: level build, grown 100x / grown 10x", "content", "BM_BuildGrownLevel/100", "BM_BuildGrownLevel/10", 12),
]

def run(program, names):
    """One run of each named benchmark, in random order, in one process: {name: ns}."""
    exe = os.path.join(build, "bench_" + program)
    pattern = "^(" + "|".join(names) + ")$"
    cmd = (["taskset", "-c", pin] if pin else []) + [exe, "--benchmark_filter=" + pattern,
           "--benchmark_min_time=" + min_time, "--benchmark_repetitions=1",
           "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"]
    out = subprocess.run(cmd, capture_output=True, text=True)
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    try:
        data = json.loads(out.stdout)
    except json.JSONDecodeError:
        return {}
    return {b["run_name"]: b["real_time"] * scale[b["time_unit"]] for b in data.get("benchmarks", [])
            if b.get("run_type") == "iteration" and not b.get("error_occurred")}

pairs = [p for p in pairs if only in p[0]]
missing = sorted({p[1] for p in pairs if not os.access(os.path.join(build, "bench_" + p[1]), os.X_OK)})
for program in missing:
    print(f"missing {build}/bench_{program} (build the benchmarks first)", file=sys.stderr)

times = {i: ([], []) for i in range(len(pairs))}
for _ in range(rounds):
    order = [i for i, p in enumerate(pairs) if p[1] not in missing]
    random.shuffle(order)
    for i in order:
        _, program, ours, floor, *_ = pairs[i]
        got = run(program, [ours, floor])
        if ours in got and floor in got:
            times[i][0].append(got[ours])
            times[i][1].append(got[floor])

print(f"{'measure':58} {'min':>7} {'median':>7} {'bound':>6}")
for i, (what, _, ours, floor, bound, *scale) in enumerate(pairs):
    a, b = times[i]
    if not a:
        print(f"{what:58} {'-':>7} {'-':>7}  (not run)")
        continue
    work = scale[0] if scale else 1
    lo = min(a) / min(b) / work
    med = statistics.median(x / y for x, y in zip(a, b)) / work
    mark = "" if bound is None else (f"{bound:>6}" + ("" if med <= bound else "  over"))
    print(f"{what:58} {lo:7.2f}x {med:6.2f}x {mark}")
PY
