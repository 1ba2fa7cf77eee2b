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
export TLY_REQUIRE_SERVERS=1 QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp"
cd "$ROOT/build-test"
# LeakSanitizer's exit-time check now and then crashes while stopping threads that
# Qt and the database clients leave running ("Tracer caught signal 11"); a test that
# fails gets one more run, so a real fault still fails twice.
ctest --output-on-failure -j"$(nproc)" --timeout 600 --repeat until-pass:2
