#!/usr/bin/env bash
# pryzmol-wertal-clean-clipboard.exe as a hot key starts it: a process of its
# own under Wine, while other programs own and read the clipboard. Wine
# bridges the Windows clipboard to the X11 one, so an X11 program outside Wine
# (the tests' clipboard peer, xclip) owns it or misbehaves, and a Windows
# program inside Wine (clipboard_reader) and an X11 one read it afterwards.
#
# Every case checks the exit code, the one line on standard error (none on
# success), that the run ended in bounded time, and the clipboard afterwards:
# the clean text for both kinds of reader, or, where nothing was to change,
# the clipboard exactly as before: the same Windows owner, count of changes
# and formats, the same X11 owner, and its text and forms. Wine's bridge turns
# LF into CR LF on the way in and back on the way out, so texts are compared
# without CR.
#
# The cases: every `all` row of the shared table, with its options
# (clean_clipboard/testing/clean_clipboard_cases.sh; `hung` is a Windows
# owner that promises its text and never renders it), then Windows' own:
# X11 owners that are stopped or slow, another program holding the clipboard
# open for a moment or for good, 10 MB with an X11 reader at the same time,
# twice in a row, the window program open with its own text, and the
# command-line options.
#
#   clean_clipboard_test.sh WINE_LOADER PROGRAM WINDOWS_PEER CLIPBOARD_READER \
#                           WINDOW_PROGRAM WINDOW_PROBE SOURCE_ROOT
# Needs DISPLAY and a Wine session (scripts/test-stages/20-win32), xdotool,
# xclip, c++ and the XCB headers. PW_CLEAN_CLIPBOARD_CASE=TEXT runs only the
# cases whose names contain TEXT.
set -euo pipefail
loader=$1
program=$2
windows_peer=$3
reader=$4
window_program=$5
probe=$6
source_root=$7
# shellcheck source=clean_clipboard/testing/clean_clipboard_cases.sh
source "$source_root/clean_clipboard/testing/clean_clipboard_cases.sh"

[[ -n ${DISPLAY:-} ]] || { echo "no X display: set DISPLAY" >&2; exit 1; }
for tool in xdotool xclip c++; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
helpers=()  # owners and holders started by a case, X11 and Windows
stop_helpers() {
  local pid
  for pid in "${helpers[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  helpers=()
}
desktop_keeper=
cleanup() {
  stop_helpers
  [[ -n $desktop_keeper ]] && kill "$desktop_keeper" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# With the sources of the X11 clipboard library it links on Linux
# (pw_x11_clipboard and pw_clipboard_text_forms in clipboard/CMakeLists.txt).
c++ -std=c++20 -O2 -I"$source_root" -o "$work/x11_peer" "$source_root/testing/x11_clipboard_peer.cc" \
  "$source_root"/clipboard/{xcb_selection,x11_display,socket_deadline,x11_text_owner,x11_text_reader,text_forms}.cc \
  -lxcb -lXau -pthread

# A Windows program in the foreground. One in the background is started
# through the loader itself, not a function, so that $! is the Windows
# program, which a kill ends.
win() { "$loader" "$@"; }

# A GUI-subsystem program: a hot key must not flash a console window up.
file -b "$program" | grep -q '(GUI)' || { echo "not a GUI program: $(file -b "$program")" >&2; exit 1; }

wait_ready() {
  for _ in $(seq 100); do
    grep -q ready "$1" 2>/dev/null && return
    sleep 0.1
  done
  echo "$1: never ready" >&2
  return 1
}
# Wine's desktop, and the clipboard with it, ends with its last program; on
# Windows the rest of the desktop keeps it.
"$loader" "$windows_peer" stays >"$work/keeper.log" 2>/dev/null &
desktop_keeper=$!
wait_ready "$work/keeper.log"

# The setups: each owns the clipboard with the text in FILE, as its name says.
own_clipboard() {  # FILE [peer options]
  "$work/x11_peer" owner "${@:2}" <"$1" >"$work/owner.log" &
  helpers+=($!)
  wait_ready "$work/owner.log"
  wine_knows_text
}
# Wine asks a new owner for its formats at once, and until it has them the
# clipboard is empty to Windows programs; on a busy machine that takes a
# while. CF_UNICODETEXT is format 13.
wine_knows_text() {
  for _ in $(seq 100); do
    win "$windows_peer" state | grep -q '^format 13 ' && return
    sleep 0.1
  done
  echo "Wine never listed the X11 owner's text" >&2
  return 1
}
setup_text() { own_clipboard "$1"; }
setup_rich() {
  printf '<p><b>%s</b></p>' "$(cat "$1")" >"$work/html"
  own_clipboard "$1" --html "$work/html"
}
# An X11 owner that has gone is not enough: Wine 8 may go on offering its
# formats for a while, which no one can render.
setup_empty() { win "$windows_peer" empties; }
setup_image() {
  convert -size 64x64 xc:orange "$work/image.png" 2>/dev/null ||
    cp "$source_root/ui/icon/icon-64.png" "$work/image.png"
  xclip -selection clipboard -t image/png -quiet -i "$work/image.png" >/dev/null 2>&1 &
  helpers+=($!)
  sleep 1
}
windows_helper() {  # ARGUMENTS...: the Windows peer in the background, once ready
  "$loader" "$windows_peer" "$@" >"$work/windows-helper.log" 2>/dev/null &
  helpers+=($!)
  wait_ready "$work/windows-helper.log"
}
setup_hung() { windows_helper never-renders; sleep 0.5; }
setup_stopped() {
  # It has told Wine what it offers (CF_UNICODETEXT is 13), then stops
  # answering. An owner that stops before Wine knows is an empty clipboard
  # to Windows.
  xclip -selection clipboard -quiet -i "$1" >/dev/null 2>&1 &
  helpers+=($!)
  wine_knows_text
  kill -STOP "${helpers[-1]}"
}
setup_slow() { own_clipboard "$1" --delay-ms 40; }
setup_held() { own_clipboard "$1"; windows_helper holds-open 800; }
setup_held_for_good() { own_clipboard "$1"; windows_helper holds-open 600000; }

# What tells whether anyone changed the clipboard, without asking any owner
# for data: the Windows side's count of changes, owner and formats, and the
# X11 owner.
clipboard_state() {
  win "$windows_peer" state | tr -d '\r'
  echo "X11 owner $("$work/x11_peer" owner-window)"
}
# What the clipboard gives, once every owner answers again: the text both
# kinds of reader get (the Windows one's status too), and the X11 forms.
clipboard_content() {
  [[ $setup == hung ]] && return
  local status=0
  win "$reader" >"$work/windows-text" || status=$?
  echo "Windows reader: $status, $(tr -d '\r' <"$work/windows-text" | md5sum)"
  echo "X11 text: $(timeout 10 xclip -selection clipboard -out 2>/dev/null | md5sum)"
  echo "X11 forms: $(timeout 10 xclip -selection clipboard -out -target TARGETS 2>/dev/null | sort | tr '\n' ' ')"
  echo "X11 HTML: $(timeout 10 xclip -selection clipboard -out -target text/html 2>/dev/null | md5sum)"
}

# What standard error says for each exit code, beside the program's name.
declare -A say=([1]="w schowku nie ma tekstu" [2]="nieznana opcja" [3]="nie oddał go na czas")

# Runs the program with ARGUMENTS; sets status and seconds, checks the time
# and what it wrote against the exit code expected.
run_program() {  # EXPECTED_EXIT ARGUMENTS...
  local expected=$1 start
  start=$(date +%s%N)
  status=0
  timeout 60 "$loader" "$program" "${@:2}" >"$work/stdout" 2>"$work/stderr" || status=$?
  seconds=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.1f", ns / 1e9 }')
  if [[ $status -ne $expected ]]; then
    echo "exit code $status, expected $expected; standard error: $(cat "$work/stderr")" >&2
    return 1
  fi
  # The read gives up after 10 s; Wine's start and the write take the rest.
  awk -v s="$seconds" 'BEGIN { exit !(s < 20) }' || { echo "it took $seconds s" >&2; return 1; }
  local argument asks_for_text=no
  for argument in "${@:2}"; do
    [[ $argument == -h || $argument == --help || $argument == --version ]] && asks_for_text=yes
  done
  if [[ $expected -eq 0 && $asks_for_text == no ]]; then
    [[ ! -s $work/stdout && ! -s $work/stderr ]] || {
      echo "it wrote on success: $(cat "$work/stdout" "$work/stderr")" >&2
      return 1
    }
  elif [[ $expected -ne 0 ]]; then
    if [[ $(wc -l <"$work/stderr") -ne 1 || -s $work/stdout ]] ||
      ! grep -q "^pryzmol-wertal-clean-clipboard: .*${say[$expected]}" "$work/stderr"; then
      echo "standard output: $(cat "$work/stdout"); standard error: $(cat "$work/stderr")" >&2
      return 1
    fi
  fi
}

# The clipboard holds FILE's text now, for a Windows and an X11 reader; Wine
# takes the X11 side over a moment after the program has written.
expect_text() {  # FILE
  tr -d '\r' <"$1" >"$work/expected"
  win "$reader" | tr -d '\r' >"$work/got" || true
  cmp -s "$work/got" "$work/expected" || {
    echo "a Windows reader got $(wc -c <"$work/got") bytes, expected $(wc -c <"$work/expected"):" >&2
    head -c 200 "$work/got" | od -c | head -n 5 >&2
    return 1
  }
  for _ in $(seq 50); do
    timeout 10 xclip -selection clipboard -out 2>/dev/null | tr -d '\r' >"$work/got" || true
    cmp -s "$work/got" "$work/expected" && return
    sleep 0.2
  done
  echo "an X11 reader got $(wc -c <"$work/got") bytes, expected $(wc -c <"$work/expected")" >&2
  return 1
}

# One row: the clipboard set up, the program run with OPTIONS (words), the
# clipboard checked.
run_row() {  # NAME OPTIONS SETUP BEFORE EXIT AFTER
  local name=$1 setup=$3 before=$4 exit_code=$5 after=$6 options
  read -ra options <<<"$2"
  # shellcheck disable=SC2059  # the table's texts are printf formats
  printf -- "$before" >"$work/before"
  "setup_$setup" "$work/before"
  # Not before a holder lets go: the program must meet it.
  [[ $after == "=" ]] && clipboard_state >"$work/state-before"
  run_program "$exit_code" "${options[@]}"
  if [[ $after == "=" ]]; then
    clipboard_state >"$work/state-after"
    diff "$work/state-before" "$work/state-after" >&2 || {
      echo "the clipboard changed (< before, > after)" >&2
      return 1
    }
    # The owners answer again; a holder lets go, an owner stays.
    local pid
    for pid in "${helpers[@]}"; do kill -CONT "$pid" 2>/dev/null || true; done
    [[ $setup == held* ]] && { kill "${helpers[-1]}"; wait "${helpers[-1]}" 2>/dev/null || true; }
    # What each owner still offers. A promise never kept (hung) would make a
    # reader wait for good.
    clipboard_content >"$work/content"
    case $setup in
      empty) grep -q '^Windows reader: 1,' "$work/content" ;;
      image) grep -q 'X11 forms: .*image/png' "$work/content" ;;
      stopped) expect_text "$work/before" ;;
      rich)
        grep -q "X11 HTML: $(md5sum <"$work/html")" "$work/content" &&
          grep -q 'X11 forms: .*text/html' "$work/content" && expect_text "$work/before" ;;
      hung) true ;;
      *) expect_text "$work/before" ;;
    esac || { cat "$work/content" >&2; echo "the clipboard does not offer what it did" >&2; return 1; }
  else
    # shellcheck disable=SC2059
    printf -- "$after" >"$work/after"
    expect_text "$work/after"
  fi
}

# Windows' own rows, in the table's form.
windows_cases=(
  "X11 owner stopped (SIGSTOP) once it offered text||stopped|> a b c d|3|="
  "X11 owner answers slowly (40 ms)||slow|> wolno, ale odpowiada\n|0|wolno, ale odpowiada\n"
  "another program holds the clipboard open for a moment||held|> chwilę zajęty\n|0|chwilę zajęty\n"
  "another program holds the clipboard open for good||held_for_good|> zajęty na dobre\n|3|="
)

case_huge_with_x11_reader() {
  head -c 10485760 < <(yes '> Długi wątek: zażółć gęślą jaźń, ĄĆĘŁŃÓŚŹŻ 0123456789 abcdefghij') \
    >"$work/huge"
  printf '\n' >>"$work/huge"
  sed 's/^> //' "$work/huge" >"$work/huge-clean"
  own_clipboard "$work/huge"
  # An X11 program reads the clipboard while the cleaner does: it gets the
  # whole of one text or the other.
  (sleep 0.3 && timeout 60 xclip -selection clipboard -out >"$work/other-reader" 2>/dev/null) &
  local other=$!
  run_program 0
  wait "$other" || true
  cmp -s "$work/other-reader" "$work/huge" || cmp -s "$work/other-reader" "$work/huge-clean" || {
    echo "the other reader got $(wc -c <"$work/other-reader") bytes, neither text" >&2
    return 1
  }
  expect_text "$work/huge-clean"
}

case_twice() {
  printf '> Dwa razy:\n>> drugi raz nie ma czego usunąć\n' >"$work/before"
  printf 'Dwa razy:\ndrugi raz nie ma czego usunąć\n' >"$work/after"
  own_clipboard "$work/before"
  run_program 0
  expect_text "$work/after"
  clipboard_state >"$work/state-before"
  run_program 0
  clipboard_state >"$work/state-after"
  diff "$work/state-before" "$work/state-after" >&2 || {
    echo "the second run changed the clipboard (< before, > after)" >&2
    return 1
  }
  expect_text "$work/after"
}

case_window_open() {
  printf 'Tekst okna: chrząszcz brzmi w trzcinie\n' >"$work/window-text"
  printf '> Cytat do schowka\n> > zażółć\n' >"$work/before"
  printf 'Cytat do schowka\nzażółć\n' >"$work/after"
  "$loader" "$window_program" >/dev/null 2>&1 &
  helpers+=($!)
  local window
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pryzmol "Wertal"$' | head -n 1)
  [[ -n $window ]] || { echo "the window did not appear" >&2; return 1; }
  own_clipboard "$work/window-text"
  xdotool windowfocus --sync "$window" key alt+w
  sleep 0.3
  win "$probe" idle 60
  own_clipboard "$work/before"
  run_program 0
  expect_text "$work/after"
  win "$probe" idle 60 || { echo "the window is not back in its loop" >&2; return 1; }
  win "$probe" text | tr -d '\r' >"$work/memo"
  cmp -s "$work/memo" "$work/window-text" || {
    echo "the window's text box now holds: $(cat "$work/memo")" >&2
    return 1
  }
}

# ARGUMENTS|exit code|standard output starts with; the clipboard untouched.
# An unknown option is named on standard error as it was given, Polish
# letters and all: the command line arrives in UTF-16.
option_cases=(
  "--help|0|Użycie: pryzmol-wertal-clean-clipboard"
  "--version|0|pryzmol-wertal-clean-clipboard "
  "-h --żółw|0|Użycie: pryzmol-wertal-clean-clipboard"
  "-ap --version|0|pryzmol-wertal-clean-clipboard "
  "--żółw|2|"
  "-aż|2|"
  "dodatkowy argument|2|"
)
case_options() {
  printf '> nie ruszać\n' >"$work/before"
  own_clipboard "$work/before"
  clipboard_state >"$work/state-before"
  local row arguments exit_code output
  for row in "${option_cases[@]}"; do
    IFS='|' read -r arguments exit_code output <<<"$row"
    # shellcheck disable=SC2086  # the arguments are words
    run_program "$exit_code" $arguments
    if [[ -n $output ]]; then
      [[ $(head -n 1 "$work/stdout") == "$output"* && ! -s $work/stderr ]] || {
        echo "$arguments: standard output: $(head -n 1 "$work/stdout")" >&2
        return 1
      }
    else
      # shellcheck disable=SC1111  # the message's own Polish quotation marks
      grep -qF "„${arguments%% *}”" "$work/stderr" || {
        echo "$arguments: standard error: $(cat "$work/stderr")" >&2
        return 1
      }
    fi
    echo "   $arguments: exit code $status"
  done
  clipboard_state >"$work/state-after"
  diff "$work/state-before" "$work/state-after" >&2 || {
    echo "an option changed the clipboard (< before, > after)" >&2
    return 1
  }
  expect_text "$work/before"
}

cases=()
for row in "${clean_clipboard_cases[@]}"; do
  IFS='|' read -r name where rest <<<"$row"
  [[ $where == all ]] && cases+=("$name|run_row|$rest")
done
for row in "${windows_cases[@]}"; do
  IFS='|' read -r name rest <<<"$row"
  cases+=("$name|run_row|$rest")
done
cases+=(
  "10 MB while an X11 program reads it|case_huge_with_x11_reader"
  "twice in a row|case_twice"
  "the window program open with its own text|case_window_open"
  "options|case_options"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name function arguments <<<"$row"
  [[ $name == *"${PW_CLEAN_CLIPBOARD_CASE:-}"* ]] || continue
  set +e
  (
    set -e
    trap stop_helpers EXIT
    status=
    if [[ $function == run_row ]]; then
      IFS='|' read -r options setup before exit_code after <<<"$arguments"
      run_row "$name" "$options" "$setup" "$before" "$exit_code" "$after"
    else
      "$function"
    fi
    echo "ok: $name: exit code $status in $seconds s"
  )
  result=$?
  set -e
  if [[ $result -ne 0 ]]; then
    echo "FAILED: $name" >&2
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]]
