# shellcheck shell=bash
# Sourced by the desktop tests (GNOME, KDE Plasma): the ways in beyond the
# buttons' keys, against the program running on one platform of the desktop.
# Ctrl+V, Shift+Insert, the context menu (by the Menu key and by the right
# button), the middle click with the primary selection and drops from another
# program of that platform, from owners that answer; then each way in (Wklej
# too) from an owner that stops: the window stays answering (the About box opens within
# a second of its time with nothing waiting), the paste is given up within
# the program's 3 s bound with the text box as it was, and once the same
# owner goes on, the next paste takes its text. The drops land in the text
# box's middle, below its one line, and the middle click too: text put at
# the caret instead, at the start, shows.
#
# every_way_in PLATFORM DRAG_SOURCE: the cases, with the program's window
# up and focused; DRAG_SOURCE is the platform's drag source (readable by the
# session's user), whose offer is the file $work/xy holding "XY". The test
# defines, for the desktop:
#   keys CHORD...              presses them, one after another
#   type_text TEXT             types the text
#   click BUTTON X Y           left, middle or right pressed and let go there
#   hold BUTTON X Y            pressed there, and held
#   carry FROM_X FROM_Y TO_X TO_Y
#                              the left button pressed at one point and carried
#                              to the other in steps, still held
#   let_go [BUTTON]            lets the button (the left one) go
#   screen_digest X Y W H      a digest of what the screen shows there
#   window_geometry TITLE      "X Y WIDTH HEIGHT" of the window so captioned,
#                              once it is up and on the screen
#   offer TEXT [primary]       another program owns the clipboard (or the
#                              primary selection) with TEXT, its process in
#                              $owner ($primary_owner); returns once a reader
#                              sees it and the window has the keyboard
#   selection_text [primary]   what a reader sees there, giving up quickly
#   primary_from_other TEXT    another program, answering, owns the primary
#                              selection with TEXT (returns once it is seen)
#   wait_for_main_window, wait_for_about_box
#                              until that window has the focus, or fail
#   fail MESSAGE, now_ms
#   frame_depth                how far below the window's top a click lands on
#                              its frame (a caption), above the text box
#   drag_left_hanging          the platform (if any) on which the drag of a
#                              source, stopped as its drop was read and gone on
#                              after the program gave up, never returns: the
#                              test then ends the source
# and session, work and app as its other cases use them.

source "$(dirname "${BASH_SOURCE[0]}")/everyday_clipboard_cases.sh"
# way | what the selection it takes holds | the text box afterwards
other_ways_cases=(
  "ctrl+v|XY|XYabcd"
  "shift+Insert|XY|XYabcd"
  "menu-key|XY|XYabcd"
  "right-button|XY|XYabcd"
  "middle-button|XY|abcdXY"
)

# wait_for_selection TEXT clipboard|primary WHAT: until a reader sees TEXT.
wait_for_selection() {
  local flags=() _
  [[ $2 == primary ]] && flags=(primary)
  for _ in $(seq 200); do
    [[ $(selection_text "${flags[@]}"; printf x) == "$1x" ]] && return 0
    kill -0 "$app" 2>/dev/null || fail "$3: the program has died"
    sleep 0.05
  done
  fail "$3: the $2 selection holds '$(selection_text "${flags[@]}")', not '$1'"
}
# open_about: Alt+O, until the About box is up; how long it took in $about_ms.
open_about() {
  local asked
  asked=$(now_ms)
  keys alt+o
  wait_for_about_box "$1"
  about_ms=$(($(now_ms) - asked))
}
close_about() {
  keys Return
  wait_for_main_window "Enter did not close the About box"
}
# "abcd" in the text box, the caret at its start.
box_abcd() {
  keys ctrl+a BackSpace
  type_text abcd
  keys ctrl+Home
}
# paste_from_menu COMMAND...: the context menu opened, and its "Wklej"
# chosen (Qt's menu is in Polish: "&Wklej"). Keys given before Qt shows it
# would reach the text box, and keys given before it has gone, the menu. It
# crosses a line of the screen just below the text box's middle, whether it
# opens at the caret or at the pointer there; that line (below the caret's,
# so it does not blink) is as it was once the menu has gone.
paste_from_menu() {
  local before _
  before=$(screen_digest "${menu_probe[@]}") || fail "the screen cannot be seen"
  "$@" || fail "$*: failed"
  for _ in $(seq 200); do
    [[ $(screen_digest "${menu_probe[@]}") != "$before" ]] && break
    sleep 0.05
  done
  [[ $(screen_digest "${menu_probe[@]}") != "$before" ]] || fail "$*: no context menu"
  # The button that opened it goes up only now: a menu that a compositor is
  # asked to show after the click has ended may be closed at once.
  if [[ $1 == hold ]]; then let_go "$2" || fail "$*: the button was not let go"; fi
  asked=$(now_ms)  # the paste is asked for now, not as the menu opens
  keys w
  for _ in $(seq 200); do
    [[ $(screen_digest "${menu_probe[@]}") == "$before" ]] && break
    sleep 0.05
  done
  [[ $(screen_digest "${menu_probe[@]}") == "$before" ]] || fail "$*: the context menu stayed"
  # KWin hands the keyboard back from a closed menu only with the next key,
  # which the window then misses (an Alt+D arrives as "d"): a lone Shift is
  # that key.
  keys shift
}
# paste_by WAY: the text comes in that way; when it was asked for in $asked.
paste_by() {
  case $1 in
    menu-key) paste_from_menu keys Menu ;;
    right-button) paste_from_menu hold right "${box_middle[@]}" ;;
    middle-button) click middle "${box_middle[@]}" ;;
    *) keys "$1" ;;
  esac || fail "$1: failed"
}
# drop_from KIND: another program of the platform drags its offer (KIND and
# FILE, drag_offer.h) from its window to the text box's middle.
drop_from() {
  local geometry source_x source_y _
  "${session[@]}" QT_QPA_PLATFORM="$platform" "$drag_source" "$1" "$work/xy" \
    >"$work/drag.out" 2>"$work/drag.err" &
  source_pid=$!
  for _ in $(seq 200); do grep -qx ready "$work/drag.out" && break; sleep 0.05; done
  geometry=$(window_geometry "drag source") || fail "$1: the drag source has no window ($(cat "$work/drag.err"))"
  read -r source_x source_y _ <<<"$geometry"
  carry $((source_x + 50)) $((source_y + 60)) "${box_middle[@]}" || fail "$1: no drag"
  # A text is let go once the program says it takes it (a drop before its
  # answer would be refused); anything else once it has been carried there.
  if [[ $1 == *text ]]; then
    for _ in $(seq 200); do grep -q 'a target takes a copy' "$work/drag.err" && break; sleep 0.05; done
    grep -q 'a target takes a copy' "$work/drag.err" || fail "$1: the program never took the drag"
  fi
  let_go || fail "$1: the button was not let go"
}
# source_ended [OUTCOME]: the drag source has heard how the drop ended (and
# it was OUTCOME); what it heard in $heard. It is ended then: its part is
# over, and Qt's leaving the compositor may linger on a busy machine.
source_ended() {
  local _
  for _ in $(seq 200); do
    heard=$(grep -vx ready "$work/drag.out" || true)
    [[ -n $heard ]] && break
    sleep 0.05
  done
  [[ -n $heard ]] ||
    fail "the drag did not end (the drag source: $(ps -o stat= "$source_pid"), '$(cat "$work/drag.out" "$work/drag.err" | tr '\n' ' ')')"
  kill "$source_pid" 2>/dev/null || true
  wait "$source_pid" 2>/dev/null || true
  source_pid=
  [[ -z ${1:-} || $heard == "$1" ]] || fail "the drag source saw the drop end '$heard', not '$1'"
}

every_way_in() {
  local platform=$1 drag_source=$2 geometry window_x window_y width height entry way offered expected
  local name what outcome seen_after about_alone_ms watch watched stopped ended_ms stopped_heard
  geometry=$(window_geometry 'Pryzmol "Wertal"') || fail "$platform: the window is not on the screen"
  read -r window_x window_y width height <<<"$geometry"
  # The window's middle is its text box's.
  box_middle=($((window_x + width / 2)) $((window_y + height / 2)))
  menu_probe=("$window_x" $((box_middle[1] + 10)) $((width + 100)) 1)

  for entry in "${other_ways_cases[@]}"; do
    IFS='|' read -r way offered expected <<<"$entry"
    box_abcd
    if [[ $way == middle-button ]]; then offer ZZ && offer "$offered" primary; else offer "$offered"; fi
    paste_by "$way"
    keys alt+d
    wait_for_selection "$expected" clipboard "$platform: $way"
    echo "ok: $platform: $way takes the text in"
  done
  for entry in "${drop_cases[@]}"; do
    IFS='|' read -r name what expected outcome <<<"$entry"
    box_abcd
    offer ZZ
    drop_from "${what% FILE}"
    source_ended "$outcome"
    wait_for_main_window "$platform: a drop of $name: the window lost the focus"
    keys alt+d
    wait_for_selection "$expected" clipboard "$platform: a drop of $name"
    echo "ok: $platform: a drop of $name leaves '$expected' ($outcome)"
  done

  # How long this machine takes to show a key's effect, and the About box
  # with nothing waiting: the bounds below are the program's own on top.
  box_abcd
  seen_after=$(now_ms)
  keys ctrl+a
  wait_for_selection abcd primary "$platform: typing"
  seen_after=$(($(now_ms) - seen_after))
  open_about "$platform: nothing waiting"
  close_about
  about_alone_ms=$about_ms

  # The text box is watched through the selection that the way in does not
  # take: Ctrl+A makes the program the primary selection's owner with the
  # whole text, Alt+D the clipboard's; either, given while the paste waits,
  # is carried out after it.
  for way in alt+w ctrl+v shift+Insert menu-key right-button middle-button drop; do
    stopped_heard=
    box_abcd
    case $way in
      middle-button | drop)
        watch=alt+d watched=clipboard
        offer ZZ
        ;;
      *)
        # Another program's selection meanwhile, so that only a new Ctrl+A shows.
        watch=ctrl+a watched=primary
        primary_from_other ZZ
        ;;
    esac
    case $way in
      drop)
        drop_from stalled-text
        for _ in $(seq 200); do [[ $(ps -o stat= "$source_pid") == T* ]] && break; sleep 0.05; done
        [[ $(ps -o stat= "$source_pid") == T* ]] || fail "$platform: the drag source was never asked for its text"
        asked=$(now_ms)
        # The stopped drag source's window may keep the focus it took: a
        # click on the program's frame, away from the text box, takes it back.
        click left $((window_x + width / 2)) $((window_y + frame_depth))
        wait_for_main_window "$platform: the window did not take the focus back"
        ;;
      middle-button)
        offer XY primary
        stopped=$primary_owner
        ;;
      *)
        offer XY
        stopped=$owner
        ;;
    esac
    if [[ $way != drop ]]; then
      kill -STOP "$stopped"
      asked=$(now_ms)
      paste_by "$way"
    fi
    open_about "$platform: $way while the text is waited for"
    ((about_ms <= 1000 + about_alone_ms)) ||
      fail "$platform: $way: the About box took $about_ms ms to open while the text was waited for ($about_alone_ms ms alone)"
    close_about
    keys "$watch"
    wait_for_selection abcd "$watched" "$platform: $way with the owner stopped"
    ended_ms=$(($(now_ms) - asked))
    ((ended_ms <= 3500 + seen_after)) ||
      fail "$platform: $way: given up after $ended_ms ms (a key shows after $seen_after ms)"

    # The same owner goes on, and its text comes in; a drag source stopped
    # in its drop goes on, and the next drop comes in. How that source's drag
    # then ends in Qt is the compositor's doing, and is told, not asserted:
    # natively, under Mutter it returns a copy, and under KWin it does not
    # return at all.
    if [[ $way == drop ]]; then
      kill -CONT "$source_pid"
      if [[ $platform == "${drag_left_hanging:-}" ]]; then
        kill "$source_pid"
        wait "$source_pid" 2>/dev/null || true
        source_pid= stopped_heard="nothing: its drag did not return"
      else
        source_ended
        stopped_heard=$heard
      fi
      box_abcd
      offer ZZ
      drop_from text
      source_ended copy
      wait_for_main_window "$platform: the next drop: the window lost the focus"
    else
      kill -CONT "$stopped"
      keys End
      paste_by "$way"
    fi
    # Ctrl+A right after Alt+W once came before the paste, which then
    # replaced the whole text.
    keys ctrl+a alt+d
    wait_for_selection abcdXY clipboard "$platform: $way once the owner went on"
    echo "ok: $platform: $way from a stopped owner: About after $about_ms ms ($about_alone_ms ms alone)," \
      "given up after $ended_ms ms (a key shows after $seen_after ms); then the next comes in" \
      "${stopped_heard:+(the stopped drag source heard $stopped_heard)}"
  done
}
