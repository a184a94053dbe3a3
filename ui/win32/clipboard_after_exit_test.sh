#!/usr/bin/env bash
# The clean text outlives the program, as on Windows: a quoted passage is
# pasted, formatted and copied (Alt+W, Alt+F, Alt+D), the program ends with
# "Koniec" (Alt+K) or its close box, and then another Windows program inside
# Wine, and an X11 program, still read the clean text.
#
# The close box is the one Wine draws itself in a Wine desktop window. Such a
# desktop, and the X11 clipboard it serves, ends with its last program, which
# would take the text along (Wine's doing, not the program's); Notepad keeps
# it open while the program ends, as the rest of a real desktop would.
#
#   clipboard_after_exit_test.sh WINE_LOADER PROGRAM WINDOW_PROBE CLIPBOARD_READER
# Needs DISPLAY and a Wine session (scripts/test-stages/20-win32), xdotool
# and xclip.
set -euo pipefail
loader=$1
program=$2
probe=$3
reader=$4

[[ -n ${DISPLAY:-} ]] || { echo "no X display: set DISPLAY" >&2; exit 1; }
for tool in xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
desktop=
cleanup() {
  # The Wine desktop ends with its last program.
  [[ -n $desktop ]] && in_desktop "$probe" close Notepad 2>/dev/null
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

printf '> Cześć Marku,\n> > zażółć gęślą jaźń\n' >"$work/quoted"
printf 'Cześć Marku,\nzażółć gęślą jaźń\n' >"$work/clean"

# Windows' name for a file. Through the loader under test: Debian's winepath
# command starts the default, 32-bit Wine, which a kernel without 32-bit code
# cannot run.
windows_path() { "$loader" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# Runs a Windows program inside the Wine desktop, its output into a file
# (a program started there has no standard output of its own).
in_desktop() {
  local output=$work/desktop-output program_path output_path
  rm -f "$output"
  program_path=$(windows_path "$1")
  output_path=$(windows_path "$output")
  [[ -n $program_path && -n $output_path ]] || { echo "winepath gave no Windows path" >&2; return 1; }
  "$loader" explorer "/desktop=$desktop,1280x1024" cmd /c \
    "$program_path ${*:2} > $output_path" >/dev/null 2>&1
  for _ in $(seq 100); do
    [[ -s $output ]] && break
    sleep 0.1
  done
  cat "$output" 2>/dev/null
}

paste_format_copy() {  # X11 window to type into
  xclip -selection clipboard -quiet -in "$work/quoted" >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
  xdotool windowfocus --sync "$1"
  if [[ -n $desktop ]]; then
    # Inside the Wine desktop the keys go to its active window: make it ours
    # with a click into the text box.
    local _class left top right bottom
    read -r _class left top right bottom < <(in_desktop "$probe" places | grep '^Edit ')
    xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
    sleep 0.5
  fi
  local key
  for key in alt+w alt+f alt+d; do
    xdotool key "$key"
    sleep 0.5
  done
  # The copy took the clipboard from xclip, which has ended by now.
}

expect_clean_text_outlives() {  # WAY
  local copy
  "$loader" "$reader" | tr -d '\r' >"$work/windows-reader" || true
  for _ in $(seq 25); do
    xclip -selection clipboard -out >"$work/x11-reader" 2>/dev/null && break
    sleep 0.2
  done
  for copy in windows-reader x11-reader; do
    if ! cmp -s "$work/$copy" "$work/clean"; then
      echo "after $1 the $copy read:" >&2
      od -c "$work/$copy" | head -n 5 >&2
      return 1
    fi
  done
  echo "ok: after $1 a Windows program and an X11 program read the clean text"
}

# Koniec, the program in a window of its own.
"$loader" "$program" >/dev/null 2>&1 &
program_pid=$!
pids+=("$program_pid")
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pryzmol "Wertal"$' | head -n 1)
paste_format_copy "$window"
xdotool key alt+k
status=0
wait "$program_pid" || status=$?
[[ $status -eq 0 ]] || { echo "Koniec ended the program with exit code $status" >&2; exit 1; }
expect_clean_text_outlives "Koniec"

# The close box, in a Wine desktop.
desktop=pw-close-box
"$loader" explorer "/desktop=$desktop,1280x1024" notepad >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$loader" explorer "/desktop=$desktop,1280x1024" "$program" >/dev/null 2>&1 &
pids+=($!)
desktop_window=$(timeout 60 xdotool search --sync --name "^$desktop - Wine desktop$" | head -n 1)
for _ in $(seq 50); do
  read -r close_x close_y < <(in_desktop "$probe" closebox) && break
  sleep 0.2
done
[[ -n ${close_x:-} ]] || { echo "the program's window did not appear in the Wine desktop" >&2; exit 1; }
paste_format_copy "$desktop_window"
xdotool mousemove "$close_x" "$close_y" click 1
sleep 2
if [[ -n $(in_desktop "$probe" closebox) ]]; then
  echo "the close box did not end the program" >&2
  exit 1
fi
expect_clean_text_outlives "the close box"
