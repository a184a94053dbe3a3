# Sourced by the end-to-end tests and the screenshot scripts: a virtual X
# server of their own on a free display, so that runs never meet.

# virtual_display_start SCREEN (e.g. 1024x768x24): starts Xvfb and exports
# DISPLAY; programs started afterwards go to it, never to Wayland or offscreen.
virtual_display_start() {
  local screen=$1 display_file _
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  virtual_display_pid=$!
  for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.1
  done
  if [[ ! -s $display_file ]]; then
    echo "Xvfb did not start" >&2
    rm -f "$display_file"
    return 1
  fi
  export DISPLAY=":$(cat "$display_file")"
  rm -f "$display_file"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

virtual_display_stop() {
  if [[ -n ${virtual_display_pid:-} ]]; then
    kill "$virtual_display_pid" 2>/dev/null || true
    virtual_display_pid=
  fi
}
