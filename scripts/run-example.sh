#!/usr/bin/env bash
# The main command: installs what is missing, builds, builds the example database
# and runs the main job on it: tlyview exports the example report to
# build/example/sales.pdf and sales.xlsx and prints both paths; the command fails with
# tlyview's exit status.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
cmake_build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTLY_BUILD_BENCH=OFF

db="$ROOT/examples/sales.sqlite"
if [ ! -f "$db" ] || [ "$ROOT/examples/sales.sql" -nt "$db" ]; then
  rm -f "$db"
  sqlite3 "$db" < "$ROOT/examples/sales.sql"
fi

exec bash "$ROOT/examples/main-job.sh" "$ROOT/build/bin" "$db" "$ROOT/build/example"
