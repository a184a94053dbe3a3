#!/usr/bin/env bash
# The installed clipboard cleaner on a virtual X server, run as a desktop
# entry's action runs it: a quoted text copied by another program comes back
# clean (with the options of the joining action, as one paragraph with its
# '->' kept), and stays after the cleaner has ended until the next copy.
#
#   installed_clean_clipboard_test.sh PROGRAM [OPTION...]
set -euo pipefail
program=$1
options=("${@:2}")
source "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
cleanup() {
  pkill -f "^$program" 2>/dev/null || true
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

if [[ ${#options[@]} -eq 0 ]]; then
  quoted=$'> Do zobaczenia\r\n> > w czwartek\r\n'
  clean=$'Do zobaczenia\r\nw czwartek\r\n'
else
  quoted=$'> Do zobaczenia\r\n> w czwartek -> sala 2\r\n> > Pozdrawiam\r\n'
  clean=$'Do zobaczenia w czwartek -> sala 2\r\nPozdrawiam\r\n'
fi
printf %s "$clean" >"$work/expected"

virtual_display_start 1024x768x24
printf %s "$quoted" | xclip -selection clipboard -t UTF8_STRING -i
"$program" "${options[@]}" >"$work/out" 2>&1 || fail "exit code $?: $(cat "$work/out")"
[[ ! -s $work/out ]] || fail "it printed: $(cat "$work/out")"
xclip -selection clipboard -o >"$work/now"
cmp -s "$work/now" "$work/expected" || fail "the clipboard holds: $(od -c "$work/now")"
printf 'next' | xclip -selection clipboard -i 2>/dev/null
for _ in $(seq 50); do pgrep -f "^$program" >/dev/null || break; sleep 0.1; done
pgrep -f "^$program" >/dev/null && fail "it stays after the next copy"
echo "ok: $* cleans a copied passage, which stays on the clipboard until the next copy"
