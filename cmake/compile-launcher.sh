#!/usr/bin/env bash
# The compiler launcher: every unit goes through ccache but a precompiled header. A
# precompiled header holds the build folder's absolute paths, so one taken from the cache
# would point into another clone, and the units built on it would be cached under its
# bytes, which differ from clone to clone. So the header is compiled here each time, and
# beside it goes a digest of what it holds, which ccache hashes in its place
# (pch_external_checksum): the header's text as the compiler reads it and the flags, with
# the clone's own folder (ccache's base folder) taken out.
#   compile-launcher.sh CCACHE COMPILER ARGUMENTS...
set -euo pipefail
ccache="$1"
shift
args=("$@")
output=""
for ((i = 0; i < ${#args[@]} - 1; i++)); do
  [ "${args[i]}" = "-o" ] && output="${args[i + 1]}"
done
case "$output" in
  *.pch | *.gch) ;;
  *)
    # ccache makes the paths of options relative but not those passed on to clang with
    # -Xclang (the precompiled header's own text): those in the build folder are given
    # from it, as the compiler is started there.
    for ((i = 1; i < ${#args[@]}; i++)); do
      if [ "${args[i - 1]}" = "-Xclang" ] && [[ "${args[i]}" == "$PWD/"* ]]; then
        args[i]="${args[i]#"$PWD/"}"
      fi
    done
    exec "$ccache" "${args[@]}" ;;
esac

"$@"
# With the cache off nothing reads the digest.
case "${CCACHE_DISABLE:-}" in
  "" | 0 | [Ff]alse | [Nn]o | [Dd]isable) ;;
  *) exit 0 ;;
esac

# The same command, preprocessing only: no output file, dependency file or header format,
# and no warnings (flags that only compiling uses would be reported unused).
preprocess=()
for ((i = 0; i < ${#args[@]}; i++)); do
  a="${args[i]}"
  case "$a" in
    -o | -MF | -MT | -MQ) i=$((i + 1)) ;;
    -MD | -MMD | -c | -Werror) ;;
    -Xclang)
      if [ "${args[i + 1]:-}" = "-emit-pch" ]; then i=$((i + 1)); else preprocess+=("$a"); fi ;;
    *) preprocess+=("$a") ;;
  esac
done
base="${CCACHE_BASEDIR:-/nonexistent}"
{
  printf '%s\n' "${preprocess[@]}"
  "${preprocess[@]}" -E -P -w -o -
} | sed "s#${base}#<base>#g" | sha256sum | cut -d' ' -f1 >"$output.sum.new"
mv "$output.sum.new" "$output.sum"
