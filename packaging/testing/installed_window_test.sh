#!/usr/bin/env bash
# The installed program's window as the desktop sees it: its WM_CLASS is the
# one its desktop entry names in StartupWMClass (so that task bars group it
# under the entry's icon), and, where the package brings the clipboard
# holder, the copied text stays on the clipboard after Alt+K.
#
#   installed_window_test.sh PROGRAM DESKTOP_FILE [CLIPBOARD_HOLDER]
set -euo pipefail
program=$1
desktop_file=$2
holder=${3:-}
source "$(dirname "$0")/../../scripts/virtual-display.sh"
work=$(mktemp -d)
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

virtual_display_start 1024x768x24
export XDG_RUNTIME_DIR=$work

quoted=$'> Do zobaczenia\n> > w czwartek -> sala 2\n'
expected=$'Do zobaczenia\nw czwartek -sala 2\n'
printf '%s' "$quoted" | xclip -selection clipboard -t UTF8_STRING -i

"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Pryzmol' | head -1)
[[ -n $window ]] || fail "no window appeared"

# WM_CLASS(STRING) = "instance", "class"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
startup=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
[[ -n $class && $class == "$startup" ]] ||
  fail "WM_CLASS class is '$class', the desktop entry's StartupWMClass '$startup'"
echo "ok: WM_CLASS class '$class' is the desktop entry's StartupWMClass"

xdotool windowfocus --sync "$window"
for key in alt+w alt+f alt+d; do
  xdotool key --window "$window" --clearmodifiers "$key"
  sleep 0.3
done
# Koniec ends the program as Alt+K goes down: the key's release, sent to the
# window, would find it gone. Through the server it goes to whoever has the
# keyboard.
xdotool key --clearmodifiers alt+k
timeout 20 tail --pid="$app" -f /dev/null || fail "Alt+K did not end the program"
code=0
wait "$app" || code=$?
app=
[[ $code -eq 0 ]] || fail "exit code $code after Alt+K"

if [[ -z $holder ]]; then
  echo "-- the package brings no clipboard holder: the clipboard after Alt+K is not checked"
  exit 0
fi
[[ -x $holder ]] || fail "$holder is not there"
after=$(timeout 10 xclip -selection clipboard -t UTF8_STRING -o; printf x) || fail "the clipboard is empty after Alt+K"
after=${after%x}
if [[ $after != "$expected" ]]; then
  diff <(printf '%s' "$expected") <(printf '%s' "$after") || true
  fail "after Alt+K the clipboard does not hold the cleaned text"
fi
echo "ok: after Alt+K the clipboard still holds the cleaned text (served by $holder)"
