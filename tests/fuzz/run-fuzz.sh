#!/bin/sh
# Runs one fuzz target for FUZZ_RUNS inputs (default 20000) or FUZZ_SECONDS
# (default 120), whichever ends first, from the committed seeds; what it learns goes to a working corpus in the build
# folder, never into the source tree. A finding ends the run with its input
# saved in the build folder (crash-*, leak-*, timeout-*).
set -eu
target=$1 seeds=$2 work=$3
mkdir -p "$work"
cd "$work"
exec "$target" -runs="${FUZZ_RUNS:-20000}" -max_total_time="${FUZZ_SECONDS:-120}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "$seeds"
