#!/usr/bin/env bash
# The real program as a native Wayland client of a real compositor (sway,
# headless, without XWayland, so that nothing can fall back to X11), driven by
# a virtual keyboard (wtype) while wl-clipboard plays the other program:
# paste, Format, copy, About and Exit with their Alt keys, an empty clipboard,
# and the close box.
#
# Usage: wayland_test.sh PROGRAM APP_ID
set -euo pipefail
program=$1
app_id=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/wayland-session.sh"
work=$(mktemp -d)
cleanup() {
  for pid in ${clipboard:-} ${app:-} ${keyboard:-}; do kill "$pid" 2>/dev/null || true; done
  wayland_session_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- program's output"; cat "$work/program.log" 2>/dev/null || true
  echo "--- compositor's log (last lines)"; tail -20 "$work/sway.log" 2>/dev/null || true
  exit 1
}

wayland_session_start "$work" || fail "sway did not start"
session=("${wayland_session[@]}")
# A keyboard that stays while the test runs. The headless seat has none of its
# own, so each key injector's virtual keyboard was the seat's first: the seat
# gained a keyboard and lost it again around every press, and the program,
# setting its keyboard up anew each time, lost presses or typed Alt+W as "w".
"${session[@]}" wtype -s 3600000 &
keyboard=$!
# The program and its clipboard holder where the session's user can surely
# read them, whatever the path to the build.
cp "$program" "$(dirname "$program")/pryzmol-wertal-clipboard-holder" "$work/"
wayland_session_own "$work/pryzmol-wertal" "$work/pryzmol-wertal-clipboard-holder"

windows() { "${session[@]}" swaymsg -t get_tree | "$here/testing/sway_tree.py"; }
# waits until the windows, one per line, match the extended regular expression $1
wait_for_windows() {
  local seen=
  for _ in $(seq 100); do
    seen=$(windows)
    [[ $seen =~ ^$1$ ]] && return 0
    sleep 0.1
  done
  echo "expected windows: $1"; echo "seen:"; echo "$seen"
  return 1
}
# Each press is a virtual keyboard of its own, next to the lasting one.
press() { "${session[@]}" wtype -M "$1" -k "$2" -m "$1"; sleep 0.3; }
key() { "${session[@]}" wtype -k "$1"; sleep 0.3; }
clipboard_put() {
  [[ -n ${clipboard:-} ]] && kill "$clipboard" 2>/dev/null && wait "$clipboard" 2>/dev/null
  printf '%s' "$1" | "${session[@]}" wl-copy --foreground >/dev/null 2>&1 &
  clipboard=$!
  sleep 0.3
}
clipboard_get() { "${session[@]}" wl-paste --no-newline 2>/dev/null; }
ended_with_zero() {
  local code=0
  timeout 20 tail --pid="$app" -f /dev/null || fail "$1 did not end the program"
  wait "$app" || code=$?
  app=
  [[ $code -eq 0 ]] || fail "exit code $code after $1"
}

main_window="$app_id"$'\tPryzmol "Wertal"\txdg_shell\tfloating\t(focused|-)\t406x280'
start_program() {
  "${session[@]}" "$work/pryzmol-wertal" >"$work/program.log" 2>&1 &
  app=$!
  # A fixed-size window floats; the client area is exactly the designed one.
  wait_for_windows "${main_window/(focused|-)/focused}" || fail "the window did not appear as designed"
}

start_program
echo "ok: a native Wayland window: app id $app_id, caption, fixed size, focused"

# The Alt keys click without taking the focus, so the text box keeps it.
source "$here/testing/everyday_clipboard_cases.sh"
chord() {  # MOD+KEY or KEY
  if [[ $1 == *+* ]]; then press "${1%%+*}" "${1#*+}"; else key "$1"; fi
}
for entry in "${everyday_clipboard_cases[@]}"; do
  IFS='|' read -r name caret keys expected_box expected_clipboard <<<"$entry"
  clipboard_put XY
  press ctrl a
  "${session[@]}" wtype abcd
  press ctrl Home
  for k in $caret $keys; do chord "$k"; done
  [[ $(clipboard_get) == "$expected_clipboard" ]] || fail "$name: the clipboard holds '$(clipboard_get)'"
  press alt d
  [[ $(clipboard_get) == "$expected_box" ]] || fail "$name: the text box holds '$(clipboard_get)'"
  echo "ok: $name"
done
press ctrl a
key BackSpace

quoted=$'> Dzień dobry,\n> > czy spotkanie w środę jest aktualne?\n>> Zażółć gęślą jaźń -> ok\n> \n'
expected=$'Dzień dobry,\nczy spotkanie w środę jest aktualne?\nZażółć gęślą jaźń -ok\n\n'
clipboard_put "$quoted"
press alt w
press alt f
press alt d
cleaned=$(clipboard_get; printf x)
cleaned=${cleaned%x}
if [[ $cleaned != "$expected" ]]; then
  diff <(printf '%s' "$expected") <(printf '%s' "$cleaned") || true
  fail "the clipboard does not hold the cleaned passage"
fi
echo "ok: Alt+W, Alt+F, Alt+D pasted, cleaned and copied through the Wayland clipboard"

# Nothing on the clipboard: Wklej leaves the text as it was and the program
# goes on (a second copy shows the text box unchanged).
kill "$clipboard" 2>/dev/null && wait "$clipboard" 2>/dev/null
clipboard=
"${session[@]}" wl-copy --clear
[[ -z $(clipboard_get) ]] || fail "the clipboard could not be emptied"
press alt w
kill -0 "$app" 2>/dev/null || fail "Wklej with an empty clipboard ended the program"
press alt d
[[ "$(clipboard_get; printf x)" == "${expected}x" ]] || fail "Wklej with an empty clipboard changed the text"
echo "ok: Alt+W with an empty clipboard changed nothing"

press alt o
wait_for_windows "$main_window"$'\n'"$app_id"$'\tPryzmol Wertal\txdg_shell\tfloating\tfocused\t[0-9]+x[0-9]+' ||
  fail "Alt+O showed no About box"
key Return
wait_for_windows "${main_window/(focused|-)/focused}" || fail "Enter did not close the About box"
echo "ok: Alt+O showed the About box and Enter closed it"

press alt k
ended_with_zero "Alt+K"
echo "ok: Alt+K ended the program with exit code 0"
[[ "$(clipboard_get; printf x)" == "${expected}x" ]] || fail "the copied text ended with the program"
echo "ok: the copied text outlives the program"

# The close box: the compositor asks the window to close.
clipboard_put "Nowy tekst"
start_program
press alt w
press alt d
"${session[@]}" swaymsg '[app_id="'"$app_id"'"] kill' >/dev/null
ended_with_zero "the close box"
echo "ok: the close box ended the program with exit code 0"
[[ $(clipboard_get) == "Nowy tekst" ]] || fail "the copied text ended with the program (close box)"
clipboard_put "inny"
for _ in $(seq 10); do pgrep -f "$work/pryzmol-wertal-clipboard-holder" >/dev/null || break; sleep 0.1; done
if pgrep -f "$work/pryzmol-wertal-clipboard-holder" >/dev/null; then fail "the holder outlived the next copy by a second"; fi
echo "ok: after the close box the copied text stays until another program copies"
