#!/usr/bin/env bash
# Builds the program alone into build/ (no GoogleTest, no test programs).
# What it needs (a C++ compiler, make, CMake, pkg-config, libxlsxwriter) is
# installed from Debian's packages first when it is missing and we are root.
set -euo pipefail
cd "$(dirname "$0")"
need=()
for pkg in g++ make cmake pkg-config libxlsxwriter-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
  else
    echo "not installed: ${need[*]} (install them, or run this as root)" >&2
  fi
fi
cmake -S . -B build -DZELVORA_TESTS=OFF
cmake --build build -j"$(nproc)"
