#!/usr/bin/env bash
# The clipboard cleaner as a process on a real desktop, while other processes
# own and read the clipboard: on X11 (Xvfb with a window manager, without and
# with a clipboard manager) or natively on Wayland (headless sway, data-control).
#   clean_clipboard_test.sh x11|x11-manager|wayland CLEANER PEER CLIPBOARD_OWNER FILTER WINDOW
# PEER is the tests' X11 clipboard peer, CLIPBOARD_OWNER the Qt owner of rich
# text and pictures, FILTER the quote-marker filter (what 10 MB must come out
# as) and WINDOW the window program, open beside the cleaner in one case.
set -euo pipefail
mode=$1 cleaner=$2 peer=$3 clipboard_owner=$4 filter=$5 window_program=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../testing/clean_clipboard_cases.sh"
work=$(mktemp -d)
chmod 755 "$work"
background=()
cleanup() {
  for pid in "${background[@]}" ${owner:-}; do kill -CONT "$pid" 2>/dev/null && kill "$pid" 2>/dev/null; done
  for pid in $(cleaners); do kill "$pid" 2>/dev/null; done
  if [[ $mode == wayland ]]; then wayland_session_stop; else virtual_display_stop; fi
  rm -rf "$work"
}
fail() { echo "FAIL: $*"; exit 1; }

# The cleaners serving in the background on this test's display or compositor
# (tests may run side by side).
cleaners() {
  local pid
  for pid in $(pgrep -f "$work/cleaner|$cleaner" || true); do
    [[ $pid == "$$" ]] && continue
    { tr "\0" "\n" <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "$display_variable" && echo "$pid"
  done
  return 0
}

# Every platform below gives: own_text FILE, own_with KIND [FILE] (rich text
# or a picture from the Qt owner), own_nothing, read_clipboard FILE, types,
# run_cleaner [ENV...] (with the arguments in cleaner_options; exit code in
# $code, standard error in $work/err), and read_clean FILE, where the clean
# text is to be found.
cleaner_options=()
read_clean() { read_clipboard "$@"; }
wait_ready() {
  for _ in $(seq 100); do grep -qx ready "$1" 2>/dev/null && return; sleep 0.1; done
  fail "$2 did not take the clipboard: $(cat "$1")"
}
disown_clipboard() {
  if [[ -n ${owner:-} ]]; then
    kill -CONT "$owner" 2>/dev/null || true
    kill "$owner" 2>/dev/null || true
    wait "$owner" 2>/dev/null || true
  fi
  owner=
  for pid in $(cleaners); do kill "$pid" 2>/dev/null || true; done
}

if [[ $mode == wayland ]]; then
  source "$here/../../scripts/wayland-session.sh"
  trap cleanup EXIT
  wayland_session_start "$work"
  # Where the session's user can surely read them, whatever the path to the build.
  cp "$cleaner" "$work/cleaner"
  cp "$clipboard_owner" "$work/clipboard_owner"
  wayland_session_own "$work/cleaner" "$work/clipboard_owner"
  session=("${wayland_session[@]}")
  # A keyboard that stays: without one the seat has none between presses.
  "${session[@]}" wtype -s 3600000 &
  background+=($!)
  display_variable="XDG_RUNTIME_DIR=$work"
  own_text() {
    disown_clipboard
    # Named, or wl-copy would guess the type from the bytes.
    "${session[@]}" wl-copy --foreground --type 'text/plain;charset=utf-8' <"$1" >/dev/null 2>&1 &
    owner=$!
    for _ in $(seq 100); do
      "${session[@]}" wl-paste --no-newline >"$work/seen" 2>/dev/null && cmp -s "$work/seen" "$1" && return
      sleep 0.1
    done
    fail "wl-copy did not take the clipboard"
  }
  own_with() {
    disown_clipboard
    [[ -z ${2:-} ]] || { cp "$2" "$work/offer" && wayland_session_own "$work/offer"; }
    "${session[@]}" QT_QPA_PLATFORM=wayland "$work/clipboard_owner" "$1" "$work/offer" \
      >"$work/owner.out" 2>/dev/null &
    owner=$!
    # It takes the clipboard on a key pressed in its window.
    for _ in $(seq 50); do
      grep -qx ready "$work/owner.out" && return
      "${session[@]}" wtype -k space
      sleep 0.2
    done
    fail "the Qt owner did not take the clipboard"
  }
  own_nothing() {
    disown_clipboard
    for _ in $(seq 50); do
      "${session[@]}" wl-paste --list-types >/dev/null 2>&1 || return 0
      sleep 0.1
    done
    fail "the clipboard stays owned"
  }
  read_clipboard() { timeout 10 "${session[@]}" wl-paste --no-newline >"$1" 2>/dev/null; }
  types() { { timeout 10 "${session[@]}" wl-paste --list-types 2>/dev/null || true; } | sort; }
  run_cleaner() {
    code=0
    timeout 30 "${session[@]}" "$@" "$work/cleaner" "${cleaner_options[@]}" >"$work/out" \
      2>"$work/err" || code=$?
  }
  no_desktop=(WAYLAND_DISPLAY=wayland-none)
  start_window() {
    cp "$window_program" "$work/window"
    wayland_session_own "$work/window"
    "${session[@]}" QT_QPA_PLATFORM=wayland "$work/window" >/dev/null 2>&1 &
    app=$!
    background+=("$app")
    for _ in $(seq 100); do
      "${session[@]}" swaymsg -t get_tree | grep -q '"name": "Pryzmol \\"Wertal\\""' && return
      sleep 0.1
    done
    fail "the window did not appear"
  }
  type_in_window() { "${session[@]}" wtype "$1"; }
  # Ctrl+A, then Do schowka (Alt+D).
  copy_window_text() { "${session[@]}" wtype -M ctrl -k a -m ctrl -M alt -k d -m alt; }
else
  source "$here/../../scripts/virtual-display.sh"
  trap cleanup EXIT
  virtual_display_start 1024x768x24
  export XDG_RUNTIME_DIR=$work HOME=$work
  display_variable="DISPLAY=$DISPLAY"
  openbox >/dev/null 2>&1 &
  background+=($!)
  if [[ $mode == x11-manager ]]; then
    "$peer" manager "$work/managed" >"$work/manager.out" &
    background+=($!)
    wait_ready "$work/manager.out" "the clipboard manager"
  fi
  own_text() {
    disown_clipboard
    "$peer" owner <"$1" >"$work/owner.out" &
    owner=$!
    wait_ready "$work/owner.out" "the peer"
  }
  own_with() {
    disown_clipboard
    "$clipboard_owner" "$1" ${2:+"$2"} >"$work/owner.out" 2>/dev/null &
    owner=$!
    wait_ready "$work/owner.out" "the Qt owner"
  }
  own_nothing() {
    disown_clipboard
    for _ in $(seq 50); do [[ $("$peer" owner-window) == 0 ]] && return; sleep 0.1; done
    fail "the clipboard stays owned"
  }
  read_clipboard() { timeout 10 xclip -selection clipboard -o -t UTF8_STRING >"$1" 2>/dev/null; }
  if [[ $mode == x11-manager ]]; then
    # The clean text goes to the manager, and the cleaner ends. The tests'
    # manager only keeps what it saved in a file, and reads no increments.
    read_clean() {
      for _ in $(seq 50); do [[ -s $work/managed ]] && break; sleep 0.1; done
      mv "$work/managed" "$1" 2>/dev/null
    }
  fi
  types() {
    "$peer" owner-window
    { timeout 10 xclip -selection clipboard -o -t TARGETS 2>/dev/null || true; } | sort
  }
  run_cleaner() {
    code=0
    timeout 30 env "$@" "$cleaner" "${cleaner_options[@]}" >"$work/out" 2>"$work/err" || code=$?
  }
  no_desktop=(--unset=DISPLAY)
  start_window() {
    "$window_program" 2>/dev/null &
    app=$!
    background+=("$app")
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name '^Pryzmol "Wertal"$' | head -1)
    [[ -n $window ]] || fail "the window did not appear"
    xdotool windowfocus --sync "$window"
  }
  type_in_window() { xdotool type --delay 20 "$1"; }
  copy_window_text() { xdotool key --clearmodifiers ctrl+a alt+d; }
fi

# check_run NAME EXPECTED_CODE: nothing printed on success, one line in Polish
# on standard error otherwise.
check_run() {
  [[ $code == 124 ]] && fail "$1: the cleaner did not end"
  [[ $code == "$2" ]] || fail "$1: exit code $code, not $2 ($(cat "$work/err"))"
  [[ ! -s $work/out ]] || fail "$1: it printed $(cat "$work/out")"
  if [[ $2 == 0 ]]; then
    [[ ! -s $work/err ]] || fail "$1: it complained: $(cat "$work/err")"
  else
    [[ $(wc -l <"$work/err") == 1 && $(cat "$work/err") == "$(basename "$cleaner"): "* ]] ||
      fail "$1: not one line of its own on standard error: $(cat "$work/err")"
  fi
}

# The table shared with Windows.
for row in "${clean_clipboard_cases[@]}"; do
  IFS='|' read -r name _ options setup before expected_code after <<<"$row"
  read -ra cleaner_options <<<"$options"
  printf "$before" >"$work/before"
  case $setup in
    text | hung) own_text "$work/before" ;;
    rich) own_with rich "$work/before" ;;
    image) own_with image ;;
    empty) own_nothing ;;
  esac
  [[ $setup == hung ]] || types >"$work/types-before"
  [[ $setup == hung ]] && kill -STOP "$owner"
  run_cleaner
  cleaner_options=()
  check_run "$name" "$expected_code"
  [[ $setup == hung ]] && kill -CONT "$owner"
  if [[ $after == "=" ]]; then
    if [[ $setup != empty ]]; then
      kill -0 "$owner" 2>/dev/null || fail "$name: the owner has lost the clipboard"
    fi
    if [[ $setup == hung ]]; then
      echo "ok: $name"
      continue
    fi
    types >"$work/types-after"
    cmp -s "$work/types-before" "$work/types-after" ||
      fail "$name: the clipboard's owner or forms changed: $(cat "$work/types-after")"
    if [[ $setup == text || $setup == rich ]]; then
      read_clipboard "$work/now"
      cmp -s "$work/now" "$work/before" || fail "$name: the text changed"
    fi
  else
    printf "$after" >"$work/expected"
    read_clean "$work/now" || fail "$name: the clean text cannot be read"
    cmp -s "$work/now" "$work/expected" ||
      fail "$name: the clipboard holds $(od -c "$work/now" | head -3)"
    # It ends once it hears that it lost the clipboard, a moment later.
    for _ in $(seq 50); do kill -0 "$owner" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$owner" 2>/dev/null && fail "$name: the program that copied still owns the clipboard"
  fi
  echo "ok: $name"
done

if [[ $mode == x11-manager ]]; then
  for _ in $(seq 50); do [[ -z $(cleaners) ]] && break; sleep 0.1; done
  [[ -z $(cleaners) ]] || fail "the cleaner stays once the manager has the text"
  echo "ok: the clipboard manager keeps the clean text, and the cleaner ends"
  run_cleaner "${no_desktop[@]}"
  check_run "no clipboard to reach" 4
  exit 0
fi

# 10 MB come out as the filter gives them, and stay after the cleaner has ended.
python3 -c '
import sys
line = "> Zażółć gęślą jaźń, >> cytat\r\n".encode()
sys.stdout.buffer.write(line * (10 * 1024 * 1024 // len(line)))' >"$work/big"
"$filter" <"$work/big" >"$work/big-expected"
own_text "$work/big"
run_cleaner
check_run "10 MB" 0
read_clipboard "$work/now" || fail "10 MB: the clean text cannot be read"
cmp -s "$work/now" "$work/big-expected" || fail "10 MB: not the filter's text"
echo "ok: 10 MB, as the filter gives them"

# Twice in a row: the second run finds nothing to remove and leaves the first's
# clean text with its owner.
printf '> Pierwszy raz\n' >"$work/twice"
own_text "$work/twice"
run_cleaner
check_run "twice, first" 0
types >"$work/types-before"
run_cleaner
check_run "twice, second" 0
types >"$work/types-after"
cmp -s "$work/types-before" "$work/types-after" || fail "twice: the second run changed the owner"
read_clipboard "$work/now"
[[ $(cat "$work/now") == "Pierwszy raz" ]] || fail "twice: the clipboard holds $(cat "$work/now")"
echo "ok: twice in a row, the second changes nothing"

# The clean text outlives the cleaner until another program copies; then the
# cleaner's background process ends.
[[ -n $(cleaners) ]] || fail "nothing keeps the clean text"
own_text "$work/twice"
for _ in $(seq 50); do [[ -z $(cleaners) ]] && break; sleep 0.1; done
[[ -z $(cleaners) ]] || fail "the cleaner's process outlives the next copy"
echo "ok: the clean text stays until another program copies, then nothing is left behind"

# The window program open with a quoted text of its own: the cleaner works on
# the clipboard alone, and the window's text is still the one typed.
start_window
type_in_window '> w oknie'
printf '> w schowku' >"$work/window-case"
own_text "$work/window-case"
run_cleaner
check_run "the window open" 0
read_clipboard "$work/now"
[[ $(cat "$work/now") == "w schowku" ]] || fail "the window open: the clipboard holds $(cat "$work/now")"
kill -0 "$app" 2>/dev/null || fail "the window program has ended"
copy_window_text
for _ in $(seq 50); do
  read_clipboard "$work/now" && [[ $(cat "$work/now") == "> w oknie" ]] && break
  sleep 0.1
done
[[ $(cat "$work/now") == "> w oknie" ]] || fail "the window's text is now $(cat "$work/now")"
kill "$app"
echo "ok: the window program open beside it keeps its own text"

# No desktop to reach: said in one line, with its own exit code.
run_cleaner "${no_desktop[@]}"
check_run "no clipboard to reach" 4
echo "ok: without a clipboard to reach: exit code 4"

