#!/usr/bin/env bash
# The clipboard holder on Wayland, on its own, under a real compositor (sway,
# headless) with wl-clipboard playing the program that copied and the others:
# it takes the clipboard only while it still holds the holder's text, serves
# it in the usual text forms, and ends once another client copies.
set -euo pipefail
holder=$1
source "$(dirname "$0")/../../scripts/wayland-session.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wayland_session_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

wayland_session_start "$work"
cp "$holder" "$work/holder"
wayland_session_own "$work/holder"
session=("${wayland_session[@]}")
paste() { timeout 5 "${session[@]}" wl-paste --no-newline "$@" 2>/dev/null; }
copy() {
  printf '%s' "$1" | "${session[@]}" wl-copy --foreground >/dev/null 2>&1 &
  copier=$!
  pids+=("$copier")
  for _ in $(seq 50); do [[ $(paste) == "$1" ]] && return; sleep 0.1; done
  fail "wl-copy did not take the clipboard"
}
hold() {
  printf '%s' "$1" | "${session[@]}" "$work/holder" wayland >"$work/out" 2>&1 &
  holder_pid=$!
  pids+=("$holder_pid")
}

copy "somebody else's"
hold "ours"
wait "$holder_pid" && fail "it took a clipboard that holds another text"
[[ ! -s $work/out ]] || fail "it printed: $(cat "$work/out")"
[[ $(paste) == "somebody else's" ]] || fail "the other client's clipboard was taken"
echo "ok: it leaves alone a clipboard that holds another text"

text="Zażółć gęślą jaźń"
copy "$text"
hold "$text"
for _ in $(seq 50); do [[ $(cat "$work/out") == ok ]] && break; sleep 0.1; done
[[ $(cat "$work/out") == ok ]] || fail "it did not say ok: $(cat "$work/out")"
kill "$copier" 2>/dev/null || true  # it ends by itself once the holder has the clipboard
for type in "text/plain;charset=utf-8" text/plain UTF8_STRING TEXT; do
  [[ $(paste --type "$type") == "$text" ]] || fail "read as $type it gave '$(paste --type "$type")'"
done
echo "ok: after the program that copied has gone it serves the text in every text form"

copy "next"
for _ in $(seq 10); do kill -0 "$holder_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$holder_pid" 2>/dev/null; then fail "it outlived the next copy by a second"; fi
[[ $(paste) == next ]] || fail "the next copy was disturbed"
echo "ok: it ends within a second once another client copies"
