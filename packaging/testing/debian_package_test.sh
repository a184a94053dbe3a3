#!/usr/bin/env bash
# The Debian package, installed for real on this machine with apt: its files
# are where they belong, the installed programs work (the window under a
# virtual X server through paste, format and copy; the filter on a pipe), man
# finds both pages in English and Polish, and purging it leaves none of its
# files behind.
#
#   debian_package_test.sh PACKAGE.deb APPLICATION_ID
set -euo pipefail
deb=$(realpath "$1")
app_id=$2
cd "$(dirname "$0")/../.."
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q)
work=$(mktemp -d)
cleanup() {
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
    "${apt[@]}" purge "$package" >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
  echo "-- $package is installed already: purging it first"
  "${apt[@]}" purge "$package" >/dev/null
fi

echo "-- apt-get install $(basename "$deb")"
"${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install failed"; }
[[ $(dpkg-query -W -f='${Version}' "$package") == "$version" ]] || fail "$package $version is not installed"

expected=(
  /usr/bin/pryzmol-wertal
  /usr/bin/pryzmol-wertal-cli
  /usr/bin/pryzmol-wertal-clean-clipboard
  "/usr/share/applications/$app_id.desktop"
  "/usr/share/metainfo/$app_id.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  /usr/share/man/man1/pryzmol-wertal.1.gz
  /usr/share/man/man1/pryzmol-wertal-cli.1.gz
  /usr/share/man/man1/pryzmol-wertal-clean-clipboard.1.gz
  /usr/share/man/pl/man1/pryzmol-wertal.1.gz
  /usr/share/man/pl/man1/pryzmol-wertal-cli.1.gz
  /usr/share/man/pl/man1/pryzmol-wertal-clean-clipboard.1.gz
  "/usr/share/doc/$package/copyright"
  "/usr/share/doc/$package/changelog.gz"
  "/usr/share/doc/$package/README.md"
  "/usr/share/doc/$package/docs/instrukcja.md"
  "/usr/share/doc/$package/LICENSE"
)
for size in 16 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
dpkg -L "$package" | sort >"$work/files"
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || fail "the package does not list $file"
  [[ -f $file ]] || fail "$file is not on the disk"
done
for program in /usr/bin/pryzmol-wertal /usr/bin/pryzmol-wertal-cli /usr/bin/pryzmol-wertal-clean-clipboard; do
  [[ -x $program ]] || fail "$program is not executable"
done
echo "ok: ${#expected[@]} files where they belong"

echo "-- the installed filter"
[[ $(pryzmol-wertal-cli --version) == "pryzmol-wertal-cli $version" ]] ||
  fail "pryzmol-wertal-cli --version says '$(pryzmol-wertal-cli --version)'"
cleaned=$(printf '> > Zażółć\n>> gęślą jaźń\n' | pryzmol-wertal-cli)
[[ $cleaned == $'Zażółć\ngęślą jaźń' ]] || fail "the filter gave '$cleaned'"
echo "ok: --version $version, a quoted text through a pipe"

echo "-- the installed window"
ui/qt/end_to_end_test.sh /usr/bin/pryzmol-wertal
holder=/usr/libexec/$package/pryzmol-wertal-clipboard-holder
grep -qxF "$holder" "$work/files" || holder=
packaging/testing/installed_window_test.sh /usr/bin/pryzmol-wertal \
  "/usr/share/applications/$app_id.desktop" $holder

echo "-- the installed clipboard cleaner, run as the desktop entry's actions run it"
desktop_file=/usr/share/applications/$app_id.desktop
# action_key ACTION KEY: the value of KEY in the desktop entry's ACTION.
action_key() { sed -n "/^\[Desktop Action $1\]/,/^\[/s/^$2=//p" "$desktop_file"; }
grep -qx 'Actions=clean-clipboard;clean-clipboard-join;' "$desktop_file" ||
  fail "the desktop entry lists the actions: $(grep '^Actions=' "$desktop_file")"
actions=(
  "clean-clipboard|Oczyść schowek|pryzmol-wertal-clean-clipboard"
  "clean-clipboard-join|Oczyść schowek i złącz akapity|pryzmol-wertal-clean-clipboard --zlacz-akapity --tylko-na-poczatku"
)
[[ $(pryzmol-wertal-clean-clipboard --version) == "pryzmol-wertal-clean-clipboard $version" ]] ||
  fail "pryzmol-wertal-clean-clipboard --version says '$(pryzmol-wertal-clean-clipboard --version)'"
for row in "${actions[@]}"; do
  IFS='|' read -r action name command <<<"$row"
  [[ $(action_key "$action" 'Name\[pl\]') == "$name" ]] ||
    fail "the desktop action $action is called '$(action_key "$action" 'Name\[pl\]')', not $name"
  [[ $(action_key "$action" Exec) == "$command" ]] ||
    fail "the desktop action $action runs '$(action_key "$action" Exec)'"
  read -ra words <<<"$command"
  packaging/testing/installed_clean_clipboard_test.sh "$(command -v "${words[0]}")" "${words[@]:1}"
done

echo "-- man"
for page in pryzmol-wertal pryzmol-wertal-cli pryzmol-wertal-clean-clipboard; do
  [[ $(man -w "$page") == "/usr/share/man/man1/$page.1.gz" ]] || fail "man -w $page: $(man -w "$page")"
  [[ $(man -L pl -w "$page") == "/usr/share/man/pl/man1/$page.1.gz" ]] ||
    fail "man -L pl -w $page: $(man -L pl -w "$page")"
  heading=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -L pl "$page" 2>/dev/null | grep -c '^NAZWA$' || true)
  [[ $heading -eq 1 ]] || fail "man -L pl $page does not show the Polish page"
  echo "ok: man $page: $(man -w "$page"), $(man -L pl -w "$page")"
done

echo "-- apt-get purge $package"
"${apt[@]}" purge "$package" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge failed"; }
left=()
while read -r path; do
  # Folders such as /usr/bin are shared; a folder of its own must go too.
  if [[ -d $path && ! -L $path ]]; then
    [[ $path == *"$package"* || $path == *"$app_id"* ]] && left+=("$path")
  elif [[ -e $path || -L $path ]]; then
    left+=("$path")
  fi
done <"$work/files"
[[ ${#left[@]} -eq 0 ]] || fail "left behind after purge: ${left[*]}"
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed && fail "$package is still installed"
echo "ok: purged, none of its $(wc -l <"$work/files") paths left"
