#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster and runs every
# test on both backends. Prints the build and test times at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
started=$SECONDS
bash "$root/scripts/build.sh" Debug "$root/build/debug"
built=$SECONDS
source "$root/scripts/pg.sh"
pg_start
cd "$root/build/debug"
report_times() {
    echo "build: $(( (built - started) / 60 )) min $(( (built - started) % 60 )) s," \
         "tests: $(( (SECONDS - built) / 60 )) min $(( (SECONDS - built) % 60 )) s"
}
trap 'report_times; pg_stop' EXIT
# Each test program runs in shards (tests/CMakeLists.txt), the core database tests on
# PostgreSQL also with the terminal east and west of UTC.
ctest --output-on-failure -j "$(nproc)"
