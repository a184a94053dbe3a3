#!/usr/bin/env bash
# The real program in a real GNOME Shell (headless, as Debian ships it), as
# most Linux users meet it: natively on Wayland, where Mutter offers no
# data-control, and through XWayland (QT_QPA_PLATFORM=xcb). Keys come through
# Mutter's remote-desktop API, the windows are seen through GNOME Shell's
# introspection; wl-clipboard plays the other Wayland program and xclip the
# X11 one. On each: paste, Format and copy, read by both; Ctrl+V and
# Shift+Insert; the copied text after Exit, for both; then every other way
# in, with owners that answer and with stopped ones (testing/every_way_in.sh),
# the pointer being the remote-desktop session's too.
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

# The remote-desktop session's pointer, and the hands' look at the screen.
keys() { gnome_keys "$@" || fail "keys $*: the session's hands failed"; }
type_text() { gnome_type "$1" || fail "typing $1: the session's hands failed"; }
click() { gnome_click "$@"; }
carry() { gnome_drag "$@"; }
hold() { gnome_hands_say "pointer $2 $3" && gnome_hands_say "press $1"; }
let_go() { gnome_hands_say "release ${1:-left}"; }
screen_digest() { gnome_look "$@"; }
# GNOME Shell gives a new window the focus: it is found as the focused one.
window_geometry() {
  local at size
  wait_for_window "$1${tab}[^${tab}]*${tab}$kind${tab}focused${tab}[0-9]+x[0-9]+" || return 1
  at=$(gnome_focused_window_at) || return 1
  size=$(gnome_windows | grep -E "^$1${tab}" | grep -E "${tab}focused${tab}" | cut -f5)
  echo "$at ${size%x*} ${size#*x}"
}
selection_text() { x11_read "$@"; }
primary_from_other() {
  printf '%s' "$1" | timeout 5 "${session[@]}" xclip -selection primary -i
  wait_for_selection "$1" primary "xclip's primary selection"
}
wait_for_main_window() { wait_for_window "$main_window" || fail "$1"; }
wait_for_about_box() { wait_for_window "$about_window" || fail "$1: no About box"; }
# Mutter's title bar, or Qt's own natively.
# shellcheck disable=SC2034 # read by testing/every_way_in.sh
frame_depth=12
source "$here/testing/every_way_in.sh"

for platform in wayland xcb; do
  kind=wayland class=$app_id drag_source=$work/$(basename "${drag_sources[0]}")
  [[ $platform == xcb ]] && kind=x11 class="[^${tab}]*" drag_source=$work/$(basename "${drag_sources[1]}")
  main_window="Pryzmol \"Wertal\"${tab}$class${tab}$kind${tab}focused${tab}[0-9]+x[0-9]+"
  about_window="Pryzmol Wertal${tab}[^${tab}]*${tab}$kind${tab}focused${tab}[0-9]+x[0-9]+"
  "${session[@]}" QT_QPA_PLATFORM=$platform "$work/pryzmol-wertal" >"$work/program.log" 2>&1 &
  app=$!
  wait_for_window "$main_window" || fail "$platform: the window did not appear focused"
  every_way_in "$platform" "$drag_source"
  gnome_keys alt+k
  ended_with_zero "$platform: Koniec"
done
