#!/usr/bin/env bash
# The test command: installs what is missing, makes the test build (clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors: the tests,
# xrprobe, the benchmarks and the fuzz targets), fuzzes the readers of outside files
# briefly, starts the test servers on loopback and runs every test once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/servers.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake_configure "$TEST_BUILD" "${TEST_BUILD_OPTIONS[@]}"
cmake_build "$TEST_BUILD"

# The readers of outside files get a short fuzzing run before the tests.
bash "$ROOT/scripts/fuzz.sh" 8

start_servers

# One X display for the tests that look at the windows as a person does. Xvfb writes
# the display number it chose to descriptor 3; it is stopped when the script ends,
# before what the exit already does (the servers' stop). It keeps its state when its
# last client leaves (-noreset): a server resetting between two tests drops the
# connections that come meanwhile, the tools' as well as the program's.
xvfb_dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1400x24 -nolisten tcp -noreset 3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
xvfb_pid=$!
previous_exit=$(trap -p EXIT | sed "s/^trap -- '\(.*\)' EXIT$/\1/")
trap "kill $xvfb_pid 2>/dev/null || true; rm -rf '$xvfb_dir'; $previous_exit" EXIT
for _ in $(seq 1 100); do [ -s "$xvfb_dir/display" ] && break; sleep 0.1; done
export TLY_TEST_DISPLAY=":$(cat "$xvfb_dir/display")"
# What a screen test that cannot reach the display prints of the server.
export TLY_TEST_DISPLAY_PID=$xvfb_pid TLY_TEST_DISPLAY_LOG="$xvfb_dir/log"

export TLY_REQUIRE_SERVERS=1 QT_QPA_PLATFORM=offscreen
# The leak checker of this clang reads the dynamic thread-local blocks it saw handed
# out by __tls_get_addr wrongly with Debian's C library and crashes at exit when a
# program's layout happens to put garbage where it looks (a passed test failed twice
# for it). Not watching those hand-outs, it still scans each thread's static block, from
# which the dynamic ones are reached.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp"
# A failed test runs again only when its output shows that it passed and the leak
# checker then crashed at exit (see run-tests.py); any other failure fails the run.
python3 "$ROOT/scripts/run-tests.py" "$TEST_BUILD" -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600
