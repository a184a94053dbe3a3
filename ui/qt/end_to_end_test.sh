#!/usr/bin/env bash
# The real program on a virtual X server, driven from outside as a user would:
# another process puts a quoted passage on the clipboard, Alt+W, Alt+F and
# Alt+D paste, clean and copy it, the clipboard is read back, Alt+K ends it.
set -euo pipefail
program=$1
source "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT

virtual_display_start 1024x768x24
export XDG_RUNTIME_DIR=$work

fail() { echo "FAIL: $*"; exit 1; }

"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Pryzmol' | head -1)
[[ -n $window ]] || fail "no window appeared"

title=$(xdotool getwindowname "$window")
[[ $title == 'Pryzmol "Wertal"' ]] || fail "caption is '$title'"
geometry=$(xwininfo -id "$window")
grep -q 'Absolute upper-left X:  284' <<<"$geometry" || fail "window is not at x 284: $geometry"
grep -q 'Absolute upper-left Y:  140' <<<"$geometry" || fail "window is not at y 140: $geometry"
grep -q 'Width: 406' <<<"$geometry" || fail "client area is not 406 wide"
grep -q 'Height: 280' <<<"$geometry" || fail "client area is not 280 high"

quoted=$'> Dzień dobry,\n> > czy spotkanie w środę jest aktualne?\n>> Zażółć gęślą jaźń -> ok\n> \n'
expected=$'Dzień dobry,\nczy spotkanie w środę jest aktualne?\nZażółć gęślą jaźń -ok\n\n'
printf '%s' "$quoted" | xclip -selection clipboard -t UTF8_STRING -i

xdotool windowfocus --sync "$window"
for key in alt+w alt+f alt+d; do
  xdotool key --window "$window" --clearmodifiers "$key"
  sleep 0.3
done

cleaned=$(xclip -selection clipboard -t UTF8_STRING -o; printf x)
cleaned=${cleaned%x}
if [[ $cleaned != "$expected" ]]; then
  diff <(printf '%s' "$expected") <(printf '%s' "$cleaned") || true
  fail "the clipboard does not hold the cleaned passage"
fi

# Koniec ends the program as Alt+K goes down: the key's release, sent to the
# window, would find it gone. Through the server it goes to whoever has the
# keyboard.
xdotool key --clearmodifiers alt+k
code=0
timeout 20 tail --pid="$app" -f /dev/null || fail "Alt+K did not end the program"
wait "$app" || code=$?
app=
[[ $code -eq 0 ]] || fail "exit code $code after Alt+K"
echo "ok: pasted, cleaned, copied, and ended with exit code 0"
