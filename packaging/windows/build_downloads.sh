#!/usr/bin/env bash
# The Windows zip and installer of one mingw-w64 build, made the way the
# downloads are made: scripts/package makes them with the 32-bit toolchain
# into dist/; the packaging stage makes them with the 64-bit one, for Wine to
# run where it runs no 32-bit code (scripts/test-stages/40-package).
#
#   build_downloads.sh BUILD_DIR TOOLCHAIN_FILE DIST_DIR
# Run from the repository's root with SOURCE_DATE_EPOCH set, the time every
# file in them records.
set -euo pipefail
build=$1
toolchain=$2
dist=$3
: "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH (scripts/source-date-epoch)}"
export SOURCE_DATE_EPOCH
umask 022

# Outputs made for another commit's time keep it, as the build tools do not
# see the time change: such a build folder starts afresh.
if [[ -d $build && $(cat "$build/source-date-epoch" 2>/dev/null) != "$SOURCE_DATE_EPOCH" ]]; then
  rm -rf "$build"
fi
mkdir -p "$build"
echo "$SOURCE_DATE_EPOCH" >"$build/source-date-epoch"

# No build folder in the programs (the file names the compiler keeps).
prefix_map="-ffile-prefix-map=$PWD=."
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DPW_WERROR=ON -DBUILD_TESTING=OFF "-DPW_DIST_DIR=$dist" \
  "-DCMAKE_C_FLAGS=$prefix_map" "-DCMAKE_CXX_FLAGS=$prefix_map"
cmake --build "$build" --target windows_zip windows_installer
