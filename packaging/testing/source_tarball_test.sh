#!/usr/bin/env bash
# The source tarball on its own: unpacked into an empty folder, away from any
# git checkout, it knows the time of its commit, and it configures, builds
# with warnings as errors and passes the Linux tests.
#
#   source_tarball_test.sh TARBALL
set -euo pipefail
tarball=$(realpath "$1")
cd "$(dirname "$0")/../.."
expected_epoch=$(scripts/source-date-epoch)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

tar -xzf "$tarball" -C "$work"
source=$work/$(basename "$tarball" .tar.gz)
[[ -f $source/CMakeLists.txt ]] || fail "the tarball has no $(basename "$source")/CMakeLists.txt"
# git stops looking for a repository at the folder above the sources.
export GIT_CEILING_DIRECTORIES=$work
[[ $("$source/scripts/source-date-epoch") == "$expected_epoch" ]] ||
  fail "outside git the sources give another time stamp than the commit's ($expected_epoch)"
echo "-- outside git the sources know their commit's time: $expected_epoch"

echo "-- configured, built and tested in $work/build"
cmake -S "$source" -B "$work/build" -G Ninja -DPW_WERROR=ON -DPW_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "the build failed"; }
ctest --test-dir "$work/build" --output-on-failure -j2 | tail -n 15
