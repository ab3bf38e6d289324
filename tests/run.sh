#!/usr/bin/env bash
# Builds the program and runs the whole test suite.
#   tests/run.sh             warnings as errors, build/
#   tests/run.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer, build-sanitize/
# The end-to-end tests need tmux and Gnumeric's ssconvert; when they are
# missing and we are root they are installed from Debian's packages.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  extra=(-DZELVORA_SANITIZE=ON -DZELVORA_BENCH=OFF)
fi

need=()
command -v tmux >/dev/null 2>&1 || need+=(tmux)
command -v ssconvert >/dev/null 2>&1 || need+=(gnumeric)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
  else
    echo "not installed: ${need[*]}; the tests that need them are skipped" >&2
  fi
fi

cmake -S . -B "$build" -DZELVORA_WERROR=ON "${extra[@]}"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
