#!/usr/bin/env bash
# The main command: installs what is missing, builds the program (tlyview with its
# language modules and the folder-list template beside it; no tests, probe or
# benchmarks: the test command builds those), makes the example database and runs the
# main job on it: tlyview exports the example report to build/example/sales.pdf and
# sales.xlsx and prints both paths; the command fails with tlyview's exit status.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
# Optimised, without debug information: leaving it out saves about a sixth of each
# unit's compile time, and the job needs none.
cmake_configure "$ROOT/build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DTLY_BUILD_TESTS=OFF -DTLY_BUILD_BENCH=OFF -DTLY_BUILD_FUZZ=OFF
cmake_build "$ROOT/build" tlyview language_modules print_folder_template

db="$ROOT/examples/sales.sqlite"
if [ ! -f "$db" ] || [ "$ROOT/examples/sales.sql" -nt "$db" ]; then
  rm -f "$db"
  sqlite3 "$db" < "$ROOT/examples/sales.sql"
fi

exec bash "$ROOT/examples/main-job.sh" "$ROOT/build/bin" "$db" "$ROOT/build/example"
