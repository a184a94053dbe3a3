#!/usr/bin/env bash
# The clipboard in bad weather, for the real program under Wine. Wine bridges
# the Windows clipboard to the X11 one, so X11 programs play the other side
# and misbehave: nobody owns the clipboard, it holds only an image, its owner
# is stopped, answers slowly, or vanishes in the middle of a transfer; a 10 MB
# text is pasted while another process reads it, and a 10 MB copy is read by
# two processes at once.
#
# In every case the program must stay alive and get back to its message loop,
# and the text box must hold either its old text or the old text with the
# whole new one pasted in, never a part. Where Wine gives up on an owner that
# does not answer, the paste brings nothing, and that is what is expected.
# After each case a well-behaved owner's text must paste normally, the same
# way. The ways in: Wklej (Alt+W), and Ctrl+V and Shift+Insert in the text
# box, which the system's edit control handles by itself.
#
#   clipboard_test.sh WINE_LOADER PROGRAM WINDOW_PROBE CLIPBOARD_READER SOURCE_ROOT
# The other side is the tests' clipboard peer (testing/x11_clipboard_peer.cc in
# SOURCE_ROOT), built here with the host's C++ compiler. Needs DISPLAY and a Wine session (scripts/test-stages/20-win32),
# xdotool, xclip, c++ and the XCB headers. PW_CLIPBOARD_CASE=TEXT runs only
# the cases whose names contain TEXT.
set -euo pipefail
loader=$1
program=$2
probe=$3
reader=$4
source_root=$5

[[ -n ${DISPLAY:-} ]] || { echo "no X display: set DISPLAY" >&2; exit 1; }
for tool in xdotool xclip c++; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
program_pid=
helpers=()  # X11 clipboard owners and readers started by a case
stop_helpers() {
  local pid
  for pid in "${helpers[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  helpers=()
}
cleanup() {
  rm -rf "$work"
}
trap cleanup EXIT

# With the sources of the X11 clipboard library it links on Linux
# (pw_x11_clipboard and pw_clipboard_text_forms in clipboard/CMakeLists.txt).
c++ -std=c++20 -O2 -I"$source_root" -o "$work/owner" "$source_root/testing/x11_clipboard_peer.cc" \
  "$source_root"/clipboard/{xcb_selection,x11_display,socket_deadline,x11_text_owner,x11_text_reader,text_forms}.cc \
  -lxcb -lXau -pthread

printf 'Stary tekst: zażółć gęślą jaźń\n' >"$work/old"
printf 'Nowy tekst: chrząszcz brzmi w trzcinie\n' >"$work/new"
printf 'Znacznik: program dalej wkleja\n' >"$work/marker"
# About 10 MB in lines of mail-like text with Polish letters.
head -c 10485760 < <(yes '> Długi wątek: zażółć gęślą jaźń, ĄĆĘŁŃÓŚŹŻ 0123456789 abcdefghij') \
  >"$work/huge"
printf '\n' >>"$work/huge"

win() { "$loader" "$@"; }

# The text box's text as the window gives it, line ends as in the file.
memo_text() { win "$probe" text | tr -d '\r'; }

# Serves a file on the clipboard from an X11 owner in the background.
own_clipboard() {
  "$work/owner" owner "${@:2}" <"$1" >"$work/owner.log" &
  helpers+=($!)
  for _ in $(seq 50); do
    grep -q ready "$work/owner.log" 2>/dev/null && break
    sleep 0.1
  done
  # Wine asks a new owner for its formats at once; let it finish.
  sleep 0.5
}

nobody_owns_clipboard() {
  own_clipboard "$work/old"
  stop_helpers
  sleep 0.5
}

window=
start_program() {
  "$loader" "$program" >/dev/null 2>&1 &
  program_pid=$!
  # Only once it is mapped: focusing a window Wine has made but not yet shown
  # fails (BadMatch).
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pryzmol "Wertal"$' | head -n 1)
  [[ -n $window ]] || { echo "the window did not appear" >&2; return 1; }
  xdotool windowfocus --sync "$window"
}

# Pastes one way (the keys: alt+w for Wklej, or keys in the text box, with
# the caret at its end), then waits until the program is back in its loop:
# it must be.
paste_and_settle() {
  local keys=${1:-alt+w}
  xdotool windowfocus --sync "$window"
  if [[ $keys != alt+w ]]; then
    local _class left top right bottom
    read -r _class left top right bottom < <(win "$probe" places | grep '^Edit ')
    xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
    xdotool key ctrl+End
  fi
  xdotool key "$keys"
  sleep 0.3
  local status=0
  win "$probe" idle 300 || status=$?
  if [[ $status -ne 0 ]]; then
    echo "after $keys the program did not get back to its message loop (probe: $status)" >&2
    return 1
  fi
}

expect_memo() {  # FILE...: the text box holds exactly these, one after another
  cat "$@" >"$work/expected"
  memo_text >"$work/memo"
  if ! cmp -s "$work/memo" "$work/expected"; then
    echo "The text box holds $(wc -c <"$work/memo") bytes:" >&2
    head -c 300 "$work/memo" | od -c | head -n 8 >&2
    echo "expected $(wc -c <"$work/expected") bytes:" >&2
    head -c 300 "$work/expected" | od -c | head -n 8 >&2
    return 1
  fi
}

end_program() {
  xdotool windowfocus --sync "$window"
  xdotool key alt+k
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [[ $status -eq 0 ]] || { echo "Koniec ended the program with exit code $status" >&2; return 1; }
}

# The cases: what the other side does before Alt+W. Each leaves the text it
# offers in $work/offered, or nothing when there is no text to offer.
case_empty() {
  nobody_owns_clipboard
  if win "$reader" >/dev/null; then
    echo "a Windows program still reads text from an empty clipboard" >&2
    return 1
  fi
}
case_image_only() {
  xclip -selection clipboard -t image/png -quiet -i "$image" >/dev/null 2>&1 &
  helpers+=($!)
  sleep 1
}
case_stopped_owner() {
  # The owner has told Wine what it offers, then stops answering.
  xclip -selection clipboard -quiet -i "$work/new" >/dev/null 2>&1 &
  helpers+=($!)
  sleep 1
  kill -STOP "${helpers[-1]}"
  cp "$work/new" "$work/offered"
}
case_text() {
  own_clipboard "$work/new"
  cp "$work/new" "$work/offered"
}
case_slow_owner() {
  own_clipboard "$work/new" --delay-ms 150
  cp "$work/new" "$work/offered"
}
case_too_slow_owner() {
  own_clipboard "$work/new" --delay-ms 3000
  sleep 2.5
  cp "$work/new" "$work/offered"
}
case_owner_vanishes() {
  own_clipboard "$work/huge" --vanish-after 2000000
  cp "$work/huge" "$work/offered"
}
case_huge_with_other_reader() {
  own_clipboard "$work/huge"
  # Another process reads the same text while the program does.
  (sleep 0.2 && xclip -selection clipboard -out >"$work/other-reader") &
  helpers+=($!)
  cp "$work/huge" "$work/offered"
}

image=$work/image.png
convert -size 64x64 xc:orange "$image" 2>/dev/null || cp "$(dirname "$0")/../icon/icon-64.png" "$image"

# name | case | what the text box holds afterwards: old, new (old + the
# whole offered text) or either | the keys that paste
cases=(
  "nobody owns the clipboard|case_empty|old|alt+w"
  "the clipboard holds only an image|case_image_only|old|alt+w"
  "its owner is stopped (SIGSTOP)|case_stopped_owner|either|alt+w"
  "it holds ordinary text|case_text|new|alt+w"
  "its owner answers slowly|case_slow_owner|new|alt+w"
  "its owner answers after Wine stops waiting|case_too_slow_owner|either|alt+w"
  "its owner vanishes mid-transfer|case_owner_vanishes|either|alt+w"
  "10 MB while another process reads it|case_huge_with_other_reader|new|alt+w"
)
# The text box's own ways in, each with every kind of clipboard.
for way in ctrl+v shift+Insert; do
  for state in "nobody owns the clipboard|case_empty|old" \
               "its owner is stopped (SIGSTOP)|case_stopped_owner|either" \
               "it holds ordinary text|case_text|new"; do
    IFS='|' read -r name setup expected <<<"$state"
    cases+=("$name, by $way in the text box|$setup|$expected|$way")
  done
done

# Copy: the program's 10 MB text read by two X11 processes at once, by one
# killed while it reads, then by one alone and by a Windows program. Wine hands the text to X11 readers
# itself, in one piece (no increments); of two readers at once, Wine 8
# serves the first and leaves the second waiting for good. That is Wine's
# side, out of the program's reach, so the test holds it to what matters:
# no reader ever gets a part, one gets all of it, the program lives, and
# later readers get all of it.
case_copy_read_by_two() {
  own_clipboard "$work/huge"
  paste_and_settle
  expect_memo "$work/old" "$work/huge"
  stop_helpers
  xdotool key alt+d
  sleep 0.3
  win "$probe" idle 300
  cat "$work/old" "$work/huge" >"$work/copied"
  # Wine's X11 side takes the clipboard over shortly after the copy.
  for _ in $(seq 100); do
    xclip -selection clipboard -out -target TARGETS 2>/dev/null | grep -q UTF8_STRING && break
    sleep 0.2
  done
  local first second whole=0 copy
  timeout 60 xclip -selection clipboard -out >"$work/first" 2>/dev/null &
  first=$!
  timeout 60 xclip -selection clipboard -out >"$work/second" 2>/dev/null &
  second=$!
  wait "$first" || true
  wait "$second" || true
  for copy in first second; do
    if cmp -s "$work/$copy" "$work/copied"; then
      whole=$((whole + 1))
    elif [[ -s $work/$copy ]]; then
      echo "the $copy reader got a part: $(wc -c <"$work/$copy") of $(wc -c <"$work/copied") bytes" >&2
      return 1
    fi
  done
  echo "   of two readers at once, $whole got the whole text and $((2 - whole)) nothing"
  [[ $whole -ge 1 ]] || { echo "neither reader got the text" >&2; return 1; }
  win "$probe" idle 60
  # A reader that is gone before the text reaches it harms nothing.
  xclip -selection clipboard -out >/dev/null 2>&1 &
  local vanishing=$!
  sleep 0.05
  kill -9 "$vanishing" 2>/dev/null || true
  wait "$vanishing" 2>/dev/null || true
  win "$probe" idle 60
  local try
  for try in 1 2 3 4 5; do
    timeout 30 xclip -selection clipboard -out >"$work/alone" 2>/dev/null || true
    cmp -s "$work/alone" "$work/copied" && break
    [[ -s $work/alone ]] && break
    echo "   a reader alone got nothing (try $try)"
    sleep 1
  done
  win "$reader" | tr -d '\r' >"$work/windows-reader"
  for copy in alone windows-reader; do
    cmp -s "$work/$copy" "$work/copied" || {
      echo "the $copy reader got $(wc -c <"$work/$copy") of $(wc -c <"$work/copied") bytes" >&2
      return 1
    }
  done
}

run_case() {  # NAME SETUP EXPECTED KEYS, in a subshell of its own
  local name=$1 setup=$2 expected=$3 keys=$4 got
  trap 'stop_helpers; [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null; true' EXIT
  rm -f "$work/offered"
  start_program
  own_clipboard "$work/old"
  paste_and_settle
  expect_memo "$work/old"
  stop_helpers
  if [[ $expected == copy ]]; then
    "$setup"
    end_program
    echo "ok: $name"
    return
  fi
  "$setup"
  paste_and_settle "$keys"
  kill -0 "$program_pid"
  memo_text >"$work/memo"
  got=other
  if cmp -s "$work/memo" "$work/old"; then
    got=old
  elif [[ -f $work/offered ]] && cat "$work/old" "$work/offered" | cmp -s - "$work/memo"; then
    got=new
  fi
  if [[ $got == other ]]; then
    expect_memo "$work/old"
    return 1
  fi
  if [[ $expected != either && $got != "$expected" ]]; then
    echo "the text box holds the $got text, expected the $expected one" >&2
    return 1
  fi
  stop_helpers
  # It still pastes normally.
  own_clipboard "$work/marker"
  paste_and_settle "$keys"
  if [[ $got == new ]]; then
    expect_memo "$work/old" "$work/offered" "$work/marker"
  else
    expect_memo "$work/old" "$work/marker"
  fi
  stop_helpers
  end_program
  echo "ok: $name: the program lives and the text box holds the $got text"
}

cases+=("a 10 MB copy read by two processes at once|case_copy_read_by_two|copy|alt+w")

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name setup expected keys <<<"$row"
  [[ $name == *"${PW_CLIPBOARD_CASE:-}"* ]] || continue
  # set -e holds inside the subshell only outside a condition.
  set +e
  (
    set -e
    run_case "$name" "$setup" "$expected" "$keys"
  )
  status=$?
  set -e
  if [[ $status -ne 0 ]]; then
    echo "FAILED: $name" >&2
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]]
