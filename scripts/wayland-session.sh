# Sourced by the Wayland tests: a headless Wayland compositor (sway) of their
# own, without XWayland, so that nothing can fall back to X11.
#
# wayland_session_start WORK: starts sway with WORK as the session's runtime
# folder (made private to the session's user) and fills the array
# `wayland_session` with the command prefix that runs a program in that
# session: `"${wayland_session[@]}" wl-paste`. sway refuses to run as root,
# so as root the session belongs to an ordinary user of the tests' own, who
# must be able to read the programs run in it (copy them into WORK).
wayland_session_start() {
  local work=$1 user= socket= ipc= _
  wayland_session=()
  if [[ $(id -u) -eq 0 ]]; then
    user=pw-wayland-test
    id -u "$user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
      id -u "$user" >/dev/null  # another run may have made it meanwhile
    chown "$user:" "$work"
    wayland_session=(setpriv "--reuid=$user" "--regid=$user" --clear-groups)
  fi
  chmod 700 "$work"
  printf 'output HEADLESS-1 resolution 1024x768\nxwayland disable\n' >"$work/sway.conf"
  wayland_session+=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work"
    XDG_SESSION_TYPE=wayland LANG=C.UTF-8)
  "${wayland_session[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway --config "$work/sway.conf" >"$work/sway.log" 2>&1 &
  wayland_compositor_pid=$!
  for _ in $(seq 100); do
    socket=$(find "$work" -maxdepth 1 -name 'wayland-[0-9]*' -type s | head -1)
    ipc=$(find "$work" -maxdepth 1 -name 'sway-ipc.*.sock' -type s | head -1)
    [[ -n $socket && -n $ipc ]] && break
    sleep 0.1
  done
  if [[ -z $socket || -z $ipc ]]; then
    echo "sway did not start: $(tail -5 "$work/sway.log")" >&2
    return 1
  fi
  wayland_session+=(WAYLAND_DISPLAY="$(basename "$socket")" SWAYSOCK="$ipc")
  wayland_session_user=$user
}

# wayland_session_own FILE...: gives the session's user the files (as root).
wayland_session_own() {
  [[ -z ${wayland_session_user:-} ]] || chown "$wayland_session_user:" "$@"
}

wayland_session_stop() {
  if [[ -n ${wayland_compositor_pid:-} ]]; then
    kill "$wayland_compositor_pid" 2>/dev/null || true
    wait "$wayland_compositor_pid" 2>/dev/null || true
    wayland_compositor_pid=
  fi
}
