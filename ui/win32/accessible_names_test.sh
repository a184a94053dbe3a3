#!/usr/bin/env bash
# What a screen reader reads: the real program under Wine, its controls read
# from another process through Windows' accessibility API
# (AccessibleObjectFromWindow, get_accName, get_accRole). The text box is
# named "Tekst", each button by its caption without the '&'.
#
#   accessible_names_test.sh WINE_LOADER PROGRAM WINDOW_PROBE
# Needs DISPLAY and a Wine session (scripts/test-stages/20-win32).
set -euo pipefail
loader=$1
program=$2
probe=$3

[[ -n ${DISPLAY:-} ]] || { echo "no X display: set DISPLAY" >&2; exit 1; }
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$loader" "$program" >/dev/null 2>&1 &
pid=$!
timeout 60 xdotool search --sync --name '^Pryzmol "Wertal"$' >/dev/null

# class, name; in z-order, which is the tab order. Wine names the text box's
# role "text"; it has no button proxy, so the buttons' roles are its generic
# "client" (Windows says "push button"); the roles are shown, not checked,
# except the text box's.
expected=(
  "Edit|Tekst"
  "Button|Wklej"
  "Button|Formatuj text"
  "Button|Do schowka"
  "Button|O programie"
  "Button|Koniec"
)
"$loader" "$probe" names >"$work/names"
echo "What the accessibility API reads, control by control (class, role, name):"
sed 's/^/  /' "$work/names"
mapfile -t seen <"$work/names"
[[ ${#seen[@]} -eq ${#expected[@]} ]] || {
  echo "${#seen[@]} controls read, ${#expected[@]} expected" >&2
  exit 1
}
for i in "${!expected[@]}"; do
  IFS='|' read -r class name <<<"${expected[$i]}"
  IFS=$'\t' read -r seen_class seen_role seen_name <<<"${seen[$i]}"
  if [[ $seen_class != "$class" || $seen_name != "$name" ]]; then
    echo "control $((i + 1)): read $seen_class \"$seen_name\", expected $class \"$name\"" >&2
    exit 1
  fi
  if [[ $class == Edit && $seen_role != text && $seen_role != "editable text" ]]; then
    echo "the text box's role reads \"$seen_role\"" >&2
    exit 1
  fi
done
echo "ok: the text box is named \"Tekst\" and every button by its caption"
