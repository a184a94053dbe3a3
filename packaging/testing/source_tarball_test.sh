#!/usr/bin/env bash
# The source tarball on its own: unpacked into an empty folder, away from any
# git checkout, it knows the time of its commit, it configures and builds
# everything, the window included, with warnings as errors, and passes the
# Linux tests that need no display. The end-to-end tests on X11 and Wayland
# (desktop_*, and those named after the programs) ran on the checkout
# already and would add minutes, not files that the build has not read.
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
ctest --test-dir "$work/build" --output-on-failure -j2 -E '^(desktop_|pryzmol-wertal)' \
  >"$work/test.log" 2>&1 || { cat "$work/test.log"; fail "a test failed"; }
tail -n 3 "$work/test.log"
