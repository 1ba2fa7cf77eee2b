#!/usr/bin/env bash
# The main job on the example database: tlyview runs the example report unattended (on
# the offscreen platform, as a nightly job would) with its connection pointed at the
# database, and exports it to PDF and to XLSX. Prints the path of each file; fails with
# tlyview's exit status.
set -uo pipefail
bin="$1"; db="$2"; out="$3"
report="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sales.drq"

mkdir -p "$out"
for kind in pdf xlsx; do
  file="$out/sales.$kind"
  QT_QPA_PLATFORM=offscreen "$bin/tlyview" "$report" "/changedb=$db" "/exporttofile=$file" /closewhendone
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "main job: tlyview ended with status $status writing $file" >&2
    exit "$status"
  fi
  echo "$file"
done
