#!/usr/bin/env bash
# The game's command line refuses bad input with a clear error: usage: command_line_test.sh PUZZLE CONTENT
set -uo pipefail
puzzle=$1
content=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# expect STATUS TEXT ARGS...: the exit status is STATUS (0 or "fail") and the output holds TEXT.
expect() {
  local status=$1 text=$2
  shift 2
  local out code
  out=$("$puzzle" --data-dir "$tmp/data" "$@" 2>&1)
  code=$?
  if { [ "$status" = 0 ] && [ $code -ne 0 ]; } || { [ "$status" = fail ] && [ $code -eq 0 ]; }; then
    echo "FAIL: puzzle $*: exit status $code"
    echo "$out"
    failures=$((failures + 1))
  elif [[ "$out" != *"$text"* ]]; then
    echo "FAIL: puzzle $*: output lacks \"$text\":"
    echo "$out"
    failures=$((failures + 1))
  fi
}

expect fail "not a number: nan" --content "$content" --seconds nan
expect fail "--seconds" --content "$content" --seconds -1

mkdir -p "$tmp/folder/start.json"
expect fail "$tmp/folder/start.json: is a folder, not a JSON file" --content "$tmp/folder"

expect fail "can't play the input: $tmp/missing.fingers: cannot open the input script" \
  --content "$content" --input "$tmp/missing.fingers"
printf '{"t": 0, "finger": 0, "phase": "down", "x": 540, "y": 960}\n{"t": 0.1, "finger": 0,\n' >"$tmp/bad.fingers"
expect fail "can't play the input: $tmp/bad.fingers:2: not valid JSON" --content "$content" --input "$tmp/bad.fingers"
expect fail "is a folder, not an input script" --content "$content" --input "$tmp/folder"

# A good script is played: its times count from the first level's start (about 8.4 s into a
# first session), as a level's solution script does.
printf '{"t": 0.1, "finger": 0, "phase": "down", "x": 540, "y": 960}\n{"t": 0.2, "finger": 0, "phase": "up"}\n{"t": 5, "pause": true}\n' \
  >"$tmp/tap.fingers"
rm -rf "$tmp/data"
expect 0 "Played 2 of 3 input events from $tmp/tap.fingers." --content "$content" --seconds 10 --input "$tmp/tap.fingers"
rm -rf "$tmp/data"
expect 0 "Played 0 of 3 input events from $tmp/tap.fingers." --content "$content" --seconds 1 --input "$tmp/tap.fingers"

# A session's script counts from the start of the run instead.
printf '# the whole session\n{"session": true}\n{"t": 0.5, "pause": true}\n{"t": 0.6, "pause": false}\n' >"$tmp/session.fingers"
rm -rf "$tmp/data"
expect 0 "Played 2 of 2 input events from $tmp/session.fingers." --content "$content" --seconds 1 \
  --input "$tmp/session.fingers"

# A session's expected lines: all printed, or the first missed named and the status 1.
printf '{"session": true, "expect": ["SplashViewPresenter shown", "Boot complete at"]}\n{"until": "Boot complete"}\n' \
  >"$tmp/expect.fingers"
rm -rf "$tmp/data"
expect 0 "All 2 expected lines were printed." --content "$content" --input "$tmp/expect.fingers"
printf '{"session": true, "expect": ["Boot complete at", "No such line"]}\n{"until": "Boot complete"}\n' >"$tmp/missed.fingers"
rm -rf "$tmp/data"
expect fail 'Expected line 2 of 2 never printed: "No such line"' --content "$content" --input "$tmp/missed.fingers"
printf '{"session": true, "expect": "Boot complete"}\n' >"$tmp/header.fingers"
expect fail "can't play the input: $tmp/header.fingers:1: \"expect\" must be a list of texts, none empty" \
  --content "$content" --input "$tmp/header.fingers"

# Every content file comes from the folder given, whatever PUZZLE_CONTENT says (the ad settings
# take the same folder: tests/ads/settings).
cp -r "$content" "$tmp/content"
echo '[1, 2' >"$tmp/content/remote_config.json"
rm -rf "$tmp/data"
PUZZLE_CONTENT="$content" expect 0 "$tmp/content/remote_config.json: not valid JSON" \
  --content "$tmp/content" --seconds 3 --log

# Without --seconds the run lasts until a later session has booted and shows level select.
rm -rf "$tmp/data"
expect 0 "" --content "$content" --seconds 5
expect 0 "Level select shows" --content "$content"

# In that later session level 2 is locked: its button opens the unlock screen with its buttons,
# and the unlock-all button opens the unlock screen's other panel.
out=$("$puzzle" --data-dir "$tmp/data" --content "$content" --input "$content/sessions/unlock_locked_level.fingers" 2>&1)
if [ $? -ne 0 ]; then
  echo "FAIL: unlock_locked_level.fingers: exit status not 0"
  failures=$((failures + 1))
fi
for line in 'UnlockLevelPresenter shown: UnlockLevelVideo "Watch video" (540, 740), UnlockLevelClose "Close" (540, 570)' \
  'UnlockLevelPresenter hidden' \
  'UnlockLevelPresenter shown: UnlockAllVideo "Watch video" (540, 740), UnlockAllClose "Close" (540, 570)'; do
  if [[ "$out" != *"$line"* ]]; then
    echo "FAIL: unlock_locked_level.fingers: output lacks \"$line\":"
    echo "$out"
    failures=$((failures + 1))
  fi
done

# A level that is not won ends with status 1 and a clean exit (its waiting steps end before the
# engine's tables go; under the sanitizers a leak would change the status).
out=$("$puzzle" --data-dir "$tmp/data" --content "$content" --level New_038 --seconds 1 2>&1)
code=$?
if [ $code -ne 1 ] || [[ "$out" != *"not won"* ]]; then
  echo "FAIL: puzzle --level New_038 --seconds 1: exit status $code"
  echo "$out"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "all command-line cases pass"
exit $((failures > 0))
