#!/usr/bin/env bash
# The real program under a real window manager (openbox) on a virtual X
# server: where the frame stands, what the title bar may offer, that the size
# holds, where the About box stands, and that the close box ends with code 0.
set -euo pipefail
program=$1
source "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n ${wm:-} ]] && kill "$wm" 2>/dev/null || true
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

virtual_display_start 1024x768x24
export XDG_RUNTIME_DIR=$work HOME=$work
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pryzmol "Wertal"$' | head -1)
[[ -n $window ]] || fail "no window appeared"
sleep 0.5

# xwininfo: "Absolute upper-left X:  N" is the client area; "Relative" is its
# offset inside the frame the window manager put around it.
info() { xwininfo -id "$1" | awk -v key="$2" -F: '$1 ~ key {gsub(/ /, "", $2); print $2}'; }
frame_x=$(($(info "$window" 'Absolute upper-left X') - $(info "$window" 'Relative upper-left X')))
frame_y=$(($(info "$window" 'Absolute upper-left Y') - $(info "$window" 'Relative upper-left Y')))
[[ $frame_x -eq 284 && $frame_y -eq 140 ]] || fail "outer corner at $frame_x,$frame_y"
[[ $(info "$window" Width) -eq 406 && $(info "$window" Height) -eq 280 ]] || fail "client area is not 406x280"

# Motif hints (flags, functions, decorations): minimise (8/0x20) and maximise (16/0x40) are not asked for.
read -r _ functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')
(( (functions & 0x18) == 0 && (decorations & 0x60) == 0 )) || fail "title bar asks for minimise or maximise"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
[[ $actions != *MAXIMIZE* && $actions != *RESIZE* ]] || fail "the window manager offers: $actions"
xdotool windowsize "$window" 700 600
sleep 0.5
[[ $(info "$window" Width) -eq 406 && $(info "$window" Height) -eq 280 ]] || fail "the window could be resized"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+o
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^Pryzmol Wertal$' | head -1)
[[ -n $about ]] || fail "no About box"
sleep 0.5
centre_x=$(($(info "$about" 'Absolute upper-left X') + $(info "$about" Width) / 2))
centre_y=$(($(info "$about" 'Absolute upper-left Y') + $(info "$about" Height) / 2))
(( centre_x >= 510 && centre_x <= 514 && centre_y >= 382 && centre_y <= 386 )) ||
  fail "About box centred at $centre_x,$centre_y, not in the middle of the 1024x768 screen"
xdotool key --clearmodifiers Return
sleep 0.5
[[ -z $(xdotool search --onlyvisible --name '^Pryzmol Wertal$' || true) ]] || fail "Enter did not close the About box"

xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+F4
timeout 20 tail --pid="$app" -f /dev/null || fail "the close box did not end the program"
code=0
wait "$app" || code=$?
app=
[[ $code -eq 0 ]] || fail "exit code $code after closing the window"
echo "ok: placed, fixed in size, About centred, closed with exit code 0"
