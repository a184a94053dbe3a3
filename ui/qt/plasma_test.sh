#!/usr/bin/env bash
# The program, its clipboard holder and the clipboard cleaner on KDE Plasma's
# compositor: one headless KWin with XWayland for every case, keys through
# KWin's fake input, wl-clipboard and xclip as the other programs. The
# window natively on Wayland and through XWayland: Wklej, Formatuj text and
# Do schowka, then a Wayland and an X11 program read the text, also after
# Koniec; every other way in, with owners that answer and stopped ones
# (testing/every_way_in.sh), the pointer being KWin's fake one. The
# cleaner, with and without -a, through data-control; exit code 3 on a
# stopped owner, and 4 while the compositor itself does not answer.
#
# Usage: plasma_test.sh PROGRAM CLEANER INPUT WAYLAND_DRAG_SOURCE X11_DRAG_SOURCE
# INPUT is the tests' fake-input client (testing/kwin_fake_input.cc).
set -euo pipefail
program=$1 cleaner=$2 keys_program=$3 drag_sources=("$4" "$5")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/kwin-session.sh"
work=$(mktemp -d)
background=()
cleanup() {
  for pid in ${app:-} ${reader_window:-} ${owner:-} ${primary_owner:-} ${source_pid:-} ${keys_pid:-} \
    "${background[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  # What the program and the cleaner left behind to keep their text, in this
  # session only.
  for pid in $(pgrep -f "$work/" || true); do
    [[ $pid == "$$" ]] && continue
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$work" &&
      kill "$pid" 2>/dev/null
  done
  exec 7>&- 2>/dev/null || true
  kwin_session_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- program's output"; cat "$work/program.log" 2>/dev/null || true
  echo "--- KWin's log (last lines)"; tail -20 "$work/kwin.log" 2>/dev/null || true
  # The screen as it was, beside the test's other output in the build folder.
  if [[ -n ${session[*]:-} ]] &&
    "${session[@]}" timeout 20 "$here/../../testing/kwin_screenshot.py" "$PWD/desktop_kde_plasma.png"; then
    echo "--- the screen: $PWD/desktop_kde_plasma.png"
  fi
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# How much later than planned a busy machine may be.
slack_ms=2500
# The program and the cleaner give another program 3 s.
bound_ms=3000

stage_start=$(now_ms)
kwin_session_start "$work" || fail "KWin did not start"
session=("${kwin_session[@]}")
echo "ok: KWin and XWayland up after $(($(now_ms) - stage_start)) ms"
# Where the session surely finds them, whatever the path to the build.
cp "$program" "$(dirname "$program")/pryzmol-wertal-clipboard-holder" "$cleaner" "$keys_program" \
  "${drag_sources[@]}" "$work/"
program=$work/$(basename "$program") cleaner=$work/$(basename "$cleaner")
drag_sources=("$work/$(basename "${drag_sources[0]}")" "$work/$(basename "${drag_sources[1]}")")
printf XY >"$work/xy"

# One fake keyboard and pointer for the whole test: the seat keeps them
# between presses.
mkfifo "$work/keys.in"
"${session[@]}" "$work/$(basename "$keys_program")" <"$work/keys.in" >"$work/keys.out" 2>&1 &
keys_pid=$!
exec 7>"$work/keys.in"
for _ in $(seq 100); do grep -qx ready "$work/keys.out" && break; sleep 0.05; done
grep -qx ready "$work/keys.out" || fail "no fake keyboard: $(cat "$work/keys.out")"
# keys CHORD...: pressed one after another; returns once KWin has them. Or
# one pointer command (testing/kwin_fake_input.cc).
keys() {
  local before
  before=$(grep -c . "$work/keys.out")
  echo "$*" >&7
  for _ in $(seq 500); do (($(grep -c . "$work/keys.out") > before)) && break; sleep 0.02; done
  [[ $(tail -1 "$work/keys.out") == ok ]] || fail "keys $*: $(tail -1 "$work/keys.out")"
}

# The captions of the program's windows, one a line: through KWin's own
# window search (the one KRunner asks), which leaves out X11 dialogs, or for
# the window through XWayland from the X server. KWin tells windows of one
# caption apart with " <2>" and a direction mark, which go.
windows() {
  if [[ ${platform:-} == xcb ]]; then
    "${session[@]}" timeout 5 xdotool search --onlyvisible --name '^Pryzmol' getwindowname %@ \
      2>/dev/null | sort
    return 0
  fi
  "${session[@]}" timeout 5 gdbus call --session -d org.kde.KWin -o /WindowsRunner \
    -m org.kde.krunner1.Match Pryzmol 2>/dev/null | grep -o "'Pryzmol[^']*'" | tr -d "'" |
    sed 's/ <[0-9]*>\\u200e$//' | sort
}
# until SECONDS COMMAND...: until the command succeeds, for at most SECONDS.
until_true() {
  local deadline=$(($(now_ms) + $1 * 1000))
  until "${@:2}"; do
    (($(now_ms) < deadline)) || return 1
    sleep 0.05
  done
}
# wait_for_windows CAPTION...: until exactly these are open.
windows_are() { [[ $(windows) == "$1" ]]; }
wait_for_windows() {
  local expected
  expected=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
  until_true 20 windows_are "$expected" ||
    fail "windows: $(windows | tr '\n' ',') instead of $(tr '\n' ',' <<<"$expected")"
}
main='Pryzmol "Wertal"' about='Pryzmol Wertal'

# A read of a stopped program's clipboard waits: polls while one may own it
# set read_timeout lower.
wayland_get() { "${session[@]}" timeout "${read_timeout:-5}" wl-paste --no-newline 2>/dev/null; }
x11_get() { "${session[@]}" timeout 5 xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null; }
# wait_for_text READER TEXT [WHAT]: until READER gives TEXT.
gives() { [[ $("$1" || true) == "$2" ]]; }
wait_for_text() {
  until_true 20 gives "$1" "$2" || fail "${3:-$1}: '$("$1" || true)' instead of '$2'"
}
# own TEXT [primary]: a Wayland program owns the clipboard (the primary
# selection) with TEXT, its process in $owner ($primary_owner). Named as an
# argument, or Debian's wl-copy guesses another type.
own() {
  local holder=owner flags=() reader=wayland_get
  [[ ${2:-} == primary ]] && holder=primary_owner flags=(--primary) reader=wayland_primary
  if [[ -n ${!holder:-} ]]; then  # gone already when another program copied
    kill -CONT "${!holder}" 2>/dev/null || true
    kill "${!holder}" 2>/dev/null || true
    wait "${!holder}" 2>/dev/null || true
  fi
  # With SIGPIPE ignored, as a desktop program has it: a stopped owner that
  # goes on writes to the pipe of a read given up meanwhile, which would end
  # wl-copy, and the next paste would find nobody.
  (
    trap '' PIPE
    exec "${session[@]}" wl-copy --foreground "${flags[@]}" --type 'text/plain;charset=utf-8' "$1"
  ) >/dev/null 2>&1 &
  printf -v "$holder" '%s' $!
  wait_for_text "$reader" "$1" "wl-copy ${flags[*]}"
}
wayland_primary() { "${session[@]}" timeout "${read_timeout:-5}" wl-paste --primary --no-newline 2>/dev/null; }

# An X11 program sees a Wayland program's clipboard on Plasma only while an
# X11 window is active: a second program window through XWayland is one.
x11_reader_sees() {
  "${session[@]}" QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
  reader_window=$!
  wait_for_windows "$@" "$main"
  wait_for_text x11_get "$text_after" "an X11 program"
  kill "$reader_window"
  wait "$reader_window" 2>/dev/null || true
  reader_window=
}

# wait_for_active CAPTION: until that window is the active one, which keys
# reach (KWin activates a new window a while after it is mapped).
active_is() { [[ $(kwin_active_window) == "$1" ]]; }
wait_for_active() {
  until_true 20 active_is "$1" || fail "${2:-}: the active window is '$(kwin_active_window)', not '$1'"
}
start_program() {  # PLATFORM
  "${session[@]}" QT_QPA_PLATFORM="$1" "$program" >"$work/program.log" 2>&1 &
  app=$!
  wait_for_windows "$main"
  wait_for_active "$main" "$1: the window"
}

quoted=$'> Spotkanie w czwartek.\n> > Czy sala jest wolna?'
text_after=$'Spotkanie w czwartek.\nCzy sala jest wolna?'

# ---- The window, natively and through XWayland ----------------------------

# KWin's fake input, its screenshots and its window list for the ways in
# (testing/every_way_in.sh).
type_text() {
  local characters=() at
  for ((at = 0; at < ${#1}; at++)); do characters+=("${1:at:1}"); done
  keys "${characters[@]}"
}
click() { keys pointer "$2" "$3" && keys click "$1"; }
carry() {
  local step
  keys pointer "$1" "$2"
  keys press left
  for step in 1 2 3 4; do keys pointer $(($1 + ($3 - $1) * step / 4)) $(($2 + ($4 - $2) * step / 4)); done
}
hold() { keys pointer "$2" "$3" && keys press "$1"; }
let_go() { keys release "${1:-left}"; }
screen_digest() {
  "${session[@]}" timeout 20 "$here/../../testing/kwin_screenshot.py" "$work/area.png" "$@" &&
    sha256sum <"$work/area.png"
}
# window_geometry TITLE: through KWin's window search, then its window info.
window_found() {
  local id
  id=$("${session[@]}" timeout 5 gdbus call --session -d org.kde.KWin -o /WindowsRunner \
    -m org.kde.krunner1.Match "$1" 2>/dev/null | grep -o "'0_{[0-9a-f-]*}', '$1" | grep -o '{[^}]*}' | head -1)
  [[ -n $id ]] || return 1
  geometry=$("${session[@]}" timeout 5 gdbus call --session -d org.kde.KWin -o /KWin \
    -m org.kde.KWin.getWindowInfo "$id" 2>/dev/null) || return 1
  geometry=$(for field in x y width height; do
    grep -o "'$field': <[0-9.]*>" <<<"$geometry" | grep -o '[0-9]*\.' | tr -d .
  done | xargs)
  [[ $geometry =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]]
}
window_geometry() {
  until_true 20 window_found "$1" || return 1
  echo "$geometry"
}
offer() { own "$@"; }
selection_text() {
  if [[ ${1:-} == primary ]]; then read_timeout=1 wayland_primary || true; else read_timeout=1 wayland_get || true; fi
}
primary_from_other() { own "$1" primary; }
wait_for_main_window() { wait_for_active "$main" "$1"; }
wait_for_about_box() { wait_for_active "$about" "$1"; }
# Above the text box, on the window's own background: KWin draws no frame here.
# shellcheck disable=SC2034 # both read by testing/every_way_in.sh
frame_depth=3 drag_left_hanging=wayland
# KWin puts a new window in the middle of the screen, where the program's is:
# the drag source's goes to the top left corner instead.
cat >"$work/drag-source-aside.js" <<'EOF'
workspace.clientAdded.connect(function (window) {
  if (window.caption !== "drag source") return;
  const frame = window.frameGeometry;
  window.frameGeometry = {x: 0, y: 0, width: frame.width, height: frame.height};
});
EOF
kwin_run_script "$work/drag-source-aside.js" || fail "KWin did not take the script for the drag source"
source "$here/testing/every_way_in.sh"

for platform in wayland xcb; do
  start_program "$platform"

  # The everyday road.
  own "$quoted"
  keys alt+w alt+f alt+d
  wait_for_text wayland_get "$text_after" "$platform: a Wayland program after Do schowka"
  if [[ $platform == xcb ]]; then
    wait_for_text x11_get "$text_after" "$platform: an X11 program after Do schowka"
  else
    x11_reader_sees "$main"
  fi
  echo "ok: $platform: Wklej, Formatuj text, Do schowka; Wayland and X11 programs read the text"

  # Every other way in, and owners that stop answering.
  wait_for_active "$main" "$platform: after the X11 program"
  every_way_in "$platform" "${drag_sources[$([[ $platform == wayland ]] && echo 0 || echo 1)]}"

  # The text outlives the program.
  own "$quoted"
  keys ctrl+a alt+w alt+f alt+d
  wait_for_text wayland_get "$text_after" "$platform: Do schowka"
  kill "$owner" 2>/dev/null || true
  wait "$owner" 2>/dev/null || true
  owner=
  keys alt+k
  timeout 20 tail --pid="$app" -f /dev/null || fail "$platform: Koniec did not end the program"
  app=
  wait_for_text wayland_get "$text_after" "$platform: a Wayland program after Koniec"
  x11_reader_sees
  echo "ok: $platform: after Koniec, Wayland and X11 programs read the text"
done

# ---- The clipboard cleaner, through KWin's data-control ---------------------

# clean EXPECTED_CODE [OPTION]: the cleaner's run, timed in $clean_ms.
clean() {
  local code=0 started
  started=$(now_ms)
  "${session[@]}" timeout 30 "$cleaner" "${@:2}" >"$work/cleaner.out" 2>"$work/cleaner.err" || code=$?
  clean_ms=$(($(now_ms) - started))
  [[ $code == "$1" ]] || fail "the cleaner ${*:2}: exit code $code, not $1 ($(cat "$work/cleaner.err"))"
}
# Without options and with -a: the clipboard before, and after.
plain_before=$'> Ala ma kota,\n> > a kot ma Alę.' plain_after=$'Ala ma kota,\na kot ma Alę.'
joined_before=$'> Ala ma\n> kota.\n>\n> Kot ma Alę.' joined_after=$'Ala ma kota.\n\nKot ma Alę.'
for option in '' -a; do
  if [[ -z $option ]]; then before=$plain_before after=$plain_after; else before=$joined_before after=$joined_after; fi
  own "$before"
  clean 0 $option
  wait_for_text wayland_get "$after" "the cleaner ${option:-without options}"
  echo "ok: the cleaner ${option:-without options}: the clean text on the clipboard"
done
text_after=$after
x11_reader_sees
echo "ok: an X11 program reads the cleaner's text"

own 'Tekst z zatrzymanego programu'
kill -STOP "$owner"
clean 3
kill -CONT "$owner"
((clean_ms <= bound_ms + 500 + slack_ms)) || fail "the cleaner gave a stopped owner up after $clean_ms ms"
echo "ok: the cleaner and a stopped owner: exit code 3 after $clean_ms ms"

# The compositor itself stops answering (its socket still takes connections):
# Wayland first, then X11, within the one bound.
kill -STOP "$kwin_compositor_pid"
clean 4
kill -CONT "$kwin_compositor_pid"
((clean_ms <= bound_ms + 500 + slack_ms)) || fail "the cleaner gave a silent KWin up after $clean_ms ms"
echo "ok: the cleaner and a KWin that does not answer: exit code 4 after $clean_ms ms"

echo "ok: the KDE Plasma stage took $(($(now_ms) - stage_start)) ms"
