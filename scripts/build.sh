#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [Debug|Release] [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-Debug}
dir=${2:-$root/build/$(echo "$type" | tr '[:upper:]' '[:lower:]')}
extra=()
if [ "$type" = "Release" ]; then extra=(-DKAVIX_TESTS=OFF -DKAVIX_BENCH=OFF); fi
# The test build compiles the benches without linking them (scripts/bench.sh links its own).
if [ "$type" = "Debug" ]; then extra=(-DKAVIX_BENCH_LINK=OFF); fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
