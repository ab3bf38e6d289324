#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with the sanitizers) and runs each for
# the given number of seconds (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DZELVORA_FUZZ=ON -DZELVORA_SANITIZE=ON \
  -DZELVORA_TESTS=OFF -DZELVORA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"
for target in build-fuzz/*_fuzz; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  corpus="build-fuzz/corpus-$(basename "$target")"
  mkdir -p "$corpus"
  echo "fuzzing $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" \
    "tests/fuzz/corpus/$(basename "$target")" 2>&1 | tail -n 12
done
