# Sourced by scripts/test-stages/20-win32 and scripts/screenshot-win32: a
# virtual X server and a Wine prefix for running the Windows program.
# Run from the repository's root; the caller sets `set -euo pipefail`.
source scripts/virtual-display.sh

# Wine starts 32-bit programs only where the kernel runs 32-bit code; on a
# kernel without it, the 64-bit build of the same sources stands in.
# Sets wine_build, wine_toolchain, wine_loader, wine_arch.
wine_choose_build() {
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    wine_build=build/win32 wine_toolchain=cmake/i686-w64-mingw32.cmake
    wine_loader=/usr/lib/wine/wine wine_arch=win32
  else
    wine_build=build/win64 wine_toolchain=cmake/x86_64-w64-mingw32.cmake
    wine_loader=/usr/lib/wine/wine64 wine_arch=win64
  fi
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
