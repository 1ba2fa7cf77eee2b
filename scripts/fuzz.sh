#!/usr/bin/env bash
# Runs each libFuzzer target briefly; the seeds of a target are in fuzz/corpus/<target>/.
# The targets come from the test build (build-test), which the test command makes
# first. The argument is the seconds per target: the test command keeps all targets
# together to a few minutes. Exits non-zero when a fuzzer finds a fault. Whole files
# that make slow seeds lie in fuzz/corpus-large/<target>/: a run by hand takes them too
# with TLY_FUZZ_LARGE=1.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
seconds="${1:-8}"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_BUILD_PACKAGES[@]}"
cmake_configure "$TEST_BUILD" "${TEST_BUILD_OPTIONS[@]}"
cmake_build "$TEST_BUILD" fuzz_all
dir="$TEST_BUILD/fuzz-runs"
mkdir -p "$dir"
# The same libraries that keep their caches to the end in the tests (fontconfig's, for
# targets that draw text) are no leaks of ours here either.
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
max_len=4096
[ "${TLY_FUZZ_LARGE:-0}" = 1 ] && max_len=65536
run_fuzzer() {
  "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$dir/" "$work" "${seeds[@]}" >"$dir/$name.log" 2>&1
}
# The log shows the leak checker's own crash and no fault the fuzzer found.
leak_checker_crash() {
  grep -q "Tracer caught signal" "$1" &&
    ! grep -qE "ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer: detected)|runtime error:" "$1"
}
for fuzzer in "$TEST_BUILD"/bin/fuzz_*; do
  name=$(basename "$fuzzer")
  work="$dir/corpus/$name"
  mkdir -p "$work"
  seeds=()
  [ -d "$ROOT/fuzz/corpus/$name" ] && seeds=("$ROOT/fuzz/corpus/$name")
  if [ "${TLY_FUZZ_LARGE:-0}" = 1 ] && [ -d "$ROOT/fuzz/corpus-large/$name" ]; then
    seeds+=("$ROOT/fuzz/corpus-large/$name")
  fi
  if ! run_fuzzer; then
    # LeakSanitizer's exit-time check now and then crashes while stopping threads
    # ("Tracer caught signal 11") after the fuzzing itself is done: only such a run
    # gets one more, so a real fault still fails at once.
    if ! leak_checker_crash "$dir/$name.log" || ! run_fuzzer; then
      echo "fuzz: $name found a fault:"; tail -40 "$dir/$name.log"; exit 1
    fi
  fi
  echo "fuzz: $name ran ${seconds}s without a fault"
done
