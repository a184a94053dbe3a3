#!/usr/bin/env bash
# End to end: the real program under Wine, used from outside as a person would.
# Another process puts a quoted passage on the X clipboard; Alt+W, Alt+F and
# Alt+D paste, format and copy it; the clipboard must then hold the passage
# without quote markers, and Alt+K must end the program with exit code 0.
#
#   e2e_test.sh WINE_LOADER PRYZMOL_WERTAL_EXE WINDOW_PROBE
# Needs DISPLAY (scripts/test-stages/20-win32 starts Xvfb), xdotool and xclip.
set -euo pipefail
loader=$1
program=$2
probe=$3

[[ -n ${DISPLAY:-} ]] || { echo "no X display: set DISPLAY" >&2; exit 1; }
for tool in xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

printf '> Cześć Marku,\n> > czy zażółć gęślą jaźń\n> > już działa?\n>\n> Pozdrawiam, Łucja\n' \
  >"$work/quoted"
printf 'Cześć Marku,\nczy zażółć gęślą jaźń\njuż działa?\n\nPozdrawiam, Łucja\n' >"$work/expected"

"$loader" "$program" >/dev/null 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pryzmol "Wertal"$' | head -n 1)
[[ -n $window ]] || { echo "the window did not appear" >&2; exit 1; }

xclip -selection clipboard -in <"$work/quoted"
xdotool windowfocus --sync "$window"
# Each key's work shows in the text box before the next key is pressed.
wait_for_memo() {  # FILE: until the text box holds it, line ends as in the file
  for _ in $(seq 150); do
    "$loader" "$probe" text | tr -d '\r' >"$work/memo" || true
    cmp -s "$work/memo" "$1" && return 0
    sleep 0.2
  done
  echo "The text box holds:" >&2
  od -c "$work/memo" | head -n 20 >&2
  echo "expected:" >&2
  od -c "$1" | head -n 20 >&2
  return 1
}
xdotool key alt+w
wait_for_memo "$work/quoted"
xdotool key alt+f
wait_for_memo "$work/expected"
xdotool key alt+d

# The copy reaches the X clipboard when Wine takes the selection over.
for _ in $(seq 50); do
  xclip -selection clipboard -out >"$work/copied" 2>/dev/null || true
  cmp -s "$work/copied" "$work/expected" && break
  sleep 0.2
done
if ! cmp -s "$work/copied" "$work/expected"; then
  echo "The clipboard holds:" >&2
  od -c "$work/copied" | head -n 20 >&2
  echo "expected:" >&2
  od -c "$work/expected" | head -n 20 >&2
  exit 1
fi
echo "Alt+W, Alt+F, Alt+D: the clipboard holds the passage without quote markers"

xdotool key alt+k
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
status=0
wait "$pid" || status=$?
pid=
if [[ $status -ne 0 ]]; then
  echo "Alt+K ended the program with exit code $status, not 0" >&2
  exit 1
fi
echo "Alt+K: the program ended with exit code 0"
