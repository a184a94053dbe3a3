#!/usr/bin/env bash
# The real program on a virtual X server, read through the accessibility bus
# (AT-SPI) as a screen reader reads it: every control's name and role, and a
# press on "Formatuj text" from the reader cleans the text box.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

# A D-Bus session and accessibility bus of the test's own, gone with it.
if [[ -z ${PW_OWN_DBUS_SESSION:-} ]]; then
  PW_OWN_DBUS_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

source "$here/../../scripts/virtual-display.sh"
work=$(mktemp -d)
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
virtual_display_start 1024x768x24
export XDG_RUNTIME_DIR=$work HOME=$work
# Without a desktop that asks for it, Qt joins the bus only when told to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

fail() { echo "FAIL: $*"; exit 1; }

"$program" &
app=$!
reader=("$here/testing/read_accessible_tree.py" 'Pryzmol Wertal')
tree=$("${reader[@]}" 30) || fail "the program never appeared on the accessibility bus"
echo "$tree"

# depth, role, name: what a screen reader says for each object.
spoken=$(cut -f1-3 <<<"$tree" | grep -v $'\tscroll bar\t' | grep -v $'\tfiller\t$' || true)
expected=$(printf '%s\n' \
  $'0\tapplication\tPryzmol Wertal' \
  $'1\tframe\tPryzmol "Wertal"' \
  $'2\ttext\tTekst' \
  $'2\tpush button\tFormatuj text' \
  $'2\tpush button\tWklej' \
  $'2\tpush button\tDo schowka' \
  $'2\tpush button\tO programie' \
  $'2\tpush button\tKoniec')
if [[ $spoken != "$expected" ]]; then
  diff <(echo "$expected") <(echo "$spoken") || true
  fail "the accessible tree is not the expected one"
fi
grep -q $'^2\ttext\tTekst\t[^\t]*editable' <<<"$tree" || fail "the text box is not editable"
grep -q $'^2\ttext\tTekst\t[^\t]*multi-line' <<<"$tree" || fail "the text box is not multi-line"
while IFS=$'\t' read -r _ role name states actions; do
  [[ $role == "push button" ]] || continue
  [[ $states == *focusable* ]] || fail "$name cannot take the focus"
  [[ $actions == *Press* ]] || fail "$name offers no press"
done <<<"$tree"

# The reader types a quoted line into the box and presses Format, as a
# screen-reader user with a braille display or speech commands would.
/usr/bin/python3 - <<'PY' || fail "the reader could not use the window"
import time
import pyatspi

def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None

desktop = pyatspi.Registry.getDesktop(0)
application = next(a for a in desktop if a is not None and a.name == "Pryzmol Wertal")
box = find(application, "text", "Tekst")
box.queryEditableText().setTextContents("> > Ala ma kota")
button = find(application, "push button", "Formatuj text")
action = button.queryAction()
action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
text = box.queryText()
for _ in range(50):
    if text.getText(0, -1) == "Ala ma kota":
        break
    time.sleep(0.1)
assert text.getText(0, -1) == "Ala ma kota", text.getText(0, -1)
PY
echo "ok: every control has its name and role on the accessibility bus, and the reader can use them"
