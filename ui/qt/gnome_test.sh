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
# Usage: gnome_test.sh PROGRAM APP_ID
set -euo pipefail
program=$1
app_id=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/gnome-session.sh"
work=$(mktemp -d)
cleanup() {
  for pid in ${owner:-} ${primary_owner:-} ${app:-}; do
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
  exit 1
}

gnome_session_start "$work" || fail "GNOME Shell did not start"
session=("${gnome_session[@]}")
echo "ok: GNOME Shell $("${session[@]}" gnome-shell --version | sed 's/[^0-9.]//g') started"
cp "$program" "$(dirname "$program")/pryzmol-wertal-clipboard-holder" "$work/"
gnome_session_own "$work/pryzmol-wertal" "$work/pryzmol-wertal-clipboard-holder"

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
# offer TEXT: another Wayland program owns the clipboard with the text (an
# argument: fed on its input, Debian 12's wl-copy names a wrong type). Returns
# once an X11 reader sees it, and the window has the focus back from the
# surface wl-copy takes it with: keys meanwhile would go astray.
offer() {
  if [[ -n ${owner:-} ]]; then
    kill -CONT "$owner" 2>/dev/null || true
    kill "$owner" 2>/dev/null || true
    wait "$owner" 2>/dev/null || true
  fi
  "${session[@]}" wl-copy --foreground -- "$1" >/dev/null 2>&1 &
  owner=$!
  for _ in $(seq 100); do
    if [[ $(x11_read; printf x) == "$1x" ]]; then
      wait_for_window "$main_window" || fail "the window did not get the focus back from wl-copy"
      return 0
    fi
    sleep 0.1
  done
  fail "wl-copy did not take the clipboard with '$1'"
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

# ---- An owner that stops answering, natively -------------------------------

# The text box's text is watched through the primary selection: Ctrl+A, given
# while the paste waits, is carried out after it, and makes the program the
# selection's owner with the whole text. The clipboard's owner stays the
# stopped one, whose coming back the last paste meets.
"${session[@]}" "$work/pryzmol-wertal" >"$work/program.log" 2>&1 &
app=$!
main_window="Pryzmol \"Wertal\"${tab}$app_id${tab}wayland${tab}focused${tab}[0-9]+x[0-9]+"
wait_for_window "$main_window" || fail "stopped owner: the window did not appear focused"
# the primary selection's text once it is TEXT, or a failure after SECONDS
wait_for_primary() {
  local until=$(($(now_ms) + $2 * 1000))
  while [[ $(x11_read primary) != "$1" ]]; do
    (($(now_ms) < until)) || fail "$3: the text box holds '$(x11_read primary)', not '$1'"
    kill -0 "$app" 2>/dev/null || fail "$3: the program has died"
    sleep 0.05
  done
}
gnome_type abcd
# How long this machine takes to show a key's effect: the bounds below are
# the program's own on top of it.
seen_after=$(now_ms)
gnome_keys ctrl+a
wait_for_primary abcd 10 "typing"
seen_after=$(($(now_ms) - seen_after))
about_window="Pryzmol Wertal${tab}[^${tab}]*${tab}wayland${tab}focused${tab}[0-9]+x[0-9]+"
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
open_about "nothing waiting"
close_about
about_alone_ms=$about_ms
gnome_keys End
# Another program's selection meanwhile, so that only a new Ctrl+A shows.
printf ZZ | timeout 5 "${session[@]}" xclip -selection primary -i
wait_for_primary ZZ 10 "xclip's primary selection"
offer XY
kill -STOP "$owner"
asked=$(now_ms)
gnome_keys alt+w
open_about "while the paste waits"
((about_ms <= 1000 + about_alone_ms)) ||
  fail "the About box took $about_ms ms to open while the paste waited ($about_alone_ms ms alone)"
close_about
gnome_keys ctrl+a
wait_for_primary abcd 10 "with the owner stopped"
ended_ms=$(($(now_ms) - asked))
((ended_ms <= 3500 + seen_after)) ||
  fail "the paste ended after $ended_ms ms (a key shows after $seen_after ms)"
echo "ok: a stopped owner: About after $about_ms ms ($about_alone_ms ms alone)," \
  "the paste given up after $ended_ms ms (a key shows after $seen_after ms)"

kill -CONT "$owner"
# Alt+D copies after the paste: the buttons' Alt keys click in their order.
gnome_keys End alt+w alt+d
wait_for_clipboard abcdXY "the paste after the owner came back"
echo "ok: once the owner comes back, the next paste takes its text"
gnome_keys alt+k
ended_with_zero "Koniec"
