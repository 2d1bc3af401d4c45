#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [Debug|Release] [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-Debug}
dir=${2:-$root/build/$(echo "$type" | tr '[:upper:]' '[:lower:]')}
extra=()
if [ "$type" = "Release" ]; then extra=(-DKAVIX_TESTS=OFF -DKAVIX_BENCH=OFF); fi
# The test build leaves out the benches (scripts/bench.sh builds its own in Release) and
# keeps only line tables as debug information: backtraces still name file and line, and
# compiling costs a seventh less. For a debugger's variables configure with -g by hand.
if [ "$type" = "Debug" ]; then extra=(-DKAVIX_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1); fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
