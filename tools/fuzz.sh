#!/usr/bin/env bash
# Coverage-guided fuzzing of the loaders of outside data (fuzz/targets.txt) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   tools/fuzz.sh [TARGET|all] [SECONDS]     default: every target, 300 s each
# FUZZ_JOBS targets run at once (default 4). Installs clang and libFuzzer from Debian when root.
# The working corpus grows in build/fuzz/corpus/TARGET; an input that fails (crash, sanitizer report,
# timeout, out of memory) is written to fuzz/corpus/TARGET/, where the normal test run replays it
# from then on: fix the fault, keep the file.
set -euo pipefail
PUZZLE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$PUZZLE_ROOT/tools/setup.sh"
PUZZLE_PACKAGES="$PUZZLE_PACKAGES $PUZZLE_FUZZ_PACKAGES"
puzzle_install_deps

only=${1:-all}
seconds=${2:-300}
jobs=${FUZZ_JOBS:-4}
build=$PUZZLE_ROOT/build/fuzz
mapfile -t lines < <(grep -E '^[a-z]' "$PUZZLE_ROOT/fuzz/targets.txt")
names=()
for line in "${lines[@]}"; do
  read -r name _ <<<"$line"
  [ "$only" = all ] || [ "$only" = "$name" ] && names+=("$name")
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz.sh: no target \"$only\"; the targets are:" >&2
  for line in "${lines[@]}"; do read -r name _ <<<"$line" && echo "  $name" >&2; done
  exit 2
fi

CXX=clang++ puzzle_configure build/fuzz -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DPUZZLE_SANITIZE=ON -DPUZZLE_FUZZ=ON -DPUZZLE_TESTS=OFF -DPUZZLE_BENCH=OFF
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

run_one() { # name
  local name=$1 line seeds=()
  line=$(grep -E "^$name " "$PUZZLE_ROOT/fuzz/targets.txt")
  read -r _ _ rest <<<"$line"
  mkdir -p "$build/corpus/$name" "$build/logs" "$PUZZLE_ROOT/fuzz/corpus/$name" "$build/seed_files/$name"
  for s in $rest; do
    if [ -d "$PUZZLE_ROOT/$s" ]; then
      seeds+=("$PUZZLE_ROOT/$s")
    elif [ -f "$PUZZLE_ROOT/$s" ]; then # libFuzzer takes folders only
      cp "$PUZZLE_ROOT/$s" "$build/seed_files/$name/"
    fi
  done
  seeds+=("$build/seed_files/$name")
  [ -d "$PUZZLE_ROOT/fuzz/corpus/$name" ] && seeds+=("$PUZZLE_ROOT/fuzz/corpus/$name")
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    PUZZLE_CONTENT="$PUZZLE_ROOT/content" \
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=32768 \
    -dict="$PUZZLE_ROOT/fuzz/json.dict" -print_final_stats=1 \
    -artifact_prefix="$PUZZLE_ROOT/fuzz/corpus/$name/" "$build/corpus/$name" "${seeds[@]}" \
    >"$build/logs/$name.log" 2>&1
  local status=$?
  local execs
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$name.log" | grep -o '[0-9]*$' || echo "?")
  if [ $status -eq 0 ]; then
    echo "$name: $execs executions in ${seconds} s, nothing found"
  else
    echo "$name: FOUND a failing input after $execs executions (exit $status); see $build/logs/$name.log"
  fi
  return $status
}
export -f run_one
export PUZZLE_ROOT build seconds
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
