#!/usr/bin/env bash
# Installs the Debian packages the build needs. Sourced by ./test and ./play.
PUZZLE_PACKAGES="g++ cmake ninja-build pkg-config nlohmann-json3-dev libbox2d-dev libmuparser-dev libfmt-dev libcli11-dev googletest libgtest-dev libbenchmark-dev libstb-dev libtweeny-dev python3 mold"
# Only tools/fuzz.sh needs these: clang with libFuzzer and its sanitizer runtimes.
PUZZLE_FUZZ_PACKAGES="clang libclang-rt-14-dev"

puzzle_install_deps() {
  local missing=()
  for p in $PUZZLE_PACKAGES; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null || return 1
  else
    echo "Missing packages. Run this once, then try again:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    return 1
  fi
}

puzzle_configure() { # dir, extra cmake args...
  local dir=$1
  shift
  cmake -S "$PUZZLE_ROOT" -B "$PUZZLE_ROOT/$dir" -G Ninja "$@" >/dev/null
}
