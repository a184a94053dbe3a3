#!/usr/bin/env bash
# The window at a higher DPI, as Wine sets it (LogPixels under
# HKCU\Control Panel\Desktop, the value winecfg writes; Wine 8 falls back to
# HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts):
# the window's layout and caption tests run again at that DPI, in the real
# window. The setting is put back afterwards.
#
#   high_dpi_test.sh WINE_LOADER WIN32_UI_TEST WINDOW_PROBE DPI
# Needs DISPLAY and a Wine session (scripts/test-stages/20-win32).
set -euo pipefail
loader=$1
ui_test=$2
probe=$3
dpi=$4

[[ -n ${DISPLAY:-} ]] || { echo "no X display: set DISPLAY" >&2; exit 1; }
key='HKCU\Control Panel\Desktop'
"$loader" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
put_back() { "$loader" reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true; }
# Also when CTest stops it: the setting would outlive the run in the prefix.
trap put_back EXIT
trap 'exit 1' INT TERM

seen=$("$loader" "$probe" dpi | tr -d '\r\n')
if [[ $seen != "$dpi" ]]; then
  echo "Wine runs at $seen dpi, not $dpi: LogPixels was not taken" >&2
  exit 1
fi
echo "Wine runs at $seen dpi"

# Place and size of every control, the font's size, every caption within its
# button, the font staying sharp (scalable) when scaled.
"$loader" "$ui_test" --gtest_brief=1 \
  --gtest_filter='FormTest.StandsAtTheDesignedPlace*:FormTest.HoldsExactlyTheDesignedControls:FormTest.EveryCaptionFitsItsButton:DesignFontTest.Scaled*' |
  tr -d '\r'
