#!/usr/bin/env bash
# The installed clipboard cleaner on a virtual X server: a quoted text copied
# by another program comes back clean, and stays after the cleaner has ended
# until the next copy.
#
#   installed_clean_clipboard_test.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
cleanup() {
  pkill -f "^$program" 2>/dev/null || true
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

virtual_display_start 1024x768x24
printf '> Do zobaczenia\r\n> > w czwartek\r\n' | xclip -selection clipboard -t UTF8_STRING -i
"$program" >"$work/out" 2>&1 || fail "exit code $?: $(cat "$work/out")"
[[ ! -s $work/out ]] || fail "it printed: $(cat "$work/out")"
[[ $(xclip -selection clipboard -o | od -An -c | tr -s ' \n' ' ') == \
  " D o z o b a c z e n i a \r \n w c z w a r t e k \r \n " ]] ||
  fail "the clipboard holds: $(xclip -selection clipboard -o | od -c)"
printf 'next' | xclip -selection clipboard -i 2>/dev/null
for _ in $(seq 50); do pgrep -f "^$program" >/dev/null || break; sleep 0.1; done
pgrep -f "^$program" >/dev/null && fail "it stays after the next copy"
echo "ok: $program cleans a copied passage, which stays on the clipboard until the next copy"
