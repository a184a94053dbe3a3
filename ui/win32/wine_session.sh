# Sourced by scripts/test-stages/20-win32 and scripts/screenshot-win32: a
# virtual X server and a Wine prefix for running the Windows program.
# Run from the repository's root; the caller sets `set -euo pipefail`.
source scripts/virtual-display.sh

# Which Windows build the tests run under Wine; PW_WINE_ARCH chooses:
#   auto (or unset)  the 32-bit program where the kernel runs 32-bit code;
#                    on a kernel without it Wine cannot start 32-bit
#                    programs, and the 64-bit build of the same sources
#                    stands in
#   win64            the 64-bit build, also where 32-bit code runs, so that
#                    both builds can be tested on one machine
#   win32            the 32-bit program, also where it cannot run (its tests
#                    then report themselves skipped)
# Sets wine_build, wine_toolchain, wine_loader and wine_arch, and
# wine_runs_32bit (yes or no) for this kernel.
wine_choose_build() {
  wine_runs_32bit=no
  /usr/lib/wine/wine --version >/dev/null 2>&1 && wine_runs_32bit=yes
  wine_arch=${PW_WINE_ARCH:-auto}
  if [[ $wine_arch == auto ]]; then
    wine_arch=win32
    [[ $wine_runs_32bit == yes ]] || wine_arch=win64
  fi
  case $wine_arch in
    win32)
      wine_build=build/win32 wine_toolchain=cmake/i686-w64-mingw32.cmake
      wine_loader=/usr/lib/wine/wine
      ;;
    win64)
      wine_build=build/win64 wine_toolchain=cmake/x86_64-w64-mingw32.cmake
      wine_loader=/usr/lib/wine/wine64
      ;;
    *)
      echo "PW_WINE_ARCH=$PW_WINE_ARCH: expected auto, win32 or win64" >&2
      return 1
      ;;
  esac
}

# Starts Xvfb on a free display, exports DISPLAY and the Wine settings, and
# prepares the prefix under build/win32 once. wine_session_end undoes it.
# Needs wine_choose_build first.
wine_session_start() {
  local screen=$1
  virtual_display_start "$screen"
  export WINEPREFIX="$PWD/build/win32/wine-$wine_arch"
  export WINEARCH=$wine_arch
  export WINELOADER=$wine_loader
  export WINEDEBUG=-all
  # Wine takes the encoding of file names from the locale: a machine with none
  # set would leave it unable to open a file named in Polish.
  export LC_ALL=C.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer

  wineserver -k 2>/dev/null || true
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "-- Preparing the Wine prefix $WINEPREFIX"
    "$wine_loader" wineboot -i >/dev/null 2>&1
    wineserver -w
    # Debian's Wine does not find its own fonts (MS Sans Serif, Marlett for
    # the caption buttons) by itself; Windows' font folder has them.
    ln -sf /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon \
      "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  # One server for the whole session, its services started up front, so that
  # each program starts quickly.
  wineserver -p >/dev/null 2>&1
  "$wine_loader" wineboot >/dev/null 2>&1
}

wine_session_end() {
  wineserver -k 2>/dev/null || true
  virtual_display_stop
}
