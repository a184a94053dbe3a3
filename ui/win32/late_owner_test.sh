#!/usr/bin/env bash
# The real program under Wine while another Windows program owns the
# clipboard and takes long to render its text (testing/late_renderer.cc).
# For each way of pasting (Wklej, Ctrl+V and Shift+Insert in the text box):
# while the paste waits the window answers a message within a second and the
# text box holds its text as it was, and Koniec ends the program at once with
# exit code 0, long before the owner renders. Then, with an owner that renders
# within the bound, Ctrl+V brings its text.
#
#   late_owner_test.sh WINE_LOADER PROGRAM WINDOW_PROBE LATE_RENDERER
# Needs DISPLAY and a Wine session (scripts/test-stages/20-win32) and xdotool.
set -euo pipefail
loader=$1
program=$2
probe=$3
late_renderer=$4

[[ -n ${DISPLAY:-} ]] || { echo "no X display: set DISPLAY" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing" >&2; exit 1; }

work=$(mktemp -d)
program_pid=
owner_pid=
stop_owner() {
  if [[ -n $owner_pid ]]; then
    kill "$owner_pid" 2>/dev/null || true
    wait "$owner_pid" 2>/dev/null || true
  fi
  owner_pid=
}
cleanup() {
  stop_owner
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

win() { "$loader" "$@"; }

# Long past the bound and past the end of each case.
never_soon_ms=60000
text='Spóźniony tekst'

start_program() {
  "$loader" "$program" >/dev/null 2>&1 &
  program_pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pryzmol "Wertal"$' | head -n 1)
  [[ -n $window ]] || { echo "the window did not appear" >&2; return 1; }
  xdotool windowfocus --sync "$window"
  # The keys go to the text box.
  local _class left top right bottom
  read -r _class left top right bottom < <(win "$probe" places | grep '^Edit ')
  xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
}

own_clipboard_late() {  # DELAY_MS
  win "$late_renderer" "$1" "$text" >"$work/owner.log" 2>/dev/null &
  owner_pid=$!
  for _ in $(seq 150); do
    grep -q ready "$work/owner.log" 2>/dev/null && return 0
    sleep 0.2
  done
  echo "the late owner did not take the clipboard" >&2
  return 1
}

paste_waits() {  # KEYS
  local memo
  win "$probe" idle 60
  xdotool key "$1"
  local begun=no
  for _ in $(seq 100); do
    win "$probe" pasting && { begun=yes; break; }
    sleep 0.1
  done
  [[ $begun == yes ]] || { echo "after $1 no paste began" >&2; return 1; }
  if ! win "$probe" ping 1000; then
    echo "after $1 the window did not answer within a second" >&2
    return 1
  fi
  memo=$(win "$probe" text)
  [[ -z $memo ]] || { echo "while the paste waits the text box holds: $memo" >&2; return 1; }
}

end_program_at_once() {  # WAY
  xdotool key alt+k
  # Well before the owner renders.
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "after $1 Koniec did not end the program while the paste waited" >&2
    return 1
  fi
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [[ $status -eq 0 ]] || { echo "Koniec ended the program with exit code $status" >&2; return 1; }
}

for way in alt+w ctrl+v shift+Insert; do
  start_program
  own_clipboard_late "$never_soon_ms"
  paste_waits "$way"
  end_program_at_once "$way"
  stop_owner
  echo "ok: $way while the owner renders late: the window answers, Koniec ends it with 0"
done

start_program
own_clipboard_late 1000
xdotool key ctrl+v
for _ in $(seq 150); do
  [[ $(win "$probe" text) == "$text" ]] && break
  sleep 0.2
done
memo=$(win "$probe" text)
[[ $memo == "$text" ]] || { echo "an owner within the bound: the text box holds '$memo'" >&2; exit 1; }
end_program_at_once "a paste within the bound"
echo "ok: ctrl+v with an owner that renders within the bound brings its text"
