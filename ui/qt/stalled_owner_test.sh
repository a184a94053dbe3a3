#!/usr/bin/env bash
# The real program on the real X11 platform plugin, under a window manager on
# a virtual X server, while the program that owns the clipboard, the primary
# selection or a drop hangs (stopped with SIGSTOP) or sends its text slower
# than the program waits. For every way in (Wklej, Ctrl+V, Shift+Insert, the
# context menu, the middle click, a drop), while the paste waits: the About
# box opens at once, the window answers the window manager's ping and the
# pointer over the text box is the busy one; within the bound the window is
# usable again with its text as it was; once the owner goes on, the next paste
# works. Koniec and the close box end a waiting program at once with code 0.
set -euo pipefail
program=$1 peer=$2 drag_source=$3
source "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
background=()
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null
  for pid in "${background[@]}"; do kill -CONT "$pid" 2>/dev/null && kill "$pid" 2>/dev/null; done
  for pid in $(pgrep -f pryzmol-wertal-clipboard-holder); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && kill "$pid"
  done
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$work/program.err"; exit 1; }

virtual_display_start 1024x768x24
export XDG_RUNTIME_DIR=$work HOME=$work
openbox >/dev/null 2>&1 &
background+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

# Milliseconds since an arbitrary start, for elapsed times.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# How much later than planned a busy machine may be.
slack_ms=2500
# The program gives another program 3 s.
bound_ms=3000

start_program() {
  "$program" 2>"$work/program.err" &
  app=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$app" --name '^Pryzmol "Wertal"$' | head -1) || true
  [[ -n $window ]] || fail "no window appeared"
  xdotool windowfocus --sync "$window"
}
key() { xdotool key --clearmodifiers "$1"; }

# own TEXT_FILE [SELECTION]: xclip owns the selection with the file's text.
own() {
  local selection=${2:-clipboard}
  xclip -selection "$selection" -quiet -t UTF8_STRING -i "$1" >/dev/null 2>&1 &
  owner=$!
  background+=("$owner")
  for _ in $(seq 50); do
    [[ $(timeout 5 xclip -selection "$selection" -o 2>/dev/null) == "$(cat "$1")" ]] && return
    sleep 0.1
  done
  fail "xclip did not take the $selection selection"
}

# in_box TEXT KEYS...: the text box holds TEXT, then the keys move the caret.
in_box() {
  xdotool mousemove --window "$window" 100 100 click 1
  key ctrl+a
  xdotool type --delay 20 "$1"
  for k in ctrl+Home "${@:2}"; do key "$k"; done
}

# copy_box FILE: Alt+D, then the text box's text once the program has taken
# the clipboard. A key given while a paste waits is carried out after it, so
# copied_ms tells when the window was usable again.
copy_box() {
  local deadline=$(($(now_ms) + 20000))
  # The program's own earlier copy would pass for this one; taking the
  # clipboard from another program now would race with its paste.
  if "$peer" same-client "$window"; then
    printf 'x' | xclip -selection clipboard -i
    for _ in $(seq 50); do "$peer" same-client "$window" || break; sleep 0.1; done
  fi
  key alt+d
  until "$peer" same-client "$window"; do
    (($(now_ms) < deadline)) || fail "the window did not carry out Alt+D within 20 s"
    kill -0 "$app" 2>/dev/null || fail "the program has died"
    sleep 0.05
  done
  copied_ms=$(now_ms)
  timeout 20 xclip -selection clipboard -o -t UTF8_STRING >"$1" || fail "the copy cannot be read"
}

# way_in WAY: the paste, by that way.
way_in() {
  case $1 in
    context-menu)
      xdotool mousemove --window "$window" 200 120 click 3
      for _ in $(seq 50); do
        (($(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l) > 1)) && break
        sleep 0.1
      done
      key w  # Qt's menu is in Polish: "&Wklej"
      ;;
    middle-click) xdotool mousemove --window "$window" 350 16 click 2 ;;
    *) key "$1" ;;
  esac
}

# while_waiting WHAT: the window answers while the paste waits: the busy
# pointer over the text box, the About box within a second and the ping.
while_waiting() {
  local started
  xdotool mousemove --window "$window" 100 100
  started=$(now_ms)
  xdotool windowfocus --sync "$window"  # after a drop, the source's window has the keyboard
  key alt+o
  about=$(timeout 10 xdotool search --sync --onlyvisible --name '^Pryzmol Wertal$' | head -1) || true
  [[ -n $about ]] || fail "$1: no About box while the paste waits"
  local took=$(($(now_ms) - started))
  ((took <= 1000 + slack_ms)) || fail "$1: the About box took $took ms to open"
  ping=$("$peer" ping "$window" $((1000 + slack_ms))) || fail "$1: no answer to _NET_WM_PING"
  key Escape
  for _ in $(seq 50); do
    [[ -z $(xdotool search --onlyvisible --name '^Pryzmol Wertal$' || true) ]] && break
    sleep 0.1
  done
  echo "  $1: About box after $took ms, ping answered in $ping"
}

printf 'abcd' >"$work/abcd"
printf 'XY' >"$work/xy"
printf 'Nowy tekst.' >"$work/new"

start_program

# ---- An owner that hangs, for every way in ----------------------------------

# way | the selection it reads | where the caret goes first
ways=(
  "alt+w|clipboard|Right Right"
  "ctrl+v|clipboard|Right Right"
  "shift+Insert|clipboard|Right shift+Right"
  "context-menu|clipboard|Right Right"
  "middle-click|primary|"
)
for entry in "${ways[@]}"; do
  IFS='|' read -r way selection caret <<<"$entry"
  # shellcheck disable=SC2086 # the keys are words
  in_box abcd $caret
  own "$work/xy" "$selection"
  kill -STOP "$owner"
  asked=$(now_ms)
  way_in "$way"
  while_waiting "$way"
  copy_box "$work/box"
  took=$((copied_ms - asked))
  [[ $(cat "$work/box") == abcd ]] || fail "$way: the text box holds '$(cat "$work/box")' after a hung owner"
  ((took <= bound_ms + 500 + slack_ms)) || fail "$way: the window was usable again only after $took ms"
  # The owner goes on, late: its answer must not end up anywhere.
  kill -CONT "$owner"
  kill "$owner" 2>/dev/null || true
  wait "$owner" 2>/dev/null || true
  # shellcheck disable=SC2086
  in_box abcd $caret
  own "$work/new" "$selection"
  way_in "$way"
  copy_box "$work/box"
  [[ $(cat "$work/box") == *"Nowy tekst."* ]] || fail "$way: the next paste gave '$(cat "$work/box")'"
  kill "$owner" 2>/dev/null || true
  echo "ok: $way with a hung owner: usable after $took ms with its text as it was; the next paste works"
done

# ---- Keys typed while a paste waits come after the pasted text --------------

# way | what comes right after it | the text box then
typed_after=(
  "ctrl+v|type QR|abXYQRcd"
  "alt+w|type QR|abXYQRcd"
  "alt+w|key ctrl+a|abXYcd"
)
for entry in "${typed_after[@]}"; do
  IFS='|' read -r way after expected <<<"$entry"
  in_box abcd Right Right
  printf 'XY' | "$peer" owner --delay-ms 700 >"$work/peer.out" &
  owner=$!
  background+=("$owner")
  for _ in $(seq 50); do grep -qx ready "$work/peer.out" 2>/dev/null && break; sleep 0.1; done
  key "$way"
  case $after in
    type\ *) xdotool type --delay 50 "${after#type }" ;;
    key\ *) key "${after#key }" ;;
  esac
  copy_box "$work/box"
  [[ $(cat "$work/box") == "$expected" ]] || fail "$way, $after during a slow paste left '$(cat "$work/box")'"
  kill "$owner" 2>/dev/null || true
  echo "ok: $way, $after while a slow owner answers: carried out after its text, in order"
done

# ---- An owner that drips its text slower than the bound ---------------------

head -c 300000 /dev/urandom | base64 -w 76 >"$work/dripped"
in_box abcd
"$peer" owner --delay-ms 1200 <"$work/dripped" >"$work/peer.out" &
owner=$!
background+=("$owner")
for _ in $(seq 50); do grep -qx ready "$work/peer.out" 2>/dev/null && break; sleep 0.1; done
asked=$(now_ms)
key alt+w
copy_box "$work/box"
took=$((copied_ms - asked))
[[ $(cat "$work/box") == abcd ]] || fail "a dripping owner left $(wc -c <"$work/box") bytes in the text box"
((took >= bound_ms - 200)) || fail "a dripping owner's paste ended after $took ms, before the bound"
((took <= bound_ms + 500 + slack_ms)) || fail "a dripping owner held the window for $took ms"
kill "$owner" 2>/dev/null || true  # it ends by itself once the program copies
echo "ok: an owner that drips its text is given up after $took ms, nothing inserted"

# ---- A drop from a program that hangs ---------------------------------------

drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.3
  local step
  for step in 1 2 3 4; do
    xdotool mousemove --window "$3" $(($4 * step / 4)) $(($5 * step / 4))
    sleep 0.2
  done
  xdotool mousemove --window "$3" "$4" "$5"
  sleep 0.3
  xdotool mouseup 1
}
drop_from() {
  "$drag_source" "$1" "$work/xy" >"$work/drag.out" 2>/dev/null &
  source_pid=$!
  background+=("$source_pid")
  for _ in $(seq 50); do grep -qx ready "$work/drag.out" 2>/dev/null && break; sleep 0.1; done
  source_window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$source_pid" --name '^drag source$' | head -1) || true
  [[ -n $source_window ]] || fail "$1: the drag source has no window"
  eval "$(xdotool getwindowgeometry --shell "$source_window")"
  drag $((X + 60)) $((Y + 60)) "$window" 350 16
}
in_box abcd
drop_from stalled-text
for _ in $(seq 100); do [[ $(ps -o stat= "$source_pid") == T* ]] && break; sleep 0.1; done
[[ $(ps -o stat= "$source_pid") == T* ]] || fail "the drag source was never asked for its text"
asked=$(now_ms)
while_waiting "a drop"
xdotool windowfocus --sync "$window"
copy_box "$work/box"
took=$((copied_ms - asked))
[[ $(cat "$work/box") == abcd ]] || fail "a hung drop left '$(cat "$work/box")'"
((took <= bound_ms + 500 + slack_ms)) || fail "a hung drop held the window for $took ms"
kill -CONT "$source_pid"
timeout 10 tail --pid="$source_pid" -f /dev/null || fail "the hung drag source did not end once it went on"
[[ $(grep -vx ready "$work/drag.out") == ignored ]] ||
  fail "the hung drag source heard '$(grep -vx ready "$work/drag.out")', not that the drop was refused"
in_box abcd
drop_from text
timeout 10 tail --pid="$source_pid" -f /dev/null || fail "the next drag did not end"
xdotool windowfocus --sync "$window"
copy_box "$work/box"
[[ $(cat "$work/box") == abcdXY ]] || fail "the next drop left '$(cat "$work/box")'"
echo "ok: a drop from a hung program: usable after $took ms with its text as it was; the next drop works"

# ---- Koniec and the close box while a paste waits ---------------------------

for how in alt+k close-box; do
  own "$work/xy"
  kill -STOP "$owner"
  key alt+w
  asked=$(now_ms)
  case $how in
    alt+k) key alt+k ;;
    close-box) key alt+F4 ;;  # openbox closes the active window by its close box's message
  esac
  timeout 10 tail --pid="$app" -f /dev/null || fail "$how did not end a waiting program"
  took=$(($(now_ms) - asked))
  code=0 && wait "$app" || code=$?
  [[ $code -eq 0 ]] || fail "$how: exit code $code"
  ((took <= 1000 + slack_ms)) || fail "$how took $took ms to end a waiting program"
  kill -CONT "$owner"; kill "$owner" 2>/dev/null || true
  echo "ok: $how ends a waiting program after $took ms with code 0"
  [[ $how == alt+k ]] && start_program
done
app=
