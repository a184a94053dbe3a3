#!/usr/bin/env bash
# The real program in a real GNOME Shell (headless, as Debian ships it), as
# most Linux users meet it: natively on Wayland, where Mutter offers no
# data-control, and through XWayland (QT_QPA_PLATFORM=xcb). Keys come through
# Mutter's remote-desktop API, the windows are seen through GNOME Shell's
# introspection; wl-clipboard plays the other Wayland program and xclip the
# X11 one. On each: paste, Format and copy, read by both; Ctrl+V and
# Shift+Insert; the copied text after Exit, for both. Natively: an owner that stops answering holds
# neither the window (About opens at once) nor the paste (given up within
# the program's 3 s bound), and the paste after it comes back works.
#
# Usage: gnome_test.sh PROGRAM APP_ID WAYLAND_DRAG_SOURCE X11_DRAG_SOURCE
set -euo pipefail
program=$1
app_id=$2
drag_sources=("$3" "$4")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/gnome-session.sh"
work=$(mktemp -d)
cleanup() {
  for pid in ${owner:-} ${primary_owner:-} ${source_pid:-} ${app:-}; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  gnome_session_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- windows"; gnome_windows || true
  echo "--- program's output"; cat "$work/program.log" 2>/dev/null || true
  echo "--- GNOME Shell's log (last lines)"; tail -20 "$work/gnome-shell.log" 2>/dev/null || true
  # The screen as it was, beside the test's other output in the build folder.
  if [[ -n ${session[*]:-} ]] && timeout 20 "${session[@]}" gnome-screenshot -f "$work/screen.png" 2>/dev/null &&
    cp "$work/screen.png" "$PWD/desktop_gnome.png"; then
    echo "--- the screen: $PWD/desktop_gnome.png"
  fi
  exit 1
}

gnome_session_start "$work" || fail "GNOME Shell did not start"
session=("${gnome_session[@]}")
echo "ok: GNOME Shell $("${session[@]}" gnome-shell --version | sed 's/[^0-9.]//g') started"
cp "$program" "$(dirname "$program")/pryzmol-wertal-clipboard-holder" "${drag_sources[@]}" "$work/"
printf XY >"$work/xy"
gnome_session_own "$work/pryzmol-wertal" "$work/pryzmol-wertal-clipboard-holder" "$work/xy" \
  "$work/$(basename "${drag_sources[0]}")" "$work/$(basename "${drag_sources[1]}")"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Readers that give up: an owner may hang, and wl-clipboard may wait for a
# keyboard focus that GNOME gives late.
wayland_read() { timeout 5 "${session[@]}" wl-paste --no-newline 2>/dev/null || true; }
x11_read() { timeout 2 "${session[@]}" xclip -o -selection "${1:-clipboard}" 2>/dev/null || true; }

tab=$'\t'
# wait_for_window REGEX: until a window's line (gnome_windows) matches.
wait_for_window() {
  for _ in $(seq 100); do
    gnome_windows | grep -Eqx "$1" && return 0
    sleep 0.1
  done
  return 1
}
# offer TEXT [primary]: another Wayland program owns the clipboard (or the
# primary selection) with the text (an argument: fed on its input, Debian
# 12's wl-copy names a wrong type). Returns once an X11 reader sees it, and
# the window has the focus back from the surface wl-copy takes it with: keys
# meanwhile would go astray.
offer() {
  local which=${2:-clipboard} holder=owner flags=()
  [[ $which == primary ]] && holder=primary_owner flags=(--primary)
  if [[ -n ${!holder:-} ]]; then
    kill -CONT "${!holder}" 2>/dev/null || true
    kill "${!holder}" 2>/dev/null || true
    wait "${!holder}" 2>/dev/null || true
  fi
  "${session[@]}" wl-copy --foreground "${flags[@]}" -- "$1" >/dev/null 2>&1 &
  printf -v "$holder" '%s' $!
  for _ in $(seq 100); do
    if [[ $(x11_read "$which"; printf x) == "$1x" ]]; then
      wait_for_window "$main_window" || fail "the window did not get the focus back from wl-copy"
      return 0
    fi
    sleep 0.1
  done
  fail "wl-copy did not take the $which selection with '$1'"
}
# wait_for_clipboard TEXT WHAT: until the X11 reader sees the text.
wait_for_clipboard() {
  for _ in $(seq 100); do
    [[ $(x11_read; printf x) == "$1x" ]] && return 0
    sleep 0.1
  done
  fail "$2: the clipboard holds '$(x11_read)', not '$1'"
}
ended_with_zero() {
  local code=0
  timeout 20 tail --pid="$app" -f /dev/null || fail "$1 did not end the program"
  wait "$app" || code=$?
  app=
  [[ $code -eq 0 ]] || fail "exit code $code after $1"
}

quoted=$'> Dzień dobry,\n> > czy spotkanie w środę jest aktualne?\n>> Zażółć gęślą jaźń -> ok\n'
cleaned=$'Dzień dobry,\nczy spotkanie w środę jest aktualne?\nZażółć gęślą jaźń -ok\n'

# ---- The everyday road, natively and through XWayland -----------------------

for platform in wayland xcb; do
  # Natively its app id is the WM class GNOME sees.
  kind=wayland class=$app_id
  [[ $platform == xcb ]] && kind=x11 class="[^${tab}]*"
  main_window="Pryzmol \"Wertal\"${tab}$class${tab}$kind${tab}focused${tab}[0-9]+x[0-9]+"
  "${session[@]}" QT_QPA_PLATFORM=$platform "$work/pryzmol-wertal" >"$work/program.log" 2>&1 &
  app=$!
  wait_for_window "$main_window" || fail "$platform: the window did not appear focused"
  echo "ok: $platform: the window is up and focused"

  offer "$quoted"
  gnome_keys alt+w alt+f alt+d
  wait_for_clipboard "$cleaned" "$platform: Wklej, Formatuj text, Do schowka"
  [[ $(wayland_read; printf x) == "${cleaned}x" ]] || fail "$platform: a Wayland reader sees '$(wayland_read)'"
  echo "ok: $platform: Wklej, Formatuj text and Do schowka; an X11 and a Wayland reader see the cleaned text"

  offer XY
  gnome_keys ctrl+a BackSpace ctrl+v shift+Insert alt+d
  wait_for_clipboard XYXY "$platform: Ctrl+V, then Shift+Insert"
  echo "ok: $platform: Ctrl+V and Shift+Insert paste too"

  offer "$quoted"
  gnome_keys ctrl+a BackSpace alt+w alt+f alt+d
  wait_for_clipboard "$cleaned" "$platform: the text to keep"
  gnome_keys alt+k
  ended_with_zero "$platform: Koniec"
  [[ $(x11_read; printf x) == "${cleaned}x" ]] || fail "$platform: after Koniec an X11 reader sees '$(x11_read)'"
  [[ $(wayland_read; printf x) == "${cleaned}x" ]] ||
    fail "$platform: after Koniec a Wayland reader sees '$(wayland_read)'"
  echo "ok: $platform: Koniec ends the program with 0; the text stays for an X11 and a Wayland reader"
done

# ---- Every way in, and owners that stop answering ------------------------

# On each platform: the context menu (by the Menu key and by the right
# button), the middle click with the primary selection and drops from
# another program of that platform, from owners that answer; then each way
# in from an owner that stops: the window stays answering (the About box
# opens within a second of its time with nothing waiting), the paste is
# given up within the program's 3 s bound with the text box as it was, and
# once the owner comes back the next paste takes its text. The pointer is
# the remote-desktop session's; the drops land in the text box's middle,
# below its one line, and the middle click too: text put at the caret
# instead, at the start, shows.
source "$here/testing/everyday_clipboard_cases.sh"
# way | what the selection it takes holds | the text box afterwards
other_ways_cases=(
  "menu-key|XY|XYabcd"
  "right-button|XY|XYabcd"
  "middle-button|XY|abcdXY"
)

# the primary selection's text once it is TEXT, or a failure after SECONDS
wait_for_primary() {
  local until=$(($(now_ms) + $2 * 1000))
  while [[ $(x11_read primary) != "$1" ]]; do
    (($(now_ms) < until)) || fail "$3: the text box holds '$(x11_read primary)', not '$1'"
    kill -0 "$app" 2>/dev/null || fail "$3: the program has died"
    sleep 0.05
  done
}
# open_about: Alt+O, until the About box is up; how long it took in $about_ms.
open_about() {
  local asked
  asked=$(now_ms)
  gnome_keys alt+o
  wait_for_window "$about_window" || fail "$1: no About box"
  about_ms=$(($(now_ms) - asked))
}
close_about() {
  gnome_keys Return
  wait_for_window "$main_window" || fail "Enter did not close the About box"
}
# "abcd" in the text box, the caret at its start.
box_abcd() {
  gnome_keys ctrl+a BackSpace
  gnome_type abcd
  gnome_keys ctrl+Home
}
# menu_by KEYS|CLICK...: the context menu opened, and open: keys given before
# Qt shows it would reach the text box. It crosses a line of the screen just
# below the text box's middle, whether it opens at the caret or at the
# pointer there (the line, below the caret's, does not blink).
menu_by() {
  local before _
  before=$(gnome_look "${menu_probe[@]}") || fail "the screen cannot be seen"
  "$@" || fail "$*: the session's hands failed"
  for _ in $(seq 200); do
    [[ $(gnome_look "${menu_probe[@]}") != "$before" ]] && return 0
    sleep 0.05
  done
  fail "$*: no context menu"
}
# paste_by WAY: the text comes in that way. Qt's menu is in Polish:
# "&Wklej".
paste_by() {
  case $1 in
    menu-key) menu_by gnome_keys Menu && gnome_keys w ;;
    right-button) menu_by gnome_click right "${box_middle[@]}" && gnome_keys w ;;
    middle-button) gnome_click middle "${box_middle[@]}" ;;
    *) gnome_keys "$1" ;;
  esac || fail "$1: the session's hands failed"
}
# drop_from KIND: another program of the platform drags its offer (KIND and
# FILE, drag_offer.h) from its window to the text box's middle.
drop_from() {
  local source_at
  "${session[@]}" QT_QPA_PLATFORM=$platform "$work/$(basename "$drag_source")" "$1" "$work/xy" \
    >"$work/drag.out" 2>"$work/drag.err" &
  source_pid=$!
  wait_for_window "drag source${tab}[^${tab}]*${tab}$kind${tab}focused${tab}[0-9]+x[0-9]+" ||
    fail "$1: the drag source has no window ($(cat "$work/drag.err"))"
  for _ in $(seq 100); do grep -qx ready "$work/drag.out" && break; sleep 0.05; done
  source_at=$(gnome_focused_window_at) || fail "$1: the drag source's window is not on the screen"
  read -r source_x source_y <<<"$source_at"
  gnome_drag $((source_x + 50)) $((source_y + 70)) "${box_middle[@]}" || fail "$1: no drag"
  # A text is let go once the program says it takes it (a drop before its
  # answer would be refused); anything else once it has been carried there.
  if [[ $1 == *text ]]; then
    for _ in $(seq 200); do grep -q 'a target takes a copy' "$work/drag.err" && break; sleep 0.05; done
    grep -q 'a target takes a copy' "$work/drag.err" || fail "$1: the program never took the drag"
  fi
  gnome_hands_say "release left" || fail "$1: the button was not let go"
}
# source_ended [OUTCOME]: the drag source has ended (having heard OUTCOME);
# what it heard in $heard.
source_ended() {
  timeout 10 tail --pid="$source_pid" -f /dev/null || fail "the drag did not end"
  wait "$source_pid" || true
  source_pid=
  heard=$(grep -vx ready "$work/drag.out" || true)
  [[ -z ${1:-} || $heard == "$1" ]] || fail "the drag source saw the drop end '$heard', not '$1'"
}

for platform in wayland xcb; do
  kind=wayland class=$app_id drag_source=${drag_sources[0]}
  [[ $platform == xcb ]] && kind=x11 class="[^${tab}]*" drag_source=${drag_sources[1]}
  main_window="Pryzmol \"Wertal\"${tab}$class${tab}$kind${tab}focused${tab}[0-9]+x[0-9]+"
  about_window="Pryzmol Wertal${tab}[^${tab}]*${tab}$kind${tab}focused${tab}[0-9]+x[0-9]+"
  "${session[@]}" QT_QPA_PLATFORM=$platform "$work/pryzmol-wertal" >"$work/program.log" 2>&1 &
  app=$!
  wait_for_window "$main_window" || fail "$platform: the window did not appear focused"
  window_at=$(gnome_focused_window_at) || fail "$platform: the window is not on the screen"
  read -r window_x window_y <<<"$window_at"
  size=$(gnome_windows | grep -Ex "$main_window" | cut -f5)
  # The window's middle is its text box's.
  box_middle=($((window_x + ${size%x*} / 2)) $((window_y + ${size#*x} / 2)))
  menu_probe=("$window_x" $((box_middle[1] + 10)) $((${size%x*} + 100)) 1)
  # Its caption, where a click gives the window the focus and nothing else.
  caption=($((window_x + ${size%x*} / 2)) $((window_y + 12)))

  for entry in "${other_ways_cases[@]}"; do
    IFS='|' read -r way offered expected <<<"$entry"
    box_abcd
    if [[ $way == middle-button ]]; then offer ZZ && offer "$offered" primary; else offer "$offered"; fi
    paste_by "$way"
    gnome_keys alt+d
    wait_for_clipboard "$expected" "$platform: $way"
    echo "ok: $platform: $way takes the text in"
  done
  for entry in "${drop_cases[@]}"; do
    IFS='|' read -r name what expected outcome <<<"$entry"
    box_abcd
    offer ZZ
    drop_from "${what% FILE}"
    source_ended "$outcome"
    wait_for_window "$main_window" || fail "$platform: a drop of $name: the window lost the focus"
    gnome_keys alt+d
    wait_for_clipboard "$expected" "$platform: a drop of $name"
    echo "ok: $platform: a drop of $name leaves '$expected' ($outcome)"
  done

  # How long this machine takes to show a key's effect, and the About box
  # with nothing waiting: the bounds below are the program's own on top.
  box_abcd
  seen_after=$(now_ms)
  gnome_keys ctrl+a
  wait_for_primary abcd 10 "$platform: typing"
  seen_after=$(($(now_ms) - seen_after))
  open_about "$platform: nothing waiting"
  close_about
  about_alone_ms=$about_ms

  # The text box is watched through the selection that the way in does not
  # take: Ctrl+A makes the program the primary selection's owner with the
  # whole text, Alt+D the clipboard's; either, given while the paste waits,
  # is carried out after it.
  for way in alt+w menu-key right-button middle-button drop; do
    box_abcd
    case $way in
      middle-button | drop)
        watch=(alt+d) watched=clipboard
        offer ZZ
        ;;
      *)
        watch=(ctrl+a) watched=primary
        # Another program's selection meanwhile, so that only a new Ctrl+A shows.
        printf ZZ | timeout 5 "${session[@]}" xclip -selection primary -i
        wait_for_primary ZZ 10 "$platform: xclip's primary selection"
        ;;
    esac
    case $way in
      drop)
        drop_from stalled-text
        for _ in $(seq 200); do [[ $(ps -o stat= "$source_pid") == T* ]] && break; sleep 0.05; done
        [[ $(ps -o stat= "$source_pid") == T* ]] || fail "$platform: the drag source was never asked for its text"
        asked=$(now_ms)
        # The drag source's window, stopped, keeps the focus it took.
        gnome_click left "${caption[@]}" || fail "$platform: no click on the caption"
        wait_for_window "$main_window" || fail "$platform: the window did not take the focus back"
        ;;
      middle-button)
        offer XY primary
        stopped=$primary_owner
        ;;
      *)
        offer XY
        stopped=$owner
        ;;
    esac
    if [[ $way != drop ]]; then
      kill -STOP "$stopped"
      asked=$(now_ms)
      paste_by "$way"
    fi
    open_about "$platform: $way while the text is waited for"
    ((about_ms <= 1000 + about_alone_ms)) ||
      fail "$platform: $way: the About box took $about_ms ms to open while the text was waited for ($about_alone_ms ms alone)"
    close_about
    gnome_keys "${watch[@]}"
    if [[ $watched == primary ]]; then
      wait_for_primary abcd 10 "$platform: $way with the owner stopped"
    else
      wait_for_clipboard abcd "$platform: $way with the owner stopped"
    fi
    ended_ms=$(($(now_ms) - asked))
    ((ended_ms <= 3500 + seen_after)) ||
      fail "$platform: $way: given up after $ended_ms ms (a key shows after $seen_after ms)"

    # The same owner goes on, and its text comes in (for a drop: the
    # stopped program hears the drop refused, and the next drop's text).
    if [[ $way == drop ]]; then
      # What it then hears is the compositor's word: Mutter tells a native
      # source of a drop given up that it was taken.
      kill -CONT "$source_pid"
      source_ended
      echo "ok: $platform: the stopped drag source went on and heard '$heard'"
      box_abcd
      offer ZZ
      drop_from text
      source_ended copy
      wait_for_window "$main_window" || fail "$platform: the next drop: the window lost the focus"
      gnome_keys alt+d
      wait_for_clipboard abcdXY "$platform: the next drop"
    else
      kill -CONT "$stopped"
      gnome_keys End
      paste_by "$way"
      gnome_keys alt+d
      wait_for_clipboard abcdXY "$platform: $way once the owner came back"
    fi
    echo "ok: $platform: $way from a stopped owner: About after $about_ms ms ($about_alone_ms ms alone)," \
      "given up after $ended_ms ms (a key shows after $seen_after ms); once it goes on, its text comes in"
  done
  gnome_keys alt+k
  ended_with_zero "$platform: Koniec"
done
