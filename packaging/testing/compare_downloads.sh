#!/usr/bin/env bash
# Compares two folders of downloads byte for byte. For each file that differs,
# or that only one of them holds, it says which, and diffoscope shows the
# first of its differences, down to the member of an archive and the bytes.
#
#   compare_downloads.sh FIRST_DIST SECOND_DIST
set -euo pipefail
first=$1
second=$2
failed=0

names=$( (cd "$first" && ls) ; (cd "$second" && ls) )
for name in $(LC_ALL=C sort -u <<<"$names"); do
  if [[ ! -f $first/$name || ! -f $second/$name ]]; then
    echo "DIFFERENT: $name is in only one of the two builds"
    failed=1
  elif cmp -s "$first/$name" "$second/$name"; then
    echo "same: $name ($(sha256sum <"$first/$name" | cut -c1-16)...)"
  else
    echo "DIFFERENT: $name; the first difference:"
    # diffoscope exits 1 when it finds a difference, which is known here.
    diffoscope --text - --no-progress "$first/$name" "$second/$name" | head -n 60 || true
    failed=1
  fi
done
[[ $failed -eq 0 ]] || { echo "FAIL: the two builds differ"; exit 1; }
