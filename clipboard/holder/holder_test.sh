#!/usr/bin/env bash
# The clipboard holder on its own, on a virtual X server: it takes the
# clipboard only from the owner it was told of, serves its text in the usual
# text forms, and prints nothing.
set -euo pipefail
holder=$1 peer=$2
source "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

virtual_display_start 640x480x24
clip() { timeout 5 xclip -selection clipboard -o "$@"; }
xclip_owns() {
  printf '%s' "$1" | xclip -selection clipboard -quiet -i >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [[ $(clip 2>/dev/null) == "$1" ]] && return; sleep 0.1; done
  fail "xclip did not take the clipboard"
}

if DISPLAY= "$holder" x11 1 <<<"text" >"$work/out" 2>&1; then fail "it ran without a display"; fi
[[ ! -s $work/out ]] || fail "without a display it printed: $(cat "$work/out")"
echo "ok: without a display it ends at once, quietly"

xclip_owns "somebody else's"
if "$holder" x11 12345 <<<"text" >"$work/out" 2>&1; then fail "it took the clipboard from the wrong owner"; fi
[[ $(clip) == "somebody else's" ]] || fail "the other owner's clipboard was taken"
echo "ok: it leaves alone a clipboard that another owner took meanwhile"

# text | the forms it must be read in | the form it must refuse
cases=(
  "Zażółć gęślą jaźń|UTF8_STRING text/plain;charset=utf-8 TEXT text/plain|STRING"
  "plain ASCII|UTF8_STRING STRING TEXT|image/png"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r text forms refused <<<"$entry"
  previous=$("$peer" owner-window)
  printf '%s' "$text" | "$holder" x11 "$previous" >"$work/out" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [[ $(cat "$work/out") == ok ]] && break; sleep 0.1; done
  [[ $(cat "$work/out") == ok ]] || fail "it did not say ok: $(cat "$work/out")"
  targets=$(clip -t TARGETS)
  for form in $forms; do
    grep -qx "$form" <<<"$targets" || fail "'$form' is not among its targets: $targets"
    [[ $(clip -t "$form") == "$text" ]] || fail "'$text' read as $form gave '$(clip -t "$form")'"
  done
  if clip -t "$refused" >/dev/null 2>&1; then fail "it gave '$text' as $refused"; fi
  [[ $(cat "$work/out") == ok ]] || fail "it printed more than ok: $(cat "$work/out")"
  echo "ok: '$text' is served as $forms, not as $refused"
done
