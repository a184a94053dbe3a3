#!/usr/bin/env bash
# The Debian package as the checkers see it: lintian, desktop-file-validate,
# appstreamcli, man's own warnings on every manual page, and the icons
# against the script that draws them. Each checker's output is shown; any
# error or warning fails.
#
#   check_debian_package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

echo "-- lintian $(basename "$deb")"
# Root is warned about, not refused; the package is only read.
if ! lintian --fail-on error,warning --display-info "$deb" 2> >(grep -v 'running with root privileges' >&2); then
  fail "lintian reports errors or warnings"
fi

dpkg-deb -x "$deb" "$work/root"
share=$work/root/usr/share

desktop=$(find "$share/applications" -name '*.desktop')
echo "-- desktop-file-validate ${desktop#"$work/root"}"
output=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[[ -z $output ]] || { echo "$output"; fail "desktop-file-validate reports something"; }

metainfo=$(find "$share/metainfo" -name '*.metainfo.xml')
echo "-- appstreamcli validate --no-net ${metainfo#"$work/root"}"
output=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate failed"
echo "$output"
grep -qE '^[EW]:' <<<"$output" && fail "appstreamcli reports errors or warnings"

# One application id names the desktop entry, the AppStream component and the icon.
app_id=$(basename "$desktop" .desktop)
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the AppStream id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "AppStream does not launch $app_id.desktop"

version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$metainfo" || fail "AppStream has no release $version"

echo "-- manual pages (man --warnings)"
while read -r page; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "$warnings"; fail "man warns about ${page#"$work/root"}"; }
  echo "${page#"$work/root"}: no warnings"
done < <(find "$share/man" -name '*.1.gz' | sort)

echo "-- icons"
python3 ui/icon/make_icon.py "$work/icons" >/dev/null
for drawn in "$work"/icons/*; do
  cmp -s "$drawn" "ui/icon/$(basename "$drawn")" ||
    fail "ui/icon/$(basename "$drawn") is not what make_icon.py draws: run it again"
done
for size in 16 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x$size/apps/$app_id.png
  [[ -f $png ]] || { fail "no ${size}x$size icon"; continue; }
  [[ $(identify -format '%wx%h' "$png") == "${size}x$size" ]] || fail "$png is not ${size}x$size"
done
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
    "$share/icons/hicolor/scalable/apps/$app_id.svg" || fail "the SVG icon is not well-formed XML"

[[ $failed -eq 0 ]] || exit 1
echo "ok: lintian, desktop-file-validate, appstreamcli and man report nothing; icons as drawn"
