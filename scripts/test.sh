#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster and runs every
# test on both backends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" Debug "$root/build/debug"
source "$root/scripts/pg.sh"
pg_start
cd "$root/build/debug"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300
# Dates are the terminal's wall-clock time in any zone: the core database tests on
# PostgreSQL again, with the terminal east and west of UTC.
for zone in Europe/Istanbul America/New_York; do
    echo "core database tests on PostgreSQL, TZ=$zone"
    TZ=$zone ./tests/core_tests --gtest_filter='*/PostgreSQL' --gtest_brief=1
done
