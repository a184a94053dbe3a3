#!/usr/bin/env bash
# The clipboard cleaner in a real GNOME Shell (headless, as Debian ships it):
# Mutter offers no data-control, so the cleaner takes XWayland's clipboard,
# which Mutter keeps in step with its own, while a native Wayland program
# (wl-copy) owns it and Wayland and X11 programs read it. The shared table's
# cases of text, an empty clipboard and an owner that stops answering (exit
# 3 within the cleaner's 3 s bound), with and without -a.
#   gnome_test.sh CLEANER
set -euo pipefail
cleaner=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../testing/clean_clipboard_cases.sh"
source "$here/../../scripts/gnome-session.sh"
work=$(mktemp -d)
cleanup() {
  if [[ -n ${owner:-} ]]; then kill -CONT "$owner" 2>/dev/null || true; kill "$owner" 2>/dev/null || true; fi
  for pid in $(cleaners); do kill "$pid" 2>/dev/null || true; done
  gnome_session_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- GNOME Shell's log (last lines)"; tail -20 "$work/gnome-shell.log" 2>/dev/null || true
  exit 1
}

gnome_session_start "$work" || fail "GNOME Shell did not start"
session=("${gnome_session[@]}")
cp "$cleaner" "$work/cleaner"
gnome_session_own "$work/cleaner"
echo "ok: GNOME Shell $("${session[@]}" gnome-shell --version | sed 's/[^0-9.]//g') started"

# The cleaners serving the clean text in the background of this session.
cleaners() { pgrep -f "^$work/cleaner" || true; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
wayland_read() { timeout 5 "${session[@]}" wl-paste --no-newline 2>/dev/null; }
x11_read() { timeout 2 "${session[@]}" xclip -o -selection clipboard 2>/dev/null; }

disown_clipboard() {
  if [[ -n ${owner:-} ]]; then
    kill -CONT "$owner" 2>/dev/null || true
    kill "$owner" 2>/dev/null || true
    wait "$owner" 2>/dev/null || true
  fi
  owner=
  for pid in $(cleaners); do kill "$pid" 2>/dev/null || true; done
}
# own_text FILE: wl-copy owns the clipboard with the file's text (an
# argument: fed on its input, Debian 12's wl-copy names a wrong type).
own_text() {
  local text
  disown_clipboard
  text=$(cat "$1"; printf x)
  "${session[@]}" wl-copy --foreground -- "${text%x}" >/dev/null 2>&1 &
  owner=$!
  for _ in $(seq 100); do
    [[ "$(x11_read; printf x)" == "$(cat "$1"; printf x)" ]] && return 0
    sleep 0.1
  done
  fail "wl-copy did not take the clipboard"
}
own_nothing() {
  disown_clipboard
  timeout 5 "${session[@]}" wl-copy --clear || fail "wl-copy did not clear the clipboard"
  for _ in $(seq 50); do
    [[ -z $(timeout 2 "${session[@]}" xclip -o -selection clipboard -t TARGETS 2>/dev/null) ]] && return 0
    sleep 0.1
  done
  fail "the clipboard stays owned"
}
run_cleaner() {
  local started
  code=0
  started=$(now_ms)
  timeout 30 "${session[@]}" "$work/cleaner" "${cleaner_options[@]}" >"$work/out" 2>"$work/err" ||
    code=$?
  ran_ms=$(($(now_ms) - started))
}
check_run() {
  [[ $code == 124 ]] && fail "$1: the cleaner did not end"
  [[ $code == "$2" ]] || fail "$1: exit code $code, not $2 ($(cat "$work/err"))"
  [[ ! -s $work/out ]] || fail "$1: it printed $(cat "$work/out")"
}

quick_ms=0
for row in "${clean_clipboard_cases[@]}"; do
  IFS='|' read -r name _ options setup before expected_code after <<<"$row"
  # NUL bytes cannot be an argument of wl-copy; rich text and pictures are
  # the X11 and sway tests' (a Qt owner).
  [[ $setup == text || $setup == hung || $setup == empty ]] || continue
  [[ $before == *'\000'* ]] && continue
  read -ra cleaner_options <<<"$options"
  printf "$before" >"$work/before"
  if [[ $setup == empty ]]; then own_nothing; else own_text "$work/before"; fi
  [[ $setup == hung ]] && kill -STOP "$owner"
  run_cleaner
  check_run "$name" "$expected_code"
  if [[ $setup == hung ]]; then
    # On top of what a run that waits for nobody takes on this machine.
    ((ran_ms <= 3500 + quick_ms)) ||
      fail "$name: the cleaner gave up after $ran_ms ms (a quick run takes $quick_ms ms)"
    kill -CONT "$owner"
    name="$name, given up after $ran_ms ms (a quick run: $quick_ms ms)"
  elif [[ $setup == empty ]]; then
    quick_ms=$ran_ms
  fi
  if [[ $after == "=" ]]; then
    [[ $setup == empty ]] || kill -0 "$owner" 2>/dev/null || fail "$name: the owner has lost the clipboard"
    [[ $setup == empty ]] || [[ "$(x11_read; printf x)" == "$(cat "$work/before"; printf x)" ]] ||
      fail "$name: the text changed"
  else
    printf "$after" >"$work/expected"
    expected=$(cat "$work/expected"; printf x)
    [[ "$(x11_read; printf x)" == "$expected" ]] || fail "$name: an X11 reader sees '$(x11_read)'"
    [[ "$(wayland_read; printf x)" == "$expected" ]] || fail "$name: a Wayland reader sees '$(wayland_read)'"
    for _ in $(seq 50); do kill -0 "$owner" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$owner" 2>/dev/null && fail "$name: the program that copied still owns the clipboard"
  fi
  cleaner_options=()
  echo "ok: $name"
done
