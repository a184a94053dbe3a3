# shellcheck shell=bash
# Sourced by the GNOME tests: a headless GNOME Shell of their own, as GNOME
# runs on Wayland (Mutter, XWayland beside it), on D-Bus buses of its own.
#
# gnome_session_start WORK: starts GNOME Shell with WORK as the session's
# runtime folder and fills the array `gnome_session` with the command prefix
# that runs a program in that session (`"${gnome_session[@]}" wl-paste`;
# X11 programs find XWayland there). Then starts the session's hands and eyes
# (testing/gnome_shell_session.py) as a coprocess, which gnome_keys,
# gnome_type and gnome_windows talk to.
#
# Its system bus is a private one too: gnome-shell dies at its start without
# any. As root, the session belongs to an ordinary user of the tests' own, as
# a desktop's does (the programs run in it must be readable by that user:
# copy them into WORK). XWayland starts at once: on demand, as a GNOME login
# runs it, needs systemd's user units.
gnome_session_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

gnome_session_start() {
  local work=$1 user='' bus display='' log=$1/gnome-shell.log screen=1280x800 _
  gnome_session=() gnome_session_pids=()
  if [[ $(id -u) -eq 0 ]]; then
    user=pw-wayland-test
    id -u "$user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
      id -u "$user" >/dev/null  # another run may have made it meanwhile
    chown "$user:" "$work"
    gnome_session=(setpriv "--reuid=$user" "--regid=$user" --clear-groups)
  fi
  chmod 700 "$work"
  gnome_session+=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work"
    XDG_SESSION_TYPE=wayland LANG=C.UTF-8 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/session-bus"
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus")
  # Buses without services to start: nothing runs that the test did not start.
  for bus in session system; do
    cat >"$work/$bus-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/$bus-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    "${gnome_session[@]}" dbus-daemon --nofork --config-file="$work/$bus-bus.conf" &
    gnome_session_pids+=($!)
  done
  for _ in $(seq 100); do
    [[ -S $work/session-bus && -S $work/system-bus ]] && break
    sleep 0.05
  done
  "${gnome_session[@]}" gnome-shell --headless --wayland --virtual-monitor $screen \
    --wayland-display wayland-gnome >"$log" 2>&1 &
  gnome_session_pids+=($!)
  for _ in $(seq 300); do
    grep -q "GNOME Shell started at" "$log" && break
    kill -0 "${gnome_session_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -1)
  if ! grep -q "GNOME Shell started at" "$log" || [[ -z $display ]]; then
    echo "GNOME Shell did not start: $(tail -5 "$log")" >&2
    return 1
  fi
  # As in a GNOME session, both: Qt, GTK and wl-clipboard take Wayland,
  # X11 programs (and QT_QPA_PLATFORM=xcb) XWayland.
  gnome_session+=(WAYLAND_DISPLAY=wayland-gnome DISPLAY="$display"
    XAUTHORITY="$(find "$work" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -1)")
  gnome_session_user=$user

  coproc gnome_hands { "${gnome_session[@]}" python3 "$gnome_session_here/../testing/gnome_shell_session.py" "$screen" 2>"$work/hands.log"; }
  gnome_session_pids+=("$gnome_hands_PID")
  # Copies that pipelines and command substitutions inherit too (bash keeps
  # a coprocess's own descriptors from them).
  exec {gnome_hands_out}<&"${gnome_hands[0]}" {gnome_hands_in}>&"${gnome_hands[1]}"
  local answer=
  read -r -t 20 answer <&"$gnome_hands_out" || true
  if [[ $answer != ready ]]; then
    echo "no remote-desktop session: $(cat "$work/hands.log")" >&2
    return 1
  fi
  # GNOME Shell shows its overview at the end of its start.
  gnome_hands_say "overview off" || return 1
}

# gnome_hands_ask COMMAND: one command to the session's hands; its answer.
gnome_hands_ask() {
  local answer=
  printf '%s\n' "$1" >&"$gnome_hands_in"
  read -r -t 20 answer <&"$gnome_hands_out" || true
  [[ -n $answer && $answer != error:* ]] || { echo "'$1': ${answer:-no answer}" >&2; return 1; }
  printf '%s\n' "$answer"
}
gnome_hands_say() { [[ $(gnome_hands_ask "$1") == ok ]]; }
# gnome_keys CHORD...: MOD+KEY or KEY presses, one after another.
gnome_keys() { gnome_hands_say "keys $*"; }
gnome_type() { gnome_hands_say "type $1"; }
# gnome_click BUTTON X Y: left, middle or right pressed and let go there.
gnome_click() { gnome_hands_say "pointer $2 $3" && gnome_hands_say "click $1"; }
# gnome_drag FROM_X FROM_Y TO_X TO_Y: the left button pressed at one point
# and carried to the other in steps, still held (gnome_hands_say "release
# left" lets it go).
gnome_drag() {
  local step dx=$(($3 - $1)) dy=$(($4 - $2))
  gnome_hands_say "pointer $1 $2" && gnome_hands_say "press left" || return 1
  for step in 1 2 3 4; do
    gnome_hands_say "nudge $((dx * step / 4 - dx * (step - 1) / 4)) $((dy * step / 4 - dy * (step - 1) / 4))" ||
      return 1
  done
}
# gnome_focused_window_at: the focused window's top left corner, "X Y",
# once the screen shows the window as it is (it may be drawn a while after
# it took the focus).
gnome_focused_window_at() {
  local _
  for _ in $(seq 100); do
    gnome_hands_ask where 2>/dev/null && return 0
    sleep 0.1
  done
  gnome_hands_ask where
}
# gnome_look X Y WIDTH HEIGHT: a digest of what the screen shows there.
gnome_look() { gnome_hands_ask "look $*"; }
# gnome_windows: the windows, a line each: title, WM class (a Wayland app
# id), wayland|x11, focused|-, WIDTHxHEIGHT, tab-separated, sorted.
gnome_windows() {
  local line lines=''
  printf 'windows\n' >&"$gnome_hands_in"
  # Read to the end before anything goes out: a reader that stops early (grep
  # -q) must not leave the rest of the answer to the next command.
  while IFS= read -r -t 20 line <&"$gnome_hands_out" && [[ -n $line ]]; do lines+=$line$'\n'; done
  printf '%s' "$lines"
}

# gnome_session_own FILE...: gives the session's user the files (as root).
gnome_session_own() {
  [[ -z ${gnome_session_user:-} ]] || chown "$gnome_session_user:" "$@"
}

gnome_session_stop() {
  local pid
  # The hands end at the end of their input.
  [[ -z ${gnome_hands_in:-} ]] || exec {gnome_hands_in}>&- {gnome_hands_out}<&- 2>/dev/null || true
  gnome_hands_in='' gnome_hands_out=''
  # The shell first (XWayland ends with it), its buses last.
  for ((i = ${#gnome_session_pids[@]} - 1; i >= 0; i--)); do
    pid=${gnome_session_pids[i]}
    kill "$pid" 2>/dev/null || true
    timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
  done
  gnome_session_pids=()
}
