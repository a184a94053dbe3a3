#!/usr/bin/env bash
# Started where no screen can be opened, the program says so in one line on
# stderr and exits non-zero, instead of aborting.
set -u
program=$1
failures=0

check() {  # description, then the environment to start the program in
  local description=$1
  shift
  local stderr code
  stderr=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 30 "$program" 2>&1 >/dev/null)
  code=$?
  local lines
  lines=$(printf '%s\n' "$stderr" | grep -c .)
  if [[ $code -eq 0 || $code -eq 124 || $code -ge 128 ]]; then
    echo "FAIL ($description): exit code $code"; failures=$((failures + 1))
  elif [[ $lines -ne 1 || $stderr != *"brak ekranu graficznego"* ]]; then
    echo "FAIL ($description): stderr was:"; printf '%s\n' "$stderr"; failures=$((failures + 1))
  else
    echo "ok ($description): exit $code: $stderr"
  fi
}

check "no display set" XDG_RUNTIME_DIR=/tmp
check "display without a server" DISPLAY=:987 XDG_RUNTIME_DIR=/tmp
exit $((failures > 0))
