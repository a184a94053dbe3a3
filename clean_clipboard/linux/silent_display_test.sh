#!/usr/bin/env bash
# The clipboard cleaner where the display server or the compositor accepts the
# connection and never answers (an XWayland that has not finished starting):
# it gives up within its 3 seconds, connecting included, with the exit code
# for no clipboard to reach.
#   silent_display_test.sh CLEANER SILENT_DISPLAY
set -euo pipefail
cleaner=$1 silent_display=$2
work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkfifo "$work/hold"
"$silent_display" "$work/wayland-silent" <"$work/hold" >"$work/names" &
server=$!
exec 3>"$work/hold"  # the server lives while this stays open
for _ in $(seq 100); do [[ $(wc -l <"$work/names") == 2 ]] && break; sleep 0.05; done
[[ $(wc -l <"$work/names") == 2 ]] || fail "the silent display did not start"
{ read -r x11_display; read -r wayland_display; } <"$work/names"

# The cleaner gives up after 3 s; a busy machine may start and end it later.
bound_ms=3500 slack_ms=2500

# name|environment [options]
cases=(
  "X11|DISPLAY=$x11_display"
  "Wayland, no X11|WAYLAND_DISPLAY=$wayland_display"
  "Wayland, then X11|WAYLAND_DISPLAY=$wayland_display DISPLAY=$x11_display"
  "Wayland, then X11, joining paragraphs|WAYLAND_DISPLAY=$wayland_display DISPLAY=$x11_display -a"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name setting <<<"$row"
  read -ra words <<<"$setting"
  environment=() options=()
  for word in "${words[@]}"; do
    if [[ $word == -* ]]; then options+=("$word"); else environment+=("$word"); fi
  done
  start=$(date +%s%N)
  code=0
  timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY "${environment[@]}" XDG_RUNTIME_DIR="$work" \
    "$cleaner" "${options[@]}" >"$work/out" 2>"$work/err" || code=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  [[ $code == 4 ]] || fail "$name: exit code $code, not 4 ($(cat "$work/err"))"
  ((ms <= bound_ms + slack_ms)) || fail "$name: it took $ms ms"
  [[ ! -s $work/out && $(wc -l <"$work/err") == 1 ]] ||
    fail "$name: not one line on standard error: $(cat "$work/err")"
  echo "ok: $name: exit code 4 after $ms ms"
done
