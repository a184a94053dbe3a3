# Sourced by the KDE Plasma tests: a headless KWin (kwin_wayland, virtual
# output) of their own, with XWayland beside it, on a private session bus,
# and with the two doors KWin opens for tests only: its fake-input protocol
# for keys (KWIN_WAYLAND_NO_PERMISSION_CHECKS) and its ScreenShot2 D-Bus
# interface (KWIN_SCREENSHOT_NO_PERMISSION_CHECKS).
#
# kwin_session_start WORK: starts the bus and KWin with WORK as the session's
# runtime folder, waits until XWayland is up, and fills the array
# `kwin_session` with the command prefix that runs a program in that session
# (WAYLAND_DISPLAY, DISPLAY and the bus set): `"${kwin_session[@]}" wl-paste`.
# kwin_session_stop ends both. The compositor's log is WORK/kwin.log;
# kwin_active_window tells the active window, and kwin_run_script has KWin
# run a script of the test's.
kwin_session_start() {
  local work=$1 display= _
  chmod 700 "$work"
  # XWayland's socket lives here; a machine that never ran an X server may lack it.
  if [[ ! -d /tmp/.X11-unix ]]; then
    mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
  fi
  # Debian's binary carries a file capability (CAP_SYS_RESOURCE) that a
  # sandbox may refuse to grant, refusing to start it at all; a copy has none.
  cp /usr/bin/kwin_wayland "$work/kwin_wayland"
  dbus-daemon --session --nofork --address="unix:path=$work/bus" --print-address=3 \
    3>"$work/bus.address" 2>/dev/null &
  kwin_bus_pid=$!
  for _ in $(seq 100); do [[ -s $work/bus.address ]] && break; sleep 0.05; done
  if [[ ! -s $work/bus.address ]]; then
    echo "the session bus did not start" >&2
    return 1
  fi
  kwin_session=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work" LANG=C.UTF-8
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus")
  # KWin starts the programs named after its options once XWayland is up, in
  # the session's environment: this one says where XWayland is.
  printf '#!/bin/sh\nprintf "%%s\\n" "$DISPLAY" >"%s/x11.new" && mv "%s/x11.new" "%s/x11"\n' \
    "$work" "$work" "$work" >"$work/x11-ready"
  chmod +x "$work/x11-ready"
  "${kwin_session[@]}" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$work/kwin_wayland" --virtual --xwayland --socket wayland-kwin --no-lockscreen \
    --width 1024 --height 768 "$work/x11-ready" >"$work/kwin.log" 2>&1 &
  kwin_compositor_pid=$!
  for _ in $(seq 300); do
    [[ -s $work/x11 ]] && break
    kill -0 "$kwin_compositor_pid" 2>/dev/null || break
    sleep 0.1
  done
  display=$(cat "$work/x11" 2>/dev/null) || true
  if [[ -z $display ]]; then
    echo "KWin did not start: $(tail -5 "$work/kwin.log")" >&2
    return 1
  fi
  kwin_session+=(WAYLAND_DISPLAY=wayland-kwin DISPLAY="$display")
  # KWin tells no program which window is active; a script of its own says
  # so in its log each time that changes.
  kwin_log=$work/kwin.log
  cat >"$work/active-window.js" <<'EOF'
function tell(window) { print("active window: " + (window ? window.caption : "")); }
workspace.clientActivated.connect(tell);
tell(workspace.activeClient);
EOF
  kwin_run_script "$work/active-window.js" || {
    echo "KWin did not take the script that tells the active window" >&2
    return 1
  }
}

# kwin_run_script FILE: KWin runs the script (its JavaScript API), which
# stays for the session; print() writes to KWin's log.
kwin_run_script() {
  "${kwin_session[@]}" gdbus call --session -d org.kde.KWin -o /Scripting \
    -m org.kde.kwin.Scripting.loadScript "$1" "$(basename "$1" .js)" >/dev/null &&
    "${kwin_session[@]}" gdbus call --session -d org.kde.KWin -o /Scripting \
      -m org.kde.kwin.Scripting.start >/dev/null
}

# kwin_active_window: the active window's caption (KWin tells windows of one
# caption apart with " <2>" and a direction mark, which go).
kwin_active_window() {
  grep -a '^js: active window: ' "$kwin_log" | tail -1 |
    sed 's/^js: active window: //; s/ <[0-9]*>\xe2\x80\x8e$//; s/ <[0-9]*>$//'
}

kwin_session_stop() {
  local pid
  for pid in ${kwin_compositor_pid:-} ${kwin_bus_pid:-}; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  kwin_compositor_pid= kwin_bus_pid=
}
