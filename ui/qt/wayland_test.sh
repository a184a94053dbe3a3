#!/usr/bin/env bash
# The real program as a native Wayland client of a real compositor (sway,
# headless, without XWayland, so that nothing can fall back to X11), driven by
# a virtual keyboard (wtype) and the compositor's pointer commands while
# wl-clipboard plays the other program: paste, Format, copy, About and Exit
# with their Alt keys; text coming in by every way there is (Wklej, Ctrl+V,
# Shift+Insert, the context menu by the Menu key and by the right button, the
# middle click with the primary selection), each from an empty clipboard and
# from one with text; drops of a text, a file and a picture from another
# native client, and of a text from one that hangs; and the close box.
#
# Usage: wayland_test.sh PROGRAM APP_ID DRAG_SOURCE
set -euo pipefail
program=$1
app_id=$2
drag_source=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/wayland-session.sh"
work=$(mktemp -d)
cleanup() {
  # A stopped process ends only once it goes on.
  for pid in ${clipboard:-} ${primary:-} ${source_pid:-} ${app:-} ${keyboard:-} ${pointer:-}; do
    if kill "$pid" 2>/dev/null; then kill -CONT "$pid" 2>/dev/null || true; fi
  done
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
# A pointer that stays too: without one the seat offers the program no pointer
# at all, and the compositor's cursor commands reach nobody. wayvnc's virtual
# pointer is one, though no viewer ever connects.
"${session[@]}" wayvnc --unix-socket "$work/vnc.sock" >"$work/wayvnc.log" 2>&1 &
pointer=$!
seat_has_pointer() {  # Wayland's seat capability 1
  local capabilities
  capabilities=$("${session[@]}" swaymsg -t get_seats | jq '.[0].capabilities' 2>/dev/null) || true
  ((${capabilities:-0} & 1))
}
for _ in $(seq 100); do seat_has_pointer && break; sleep 0.1; done
seat_has_pointer || fail "the seat has no pointer: $(cat "$work/wayvnc.log")"
# The program, its clipboard holder and the drag source where the session's
# user can surely read them, whatever the path to the build.
cp "$program" "$(dirname "$program")/pryzmol-wertal-clipboard-holder" "$drag_source" "$work/"
wayland_session_own "$work/pryzmol-wertal" "$work/pryzmol-wertal-clipboard-holder" \
  "$work/$(basename "$drag_source")"
drag_source=$work/$(basename "$drag_source")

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
# keys CHORD...: MOD+KEY or KEY presses, one after another from one virtual keyboard.
keys() {
  local args=() k
  for k; do
    if [[ $k == *+* ]]; then args+=(-M "${k%%+*}" -k "${k#*+}" -m "${k%%+*}"); else args+=(-k "$k"); fi
  done
  "${session[@]}" wtype "${args[@]}"
}
swaycmd() { "${session[@]}" swaymsg "$@" >/dev/null; }
# click BUTTON X Y: the pointer pressed and let go at X, Y in the main window's client area.
click() {
  local x y
  read -r x y < <("${session[@]}" swaymsg -t get_tree | jq -r --arg id "$app_id" \
    '.. | objects | select(.app_id? == $id and .name == "Pryzmol \"Wertal\"")
     | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"')
  [[ -n $x && -n $y ]] || fail "the window is not in the compositor's tree"
  swaycmd seat - cursor set $((x + $2)) $((y + $3))
  swaycmd seat - cursor press "$1"
  swaycmd seat - cursor release "$1"
}
# selection_get [--primary]: the selection's bytes, trailing line ends and all
selection_get() {
  local text
  text=$("${session[@]}" wl-paste "$@" --no-newline 2>/dev/null; printf x)
  printf '%s' "${text%x}"
}
clipboard_get() { selection_get; }
# offer clipboard|primary TEXT [...]: another program owns each selection
# named with its TEXT, or nobody owns it for an empty TEXT. It returns once a
# reader sees them so: wl-copy may take a good while to take over from the
# program on a busy machine, and the program must not be asked before.
offer() {
  local -a pairs=("$@")
  local which text flags _
  while (($# >= 2)); do
    which=$1 text=$2
    shift 2
    flags=()
    [[ $which == primary ]] && flags=(--primary)
    if [[ -n ${!which:-} ]]; then kill "${!which}" 2>/dev/null || true; wait "${!which}" 2>/dev/null || true; fi
    printf -v "$which" ''
    if [[ -z $text ]]; then
      "${session[@]}" wl-copy "${flags[@]}" --clear
    else
      printf '%s' "$text" | "${session[@]}" wl-copy "${flags[@]}" --foreground >/dev/null 2>&1 &
      printf -v "$which" '%s' $!
    fi
  done
  set -- "${pairs[@]}"
  while (($# >= 2)); do
    which=$1 text=$2
    shift 2
    flags=()
    [[ $which == primary ]] && flags=(--primary)
    for _ in $(seq 200); do
      [[ $(selection_get "${flags[@]}"; printf x) == "${text}x" ]] && continue 2
      sleep 0.05
    done
    fail "the $which selection does not hold '$text' but '$(selection_get "${flags[@]}")'"
  done
}
clipboard_put() { offer clipboard "$1"; }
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

# ---- Every way in, from an empty clipboard and from one with text ---------

# Right of the first line's end, in the text box: the caret lands after "abcd".
after_first_line=(350 16)

# paste_by WAY: the text comes in that way.
paste_by() {
  case $1 in
    menu-key | right-button)
      # Qt's menu is in Polish: "&Wklej". Its entry is disabled on a clipboard
      # without text, so "w" leaves the menu open, and Escape then closes it;
      # after a paste Escape reaches the text box, where it does nothing.
      if [[ $1 == menu-key ]]; then keys Menu; else click button3 200 120; fi
      sleep 0.3
      keys w Escape
      ;;
    middle-button) click button2 "${after_first_line[@]}" ;;
    *) keys "$1" ;;
  esac
}

# read_box WHAT BEFORE: the text box's whole text, by Alt+D, into $box.
# BEFORE is what the clipboard holds until then, never a text the box may
# hold, so that an Alt+D that never arrived cannot pass for a copy. The keys
# reach the program in the order they were pressed, so the copy comes after
# every earlier key and click.
read_box() {
  keys alt+d
  for _ in $(seq 200); do
    kill -0 "$app" 2>/dev/null || fail "$1: the program has died"
    box=$(clipboard_get)
    [[ -n $box && $box != "$2" ]] && return 0
    sleep 0.05
  done
  fail "$1: Alt+D copied nothing"
}

# Each case starts with "abcd" in the text box. The keyboard's ways take the
# clipboard and the middle click the primary selection; the other selection
# holds "ZZ" meanwhile, so that text taken from the wrong one shows. The
# middle click's caret stays at the start, so that text put at the caret
# instead of at the clicked point shows.
# way | what the selection it takes holds ("" for nothing) | keys that place the caret or select | the text box afterwards
paste_cases=(
  "alt+w||Left shift+Left shift+Left|abcd"
  "alt+w|XY|Left shift+Left shift+Left|aXYd"
  "ctrl+v||Left shift+Left shift+Left|abcd"
  "ctrl+v|XY|Left shift+Left shift+Left|aXYd"
  "shift+Insert||Left shift+Left shift+Left|abcd"
  "shift+Insert|XY|Left shift+Left shift+Left|aXYd"
  "menu-key||Left shift+Left shift+Left|abcd"
  "menu-key|XY|Left shift+Left shift+Left|aXYd"
  "right-button||Left shift+Left shift+Left|abcd"
  "right-button|XY|Left shift+Left shift+Left|aXYd"
  "middle-button||ctrl+Home|abcd"
  "middle-button|XY|ctrl+Home|abcdXY"
)
for entry in "${paste_cases[@]}"; do
  IFS='|' read -r way offered caret expected_box <<<"$entry"
  taken=clipboard other=primary
  [[ $way == middle-button ]] && taken=primary other=clipboard
  name="$way, ${offered:-nothing} in the $taken"
  # shellcheck disable=SC2086 # the keys are words
  keys ctrl+a a b c d $caret
  # Selecting in the text box makes the program the primary selection's
  # owner; the offers come after that.
  sleep 0.3
  offer "$other" ZZ "$taken" "$offered"
  paste_by "$way"
  kill -0 "$app" 2>/dev/null || fail "$name: the program has died"
  if [[ $taken == clipboard ]]; then read_box "$name" "$offered"; else read_box "$name" ZZ; fi
  [[ $box == "$expected_box" ]] || fail "$name: the text box holds '$box', not '$expected_box'"
  echo "ok: $name: the program lives and the text box holds '$box'"
done

# ---- An owner that hangs ----------------------------------------------------

# wl-copy stopped with SIGSTOP, for each way in. While the paste waits, Alt+O
# opens the About box within a second (and some slack); within the program's 3 s bound (and some slack
# for a busy machine) the window carries out the Alt+D given meanwhile with
# its text as it was; once the owner goes on, the next paste works.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# A reader that gives up, as the program's copy must not wait on a hung owner.
clipboard_within() { timeout 1 "${session[@]}" wl-paste --no-newline 2>/dev/null || true; }
for way in alt+w ctrl+v shift+Insert menu-key middle-button; do
  taken=clipboard other=primary
  [[ $way == middle-button ]] && taken=primary other=clipboard
  keys ctrl+a a b c d ctrl+Home
  sleep 0.3  # as above: the program's own primary selection comes first
  offer "$other" ZZ "$taken" XY
  kill -STOP "${!taken}"
  asked=$(now_ms)
  paste_by "$way"
  about_asked=$(now_ms)
  keys alt+o
  wait_for_windows "$main_window"$'\n'"$app_id"$'\tPryzmol Wertal\txdg_shell\tfloating\tfocused\t[0-9]+x[0-9]+' ||
    fail "$way: no About box while the paste waits"
  about_ms=$(($(now_ms) - about_asked))
  ((about_ms <= 1000 + 2500)) || fail "$way: the About box took $about_ms ms to open while the paste waited"
  key Return
  keys alt+d
  until [[ $(clipboard_within) == abcd ]]; do
    (($(now_ms) - asked < 20000)) || fail "$way: the window was not usable again with its text as it was"
    kill -0 "$app" 2>/dev/null || fail "$way: the program has died"
    sleep 0.05
  done
  usable_ms=$(($(now_ms) - asked))
  ((usable_ms <= 3000 + 500 + 2500)) || fail "$way: the window was usable again only after $usable_ms ms"
  kill -CONT "${!taken}"
  keys ctrl+a a b c d ctrl+End
  sleep 0.3
  offer "$taken" Nowe
  paste_by "$way"
  keys ctrl+a  # right after the paste: after Alt+W it once came first
  if [[ $taken == clipboard ]]; then read_box "$way, then" Nowe; else read_box "$way, then" abcd; fi
  [[ $box == abcdNowe ]] || fail "$way: the next paste left '$box'"
  echo "ok: $way with a hung owner: About after $about_ms ms, usable after $usable_ms ms with its text as it was; the next paste works"
done

# ---- Drops from another program --------------------------------------------

# window_at TITLE: the client area's top left corner of the window so captioned.
window_at() {
  "${session[@]}" swaymsg -t get_tree | jq -r --arg name "$1" \
    '.. | objects | select(.pid? != null and .name == $name)
     | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"'
}
# drag FROM_X FROM_Y TO_X TO_Y: the left button pressed at one point of the
# screen, carried in steps, and let go at the other.
drag() {
  local step
  swaycmd seat - cursor set "$1" "$2"
  sleep 0.2
  swaycmd seat - cursor press button1
  sleep 0.3
  for step in 1 2 3 4; do
    swaycmd seat - cursor set $(($1 + ($3 - $1) * step / 4)) $(($2 + ($4 - $2) * step / 4))
    sleep 0.2
  done
  sleep 0.3
  swaycmd seat - cursor release button1
}

# drop_from NAME OFFER...: another native client drags what it is told onto
# the text box, right of the first line's end, with "abcd" in the box and the
# caret at its start. The client's events go to its log (libwayland's), where
# the end of the drag shows as the compositor told it.
drop_from() {
  local name=$1
  shift
  keys ctrl+a a b c d ctrl+Home
  sleep 0.3
  # Nothing the text box may hold, so that a copy that never came shows.
  offer clipboard ZZ
  "${session[@]}" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$drag_source" "$@" >"$work/drag.out" 2>"$work/drag.err" &
  source_pid=$!
  source_window=
  for _ in $(seq 100); do
    source_window=$(window_at "drag source")
    [[ -n $source_window ]] && grep -qx ready "$work/drag.out" && break
    sleep 0.1
  done
  [[ -n $source_window ]] || fail "$name: the drag source has no window ($(tail -5 "$work/drag.err"))"
  # Apart from the program's window, wherever the compositor put it.
  swaycmd '[title="^drag source$"]' move position 0 0
  read -r source_x source_y < <(window_at "drag source")
  read -r x y < <(window_at 'Pryzmol "Wertal"')
  drag $((source_x + 60)) $((source_y + 60)) $((x + after_first_line[0])) $((y + after_first_line[1]))
}
# drag_ended NAME: the drag source has ended, and the program's window has the focus again.
drag_ended() {
  timeout 10 tail --pid="$source_pid" -f /dev/null || fail "$1: the drag did not end"
  wait "$source_pid" || fail "$1: the drag source failed ($(grep -v '^\[' "$work/drag.err" | tail -5))"
  source_pid=
  # Its window gone, the compositor gives the focus back to the program's.
  wait_for_windows "${main_window/(focused|-)/focused}" || fail "$1: the program's window lost the focus"
}

printf XY >"$work/xy"
wayland_session_own "$work/xy"
for entry in "${drop_cases[@]}"; do
  IFS='|' read -r name offer expected outcome <<<"$entry"
  # shellcheck disable=SC2086 # the offer is words
  drop_from "$name" ${offer/FILE/$work/xy}
  drag_ended "$name"
  read_box "$name" ZZ
  [[ $box == "$expected" ]] || fail "$name: the drop left '$box', not '$expected'"
  [[ $(grep -vx ready "$work/drag.out") == "$outcome" ]] ||
    fail "$name: the drag source saw the drop end '$(grep -vx ready "$work/drag.out")', not '$outcome'"
  if [[ $box != abcd ]]; then
    # One edit: a single Ctrl+Z takes the whole drop back.
    offer clipboard ZZ
    keys ctrl+z
    read_box "$name, then Ctrl+Z" ZZ
    [[ $box == abcd ]] || fail "$name: Ctrl+Z after the drop left '$box'"
  fi
  echo "ok: a drop of $name: the program lives and the text box holds '$expected' ($outcome)"
done

# ---- A drop from a program that hangs ---------------------------------------

# The drag source stops itself (SIGSTOP) as it is asked for its text. While
# the drop waits, the About box opens within a second of the time it takes
# with nothing waiting; the drop is given up within the program's 3 s bound
# (and the time a copy takes to show) with the text box as it was, and the
# source is told that the drag was cancelled. Once the source goes on, the
# next drop and the next paste work.
# about_after WHAT: Alt+O, until the About box has the focus, then Enter;
# how long it took to come in $about_ms.
about_after() {
  local asked about=
  asked=$(now_ms)
  keys alt+o
  for _ in $(seq 200); do
    # The hung source's window may be there too.
    about=$(windows | grep -P "^\Q$app_id\E\tPryzmol Wertal\t.*\tfocused\t" || true)
    [[ -n $about ]] && break
    sleep 0.05
  done
  [[ -n $about ]] || fail "$1: no About box"
  about_ms=$(($(now_ms) - asked))
  key Return
}
keys ctrl+a a b c d
about_after "nothing waiting"
about_alone_ms=$about_ms
offer clipboard ZZ
asked=$(now_ms)
read_box "a copy with nothing waiting" ZZ
copy_alone_ms=$(($(now_ms) - asked))

drop_from "a hung drop" stalled-text "$work/xy"
stopped() { [[ $(ps -o stat= "$source_pid") == T* ]]; }
for _ in $(seq 100); do stopped && break; sleep 0.1; done
stopped || fail "a hung drop: the drag source was never asked for its text"
asked=$(now_ms)
# The drag began with a press in the source's window, which took the focus.
swaycmd "[app_id=\"$app_id\" title=\"^Pryzmol .Wertal.\$\"] focus"
about_after "a hung drop"
((about_ms <= 1000 + about_alone_ms)) ||
  fail "a hung drop: the About box took $about_ms ms to open ($about_alone_ms ms with nothing waiting)"
read_box "a hung drop" ZZ
given_up_ms=$(($(now_ms) - asked))
[[ $box == abcd ]] || fail "a hung drop left '$box'"
((given_up_ms <= 3000 + 500 + copy_alone_ms)) ||
  fail "a hung drop was given up after $given_up_ms ms (a copy shows after $copy_alone_ms ms)"
# Awaited to the bound, from a little before the source was seen to stop: so
# the About box came while the drop waited, not after a read on the window's
# thread had given up.
((given_up_ms >= 2000)) || fail "a hung drop was given up after $given_up_ms ms, before the bound"
kill -CONT "$source_pid"
drag_ended "a hung drop"
grep -Eq '^\[[0-9. ]+\] wl_data_source@[0-9]+\.cancelled\(\)' "$work/drag.err" ||
  fail "a hung drop: the drag source was not told that the drag was cancelled"
if grep -Eq 'wl_data_source@[0-9]+\.dnd_finished\(\)' "$work/drag.err"; then
  fail "a hung drop: the drag source was told that the drop was done"
fi
drop_from "the drop after a hung one" text "$work/xy"
drag_ended "the drop after a hung one"
read_box "the drop after a hung one" ZZ
[[ $box == abcdXY ]] || fail "the drop after a hung one left '$box'"
grep -Eq '^\[[0-9. ]+\] wl_data_source@[0-9]+\.dnd_finished\(\)' "$work/drag.err" ||
  fail "the drop after a hung one: the drag source was not told that the drop was done"
keys ctrl+End
offer clipboard Nowe
keys alt+w
read_box "the paste after a hung drop" Nowe
[[ $box == abcdXYNowe ]] || fail "the paste after a hung drop left '$box'"
echo "ok: a drop from a hung program: About after $about_ms ms ($about_alone_ms ms with nothing" \
  "waiting), given up after $given_up_ms ms (a copy shows after $copy_alone_ms ms) with the text" \
  "box as it was, the source told it was cancelled; the next drop and paste work"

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
