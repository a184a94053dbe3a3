#!/usr/bin/env bash
# The real program on the real X11 platform plugin, under a window manager on
# a virtual X server, while other processes own and read the clipboard in the
# ways that go wrong in practice: nobody owns it, it holds only an image, its
# owner hangs, answers slowly or vanishes mid-transfer, 10 MB texts read by
# several processes at once. Each comes in by every way there is: Wklej,
# Ctrl+V, Shift+Insert and the context menu; the primary selection by the
# middle click, and drops from another program. In every case the program
# must live, and its text box hold either its old text or the whole new text,
# never a part.
# Then the copied text after the program has ended: kept by our holder until
# another program copies, or handed to a clipboard manager when one runs.
set -euo pipefail
program=$1 peer=$2 drag_source=$3
source "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
background=()
cleanup() {
  [[ -n ${app:-} ]] && kill -CONT "$app" 2>/dev/null && kill "$app" 2>/dev/null
  for pid in "${background[@]}"; do kill -CONT "$pid" 2>/dev/null && kill "$pid" 2>/dev/null; done
  for pid in $(holders); do kill "$pid" 2>/dev/null; done
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$work/program.err"; exit 1; }

virtual_display_start 1024x768x24
export XDG_RUNTIME_DIR=$work HOME=$work
openbox >/dev/null 2>&1 &
background+=($!)
sleep 1

# The holders started by a program on this display (tests may run side by side).
holders() {
  local pid
  for pid in $(pgrep -f pryzmol-wertal-clipboard-holder); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY"; then echo "$pid"; fi
  done
}

# own TEXT_FILE [TYPE [SELECTION]]: another program owns the clipboard (or
# the primary selection) with the file's bytes.
own() {
  local type=${2:-UTF8_STRING} selection=${3:-clipboard}
  xclip -selection "$selection" -quiet -t "$type" -i "$1" >/dev/null 2>&1 &
  owner=$!
  background+=("$owner")
  for _ in $(seq 50); do
    # The program offers the same types while its own copy is still the selection.
    if [[ -z ${window:-} ]] || ! "$peer" same-client "$window" "${selection^^}"; then
      [[ $(timeout 5 xclip -selection "$selection" -o -t TARGETS 2>/dev/null) == *"$type"* ]] && return
    fi
    sleep 0.1
  done
  fail "xclip did not take the $selection selection"
}
# A hung owner goes without answering late: Qt would take a late answer to an
# abandoned request for the answer to the next one.
disown_clipboard() { kill -KILL "$owner" 2>/dev/null || true; wait "$owner" 2>/dev/null || true; }

# peer_owns TEXT_FILE MODE ARG...: one of the test's own misbehaving owners.
peer_owns() {
  "$peer" "${@:2}" <"$1" >"$work/peer.out" &
  owner=$!
  background+=("$owner")
  for _ in $(seq 50); do grep -qx ready "$work/peer.out" 2>/dev/null && return; sleep 0.1; done
  fail "$peer $* did not start"
}

start_program() {
  "$program" 2>"$work/program.err" &
  app=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name '^Pryzmol "Wertal"$' | head -1)
  [[ -n $window ]] || fail "no window appeared"
  xdotool windowfocus --sync "$window"
}
key() { xdotool key --clearmodifiers "$1"; }
alive() { kill -0 "$app" 2>/dev/null || fail "$1: the program has died ($(cat "$work/program.err"))"; }

# read_box FILE: Alt+D, then the clipboard once the program has taken it.
# Keys are handled in order, so by then every earlier key has been handled too.
read_box() {
  # A copy that the program made before would pass for this one.
  if "$peer" same-client "$window"; then
    printf 'x' | xclip -selection clipboard -i
    for _ in $(seq 50); do "$peer" same-client "$window" || break; sleep 0.1; done
  fi
  key alt+d
  for _ in $(seq 150); do
    kill -0 "$app" 2>/dev/null || fail "the program has died"
    "$peer" same-client "$window" && break
    sleep 0.2
  done
  timeout 20 xclip -selection clipboard -o -t UTF8_STRING >"$1" || fail "the copy cannot be read"
}

# readers_get_whole FILE WHO: a reader that vanishes mid-transfer, then two
# readers at once, each of which must get the whole of FILE.
readers_get_whole() {
  xclip -selection clipboard -o >/dev/null &
  local vanishing=$!
  sleep 0.05
  kill "$vanishing" 2>/dev/null || true
  xclip -selection clipboard -o >"$work/reader-1" &
  local reader_1=$!
  xclip -selection clipboard -o >"$work/reader-2" &
  wait "$reader_1" $!
  cmp -s "$work/reader-1" "$1" && cmp -s "$work/reader-2" "$1" ||
    fail "$2 did not give the whole text to two readers at once"
}

# ---- Paste and Copy, as the user sees them ---------------------------------

# in_box TEXT KEYS...: the text box holds TEXT, then the keys move the caret.
in_box() {
  xdotool mousemove --window "$window" 100 100 click 1
  key ctrl+a
  xdotool type --delay 20 "$1"
  for k in ctrl+Home "${@:2}"; do key "$k"; done
}
printf 'XY' >"$work/xy"

start_program
source "$(dirname "$0")/testing/everyday_clipboard_cases.sh"
for entry in "${everyday_clipboard_cases[@]}"; do
  IFS='|' read -r name caret keys expected clipboard <<<"$entry"
  own "$work/xy"
  # shellcheck disable=SC2086 # the keys are words
  in_box abcd $caret
  for k in $keys; do key "$k" && sleep 0.3; done  # a button pressed again within 0.1 s clicks once
  sleep 0.3
  [[ $(timeout 5 xclip -selection clipboard -o) == "$clipboard" ]] ||
    fail "$name: the clipboard holds '$(timeout 5 xclip -selection clipboard -o)'"
  read_box "$work/box"
  [[ $(cat "$work/box") == "$expected" ]] || fail "$name: the text box holds '$(cat "$work/box")'"
  disown_clipboard
  echo "ok: $name"
done
key alt+k
timeout 10 tail --pid="$app" -f /dev/null || fail "Alt+K did not end the program"
app= window=
sleep 0.5  # the holder of the last copy
for pid in $(holders); do kill "$pid"; done

# ---- Paste ---------------------------------------------------------------

printf 'Stary tekst w polu.' >"$work/old"
printf 'Nowy tekst, cały.' >"$work/new"
head -c 1000000 /dev/urandom | base64 -w 76 >"$work/new-1mb"
head -c 7600000 /dev/urandom | base64 -w 76 >"$work/new-10mb"
convert -size 16x16 xc:red "png:$work/image.png"

start_program
own "$work/old"
key alt+w
read_box "$work/box"
cmp -s "$work/box" "$work/old" || { od -c "$work/box" | head; fail "the text box did not take the starting text"; }

# case | how the clipboard is prepared | the new text it offers | whether it must arrive
paste_cases=(
  "nobody owns the clipboard|own \$work/new; disown_clipboard|new"
  "the clipboard holds only an image|own \$work/image.png image/png|new"
  "the owner never answers|own \$work/new; kill -STOP \$owner|new"
  "the owner answers slowly|peer_owns \$work/new owner --delay-ms 1000|new|must take"
  "the owner vanishes mid-transfer|peer_owns \$work/new-1mb owner --vanish-after 100000|new-1mb"
  "10 MB while another process reads it|own \$work/new-10mb; xclip -selection clipboard -o >\$work/other-reader & background+=(\$!)|new-10mb"
)
# paste_by WAY: the clipboard's text comes in that way.
paste_by() {
  case $1 in
    context-menu)
      # Qt's menu is in Polish: "&Wklej". It stays shut to a clipboard
      # without text, and Escape then closes it.
      xdotool mousemove --window "$window" 200 120 click 3
      sleep 0.5
      key w
      sleep 0.3
      key Escape
      ;;
    *) key "$1" ;;
  esac
}
paste_ways=(alt+w ctrl+v shift+Insert context-menu)

for entry in "${paste_cases[@]}"; do
  IFS='|' read -r name prepare offered must_take <<<"$entry"
  for way in "${paste_ways[@]}"; do
    in_box "$(cat "$work/old")" ctrl+a
    cp "$work/old" "$work/before"
    eval "$prepare"
    paste_by "$way"
    read_box "$work/box"
    alive "$name, $way"
    if cmp -s "$work/box" "$work/before" && [[ -z $must_take ]]; then
      outcome="kept its old text"
    elif cmp -s "$work/box" "$work/$offered"; then
      outcome="took the whole new text"
    else
      fail "$name, $way: the text box holds $(wc -c <"$work/box") bytes, neither the old nor the new text"
    fi
    disown_clipboard
    echo "ok: $name, $way: the program lives and $outcome"
  done
done

# Where the clipboard did answer, the text must have come through.
own "$work/new"
key alt+w
read_box "$work/box"
[[ $(tail -c "$(wc -c <"$work/new")" "$work/box") == "$(cat "$work/new")" ]] ||
  fail "a clipboard that answers was not pasted"
disown_clipboard

# ---- The middle click ------------------------------------------------------

# Right of the first line's end, in the text box: the caret lands after "abcd".
after_first_line=(350 16)

# case | how the primary selection is prepared | the text box afterwards
primary_cases=(
  "nobody owns the primary selection|own \$work/xy UTF8_STRING primary; disown_clipboard|abcd"
  "the primary selection's owner never answers|own \$work/xy UTF8_STRING primary; kill -STOP \$owner|abcd"
  "the primary selection holds text|own \$work/xy UTF8_STRING primary|abcdXY"
)
for entry in "${primary_cases[@]}"; do
  IFS='|' read -r name prepare expected <<<"$entry"
  in_box abcd
  eval "$prepare"
  xdotool mousemove --window "$window" "${after_first_line[@]}" click 2
  read_box "$work/box"
  alive "$name"
  [[ $(cat "$work/box") == "$expected" ]] || fail "$name: the middle click left '$(cat "$work/box")'"
  disown_clipboard
  echo "ok: $name: the middle click leaves '$expected'"
done

# ---- Drops from another program --------------------------------------------

# drag FROM_X FROM_Y TO_WINDOW TO_X TO_Y: the left button pressed, carried and let go.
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

for entry in "${drop_cases[@]}"; do
  IFS='|' read -r name offer expected outcome <<<"$entry"
  in_box abcd
  # shellcheck disable=SC2086 # the offer is words
  "$drag_source" ${offer/FILE/$work/xy} >"$work/drag.out" 2>/dev/null &
  source_pid=$!
  background+=("$source_pid")
  for _ in $(seq 50); do grep -qx ready "$work/drag.out" 2>/dev/null && break; sleep 0.1; done
  source_window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$source_pid" --name '^drag source$' | head -1)
  [[ -n $source_window ]] || fail "$name: the drag source has no window"
  eval "$(xdotool getwindowgeometry --shell "$source_window")"
  drag $((X + 60)) $((Y + 60)) "$window" "${after_first_line[@]}"
  timeout 10 tail --pid="$source_pid" -f /dev/null || fail "$name: the drag did not end"
  xdotool windowfocus --sync "$window"
  read_box "$work/box"
  alive "$name"
  [[ $(cat "$work/box") == "$expected" ]] || fail "$name: the drop left '$(cat "$work/box")'"
  [[ $(grep -vx ready "$work/drag.out") == "$outcome" ]] ||
    fail "$name: the drag source saw the drop end '$(grep -vx ready "$work/drag.out")', not '$outcome'"
  echo "ok: a drop of $name leaves '$expected' ($outcome)"
done

# ---- Copy: a 10 MB text to several readers --------------------------------

# A paste that outlasts its bound is given up whole; on a busy machine 10 MB
# may, so the paste is asked for again, as a user would, before it counts.
for attempt in 1 2 3; do
  key alt+d  # selects everything, so that the paste replaces it
  sleep 0.5
  own "$work/new-10mb"
  key alt+w
  read_box "$work/box"
  cmp -s "$work/box" "$work/new-10mb" && break
  [[ $attempt -lt 3 ]] || fail "the 10 MB text did not arrive whole"
done
disown_clipboard
key alt+d
sleep 0.5
readers_get_whole "$work/new-10mb" "the program's copy"
alive "10 MB copy"
echo "ok: a 10 MB copy read whole by two processes at once, after a reader that vanished"

key alt+k
timeout 10 tail --pid="$app" -f /dev/null || fail "Alt+K did not end the program"
code=0 && wait "$app" || code=$?
app= window=
[[ $code -eq 0 ]] || fail "exit code $code"

# ---- After the program: the holder ----------------------------------------

[[ -n $(holders) ]] || fail "no holder keeps the copied text"
readers_get_whole "$work/new-10mb" "the holder"
echo "ok: after Alt+K the holder gives the whole 10 MB text to two readers at once, after a reader that vanished"

# The program started again pastes the kept text; its own copy then ends the holder.
start_program
key alt+w
read_box "$work/box"
cmp -s "$work/box" "$work/new-10mb" || fail "the program started again did not paste the kept text"
for _ in $(seq 10); do [[ -z $(holders) ]] && break; sleep 0.1; done
[[ -z $(holders) ]] || fail "the holder outlived the program's next copy by a second"
echo "ok: the program started again pastes the kept text, and its copy ends the holder"
key alt+k
timeout 10 tail --pid="$app" -f /dev/null || fail "Alt+K did not end the program"
app= window=

own "$work/new"
for _ in $(seq 10); do [[ -z $(holders) ]] && break; sleep 0.1; done
[[ -z $(holders) ]] || fail "the holder outlived the next owner of the clipboard by a second"
disown_clipboard
echo "ok: the holder ends within a second once another program copies"

# end_after_copy HOW: the box gets the text, Alt+D, then the program ends HOW.
end_after_copy() {
  start_program
  own "$work/new"
  key alt+w
  read_box "$work/box"
  disown_clipboard
  key alt+d
  sleep 0.3
  case $1 in
    alt+k) key alt+k ;;
    close-box) xdotool windowfocus --sync "$window" && key alt+F4 ;;
  esac
  timeout 10 tail --pid="$app" -f /dev/null || fail "the program did not end ($1)"
  code=0 && wait "$app" || code=$?
  app= window=
  [[ $code -eq 0 ]] || fail "exit code $code ($1)"
}

end_after_copy close-box
[[ $(timeout 5 xclip -selection clipboard -o) == "$(cat "$work/new")" ]] ||
  fail "after the close box the copied text is gone"
echo "ok: after the close box the copied text is still on the clipboard"
own "$work/old"
disown_clipboard

# Another program copied after us: the clipboard is not ours to keep.
start_program
key alt+d
sleep 0.3
own "$work/old"
key alt+k
timeout 10 tail --pid="$app" -f /dev/null || fail "Alt+K did not end the program"
app= window=
[[ -z $(holders) ]] || fail "a holder started although the clipboard was another program's"
[[ $(timeout 5 xclip -selection clipboard -o) == "$(cat "$work/old")" ]] ||
  fail "the other program's clipboard was taken"
disown_clipboard
echo "ok: no holder when another program copied last"

# A clipboard manager runs: it gets the text and no holder starts.
peer_owns /dev/null manager "$work/saved"
manager=$owner
end_after_copy alt+k
[[ -z $(holders) ]] || fail "a holder started beside a clipboard manager"
cmp -s "$work/saved" "$work/new" || fail "the clipboard manager did not get the text"
kill "$manager"
echo "ok: with a clipboard manager running it gets the text and no holder starts"
