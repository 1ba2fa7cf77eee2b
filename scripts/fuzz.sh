#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each briefly; the seeds of a
# target are in fuzz/corpus/<target>/. The argument is the seconds per target: the
# test command keeps all targets together to a few minutes. Exits non-zero when a
# fuzzer finds a fault. Whole files that make slow seeds lie in fuzz/corpus-large/
# <target>/: a run by hand takes them too with TLY_FUZZ_LARGE=1.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
seconds="${1:-8}"
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing; fuzzers not run"
  exit 0
fi
dir="$ROOT/build-fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTLY_SANITIZE=ON \
    -DTLY_BUILD_FUZZ=ON -DTLY_BUILD_TESTS=OFF -DTLY_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --target fuzz_all -- --quiet
# The same libraries that keep their caches to the end in the tests (fontconfig's, for
# targets that draw text) are no leaks of ours here either.
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
max_len=4096
[ "${TLY_FUZZ_LARGE:-0}" = 1 ] && max_len=65536
run_fuzzer() {
  "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$dir/" "$work" "${seeds[@]}" >"$dir/$name.log" 2>&1
}
for fuzzer in "$dir"/bin/fuzz_*; do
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
    # ("Tracer caught signal 11") after the fuzzing itself is done, as in the tests:
    # such a run gets one more, so a real fault still fails twice.
    if ! grep -q "LeakSanitizer has encountered a fatal error" "$dir/$name.log" || ! run_fuzzer; then
      echo "fuzz: $name found a fault:"; tail -40 "$dir/$name.log"; exit 1
    fi
  fi
  echo "fuzz: $name ran ${seconds}s without a fault"
done
