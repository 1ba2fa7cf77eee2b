#!/usr/bin/env bash
# The test command: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, starts the test servers on loopback, runs ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/servers.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake_build "$ROOT/build-test" -DCMAKE_BUILD_TYPE=Debug -DTLY_SANITIZE=ON

# The readers of outside files get a short fuzzing run before the tests.
bash "$ROOT/scripts/fuzz.sh" 8

start_servers

# One X display for the tests that look at the windows as a person does. Xvfb writes
# the display number it chose to descriptor 3; it is stopped when the script ends,
# before what the exit already does (the servers' stop).
xvfb_dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1400x24 -nolisten tcp 3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
xvfb_pid=$!
previous_exit=$(trap -p EXIT | sed "s/^trap -- '\(.*\)' EXIT$/\1/")
trap "kill $xvfb_pid 2>/dev/null || true; rm -rf '$xvfb_dir'; $previous_exit" EXIT
for _ in $(seq 1 100); do [ -s "$xvfb_dir/display" ] && break; sleep 0.1; done
export TLY_TEST_DISPLAY=":$(cat "$xvfb_dir/display")"

export TLY_REQUIRE_SERVERS=1 QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp"
cd "$ROOT/build-test"
# LeakSanitizer's exit-time check now and then crashes while stopping threads that
# Qt and the database clients leave running ("Tracer caught signal 11"); a test that
# fails gets one more run, so a real fault still fails twice.
ctest --output-on-failure -j"$(nproc)" --timeout 600 --repeat until-pass:2
