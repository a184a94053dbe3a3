#!/usr/bin/env bash
# The Windows downloads under Wine, in a prefix of their own: the installer
# installs silently, the shortcuts (the clipboard cleaner's two, each with
# its hot key and arguments), the uninstall entry and the installed programs are there and work,
# the silent uninstall removes all of it; the zip's programs run from where
# they are unpacked, and its texts are what Notepad shows with Polish letters
# (UTF-8 with a byte-order mark, CR LF). Before Wine, and also where Wine
# cannot start the 32-bit installer, 7-Zip reads what the installer carries:
# the zip's files, byte for byte, and the uninstaller it writes.
#
#   windows_downloads_test.sh SETUP.exe PORTABLE.zip VERSION APPLICATION_ID WINDOW_PROBE
# Run from anywhere. WINDOW_PROBE is ui/win32/testing's window_probe.exe of
# the same width as the installer (ui/win32/e2e_test.sh reads the text box
# with it). The Wine prefix is build/pkg-win32/wine, or build/pkg-win64/wine
# for a 64-bit installer.
#
# The downloads are 32-bit. Where Wine runs no 32-bit code (or PW_WINE_ARCH
# is win64), their Wine part is left out, and the packaging stage calls this
# script a second time with a 64-bit installer and zip made the same way
# (packaging/windows/build_downloads.sh, makensis -XTarget amd64-unicode),
# which take the whole test, the Wine part too.
set -euo pipefail
setup=$(realpath "$1")
zip=$(realpath "$2")
version=$3
app_id=$4
probe=$(realpath "$5")
cd "$(dirname "$0")/../.."
source ui/win32/wine_session.sh
work=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null || true
  virtual_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

echo "-- the zip's contents"
unzip -q "$zip" -d "$work/unpacked"
folder=$work/unpacked/pryzmol-wertal-$version
programs=(pryzmol-wertal.exe pryzmol-wertal-cli.exe pryzmol-wertal-clean-clipboard.exe)
expected_files=("${programs[@]}" CZYTAJ.txt LICENCJA.txt LICENCJA-mingw-w64.txt LICENCJA-GCC.txt
                LICENCJA-GPL-3.txt)
[[ $(ls "$folder" | sort) == $(printf '%s\n' "${expected_files[@]}" | sort) ]] ||
  fail "the zip holds: $(ls "$folder")"
for text in "$folder"/*.txt; do
  python3 - "$text" <<'PY' || fail "$(basename "$text") is not UTF-8 with a BOM and CR LF"
import sys
data = open(sys.argv[1], "rb").read()
assert data.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
data.decode("utf-8")
assert b"\n" in data and data.count(b"\n") == data.count(b"\r\n"), "a line end is not CR LF"
PY
done
grep -q 'Środowisko uruchomieniowe mingw-w64' "$folder/LICENCJA-mingw-w64.txt" || fail "no mingw-w64 licence"
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$folder/LICENCJA-GCC.txt" || fail "no GCC runtime exception"
grep -q "Pryzmol Wertal $version" "$folder/CZYTAJ.txt" || fail "CZYTAJ.txt does not name version $version"
for program in "${programs[@]}"; do
  # The version resource's strings, in UTF-16: the name, then its value.
  shown=$(strings -el "$folder/$program" | sed -n '/^ProductVersion$/{n;p;q}')
  [[ $shown == "$version" ]] || fail "$program's version resource says '$shown', not $version"
done
# Started by a hot key, it must not flash a console window up.
file -b "$folder/pryzmol-wertal-clean-clipboard.exe" | grep -q '(GUI)' ||
  fail "pryzmol-wertal-clean-clipboard.exe is not a GUI program"
for said in 'Ctrl+Alt+W' 'Ctrl+Alt+Shift+W' '--zlacz-akapity --tylko-na-poczatku'; do
  grep -qF -- "$said" "$folder/CZYTAJ.txt" || fail "CZYTAJ.txt does not say $said"
done
echo "ok: ${#expected_files[@]} files; every text UTF-8 with a BOM and CR LF; version $version in every program"

echo "-- the installer's contents, read by 7-Zip"
7z l -slt -ba "$setup" >"$work/setup-list" || fail "7-Zip cannot read the installer"
# Older 7-Zip versions show the files under $INSTDIR.
sed -n 's/^Path = //p' "$work/setup-list" | sed 's|^\$INSTDIR[/\\]||' | sort >"$work/setup-files"
printf '%s\n' "${expected_files[@]}" odinstaluj.exe | sort >"$work/expected-setup-files"
# NSIS's own plug-ins for its pages live in a folder of their own and stay there.
if ! diff <(grep -v '^\$PLUGINSDIR[/\\]' "$work/setup-files") "$work/expected-setup-files"; then
  fail "the installer holds other files than the zip's and odinstaluj.exe (< its, > expected)"
fi
7z x -y -bso0 -bsp0 -o"$work/from-setup" "$setup" || fail "7-Zip cannot unpack the installer"
from_setup() { find "$work/from-setup" -type f -name "$1" | head -n 1; }
for file in "${expected_files[@]}"; do
  found=$(from_setup "$file")
  [[ -n $found ]] && cmp -s "$found" "$folder/$file" || fail "the installer's $file is not the zip's"
done
# The uninstaller is made while installing; 7-Zip rebuilds it where it can.
setup_uninstaller=$(from_setup odinstaluj.exe)
if [[ -s $setup_uninstaller && $(head -c 2 "$setup_uninstaller") != MZ ]]; then
  fail "the installer's odinstaluj.exe is not a Windows program"
fi
echo "ok: the installer carries the zip's ${#expected_files[@]} files byte for byte, and writes odinstaluj.exe"

wine_choose_build
if [[ $(file -b "$setup") == PE32+* ]]; then
  wine_arch=win64 wine_loader=/usr/lib/wine/wine64 prefix=$PWD/build/pkg-win64/wine
  built="the 64-bit build's installer and zip"
elif [[ $wine_arch == win64 ]]; then
  why="this kernel runs no 32-bit code"
  [[ $wine_runs_32bit == no ]] || why="PW_WINE_ARCH=win64"
  echo "-- Not under Wine: $why, so the 32-bit installer and the zip's programs are not started;"
  echo "   the packaging stage runs this test on the 64-bit build's installer and zip next"
  exit 0
elif [[ $wine_runs_32bit == no ]]; then
  echo "-- SKIPPED: PW_WINE_ARCH=win32, and this kernel runs no 32-bit code, so Wine cannot start the 32-bit installer or the zip's programs"
  exit 0
else
  prefix=$PWD/build/pkg-win32/wine
  built="the 32-bit installer and zip, the downloads themselves"
fi
# The probe runs in the same Wine as the installer: of the same width.
[[ $(file -b "$probe" | cut -d' ' -f1) == $(file -b "$setup" | cut -d' ' -f1) ]] ||
  fail "the window probe $probe is not of the installer's width: $(file -b "$probe")"
echo "-- Under Wine ($wine_arch, $wine_loader): $built"

virtual_display_start 1280x1024x24
export WINEPREFIX=$prefix
export WINEARCH=$wine_arch WINELOADER=$wine_loader WINEDEBUG=-all LC_ALL=C.UTF-8  # as in wine_session.sh
# No Mono or Gecko installer; no menu entries in this machine's own desktop
# for the shortcuts the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=("$wine_loader")
wineserver -k 2>/dev/null || true
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "-- Preparing the Wine prefix $WINEPREFIX"
  "${wine[@]}" wineboot -i >/dev/null 2>&1
  wineserver -w
  ln -sf /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/"
fi
"${wine[@]}" wineboot >/dev/null 2>&1

windows_env() { "${wine[@]}" cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "${wine[@]}" winepath -u "$1" 2>/dev/null; }
key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app_id"
registry() { "${wine[@]}" reg query "$key" 2>/dev/null | tr -d '\r'; }
value() { registry | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }

installed=$(unix_path "$(windows_env LOCALAPPDATA)\\Programs\\Pryzmol Wertal")
start_menu=$(unix_path "$(windows_env APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
shortcut="$start_menu/Pryzmol Wertal.lnk"
cleaner_shortcut="$start_menu/Oczyść schowek.lnk"
joining_shortcut="$start_menu/Oczyść schowek i złącz akapity.lnk"
joining_options=(--zlacz-akapity --tylko-na-poczatku)
if [[ -e $installed || -e $shortcut || -e $cleaner_shortcut || -e $joining_shortcut ]] ||
  registry >/dev/null; then
  echo "-- removing what an earlier, broken-off run left in the prefix"
  rm -rf "$installed" "$shortcut" "$cleaner_shortcut" "$joining_shortcut"
  "${wine[@]}" reg delete "$key" /f >/dev/null 2>&1 || true
fi

# The clipboard cleaner where it lies: a quoted text from an X11 program comes
# back clean, and with the joining shortcut's arguments as one paragraph with
# its '->' kept. The window program keeps Wine's desktop, and with it the
# clipboard, alive after the cleaner has ended, as the rest of a desktop would.
clean_clipboard() {  # FOLDER
  local keeper window row options quoted clean got
  "${wine[@]}" "$1/pryzmol-wertal.exe" >/dev/null 2>&1 &
  keeper=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pryzmol "Wertal"$' | head -n 1)
  [[ -n $window ]] || fail "the window program did not start beside the cleaner"
  for row in "|> Cześć,\n>> zażółć gęślą jaźń\n|Cześć,\nzażółć gęślą jaźń" \
    "${joining_options[*]}|> Cześć, zażółć\n> gęślą -> jaźń\n>> Pa\n|Cześć, zażółć gęślą -> jaźń\nPa"; do
    IFS='|' read -r options quoted clean <<<"$row"
    read -ra options <<<"$options"
    printf '%b' "$quoted" | xclip -selection clipboard -in
    sleep 1  # Wine asks the new owner for its formats at once; let it finish
    "${wine[@]}" "$1/pryzmol-wertal-clean-clipboard.exe" "${options[@]}" ||
      fail "the cleaner ${options[*]} ended with exit code $?"
    clean=$(printf '%b' "$clean")
    got=
    for _ in $(seq 50); do
      got=$(xclip -selection clipboard -out 2>/dev/null | tr -d '\r')
      [[ $got == "$clean" ]] && break
      sleep 0.2
    done
    [[ $got == "$clean" ]] || fail "after the cleaner ${options[*]} the clipboard holds: $got"
  done
  xdotool windowfocus --sync "$window" key alt+k
  wait "$keeper" || fail "the window program ended with exit code $?"
  echo "ok: $1/pryzmol-wertal-clean-clipboard.exe cleans the clipboard, also with ${joining_options[*]}"
}

echo "-- installer /S"
"${wine[@]}" "$setup" /S || fail "the installer ended with exit code $?"
for file in "${expected_files[@]}" odinstaluj.exe; do
  [[ -f $installed/$file ]] || fail "the installer did not put $file into $installed"
done
cmp -s "$installed/pryzmol-wertal.exe" "$folder/pryzmol-wertal.exe" ||
  fail "the installed program is not the zip's"
[[ -f $shortcut ]] || fail "no Start-menu shortcut $shortcut"
grep -aq 'pryzmol-wertal.exe' "$shortcut" || fail "the shortcut does not point at pryzmol-wertal.exe"
# The clipboard cleaner's shortcuts: each points at it, with its hot key and
# its arguments.
check_cleaner_shortcut() {  # LINK HOT_KEY ARGUMENTS
  [[ -f $1 ]] || fail "no Start-menu shortcut $1"
  python3 - "$@" <<'PY' || fail "the shortcut $(basename "$1") is wrong"
import sys
path, hot_key, arguments = sys.argv[1], int(sys.argv[2], 16), sys.argv[3]
link = open(path, "rb").read()
assert link[:4] == b"L\0\0\0", "not a shell link"
# The shell link header's hot key: the virtual key (W is 0x57), then the
# modifiers (HOTKEYF_SHIFT 1 | HOTKEYF_CONTROL 2 | HOTKEYF_ALT 4).
key = int.from_bytes(link[0x40:0x42], "little")
assert key == hot_key, f"its hot key is {key:#06x}, not {hot_key:#06x}"
name = "pryzmol-wertal-clean-clipboard.exe"
assert name.encode() in link or name.encode("utf-16-le") in link, f"it does not point at {name}"
# After the header come the item list and the link info, each with its size,
# then the strings the flags announce, each a count and its characters:
# name, relative path, working folder, arguments (MS-SHLLINK 2.4).
flags = int.from_bytes(link[0x14:0x18], "little")
at = 0x4C
if flags & 0x01:
    at += 2 + int.from_bytes(link[at:at + 2], "little")
if flags & 0x02:
    at += int.from_bytes(link[at:at + 4], "little")
unicode = flags & 0x80
width = 2 if unicode else 1
found = ""
for bit in (0x04, 0x08, 0x10, 0x20):
    if not flags & bit:
        continue
    count = int.from_bytes(link[at:at + 2], "little")
    text = link[at + 2:at + 2 + count * width]
    at += 2 + count * width
    if bit == 0x20:
        # Wine counts a closing NUL in, Windows does not.
        found = text.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
assert found == arguments, f"its arguments are {found!r}, not {arguments!r}"
PY
}
check_cleaner_shortcut "$cleaner_shortcut" 0x0657 ""
check_cleaner_shortcut "$joining_shortcut" 0x0757 "${joining_options[*]}"
echo "ok: the programs, texts and uninstaller in the user's programs folder; the Start-menu shortcuts, the cleaner's on Ctrl+Alt+W and, joining paragraphs (${joining_options[*]}), on Ctrl+Alt+Shift+W"

registry >"$work/registry" || fail "no uninstall entry $key"
for name in DisplayName DisplayVersion Publisher DisplayIcon EstimatedSize UninstallString \
            QuietUninstallString InstallLocation; do
  [[ -n $(value "$name") ]] || { cat "$work/registry"; fail "the uninstall entry has no $name"; }
done
[[ $(value DisplayName) == "Pryzmol Wertal" ]] || fail "DisplayName is $(value DisplayName)"
[[ $(value DisplayVersion) == "$version" ]] || fail "DisplayVersion is $(value DisplayVersion)"
[[ $(unix_path "$(value InstallLocation)") == "$installed" ]] || fail "InstallLocation is $(value InstallLocation)"
(( $(value EstimatedSize) > 0 )) || fail "EstimatedSize is $(value EstimatedSize)"
uninstaller=$(value UninstallString)
uninstaller=${uninstaller//\"/}
[[ -f $(unix_path "$uninstaller") ]] || fail "UninstallString names a missing file: $uninstaller"
echo "ok: uninstall entry $key:"
sed 's/^/   /' "$work/registry"

echo "-- uninstaller /S while the program runs"
"${wine[@]}" "$installed/pryzmol-wertal.exe" >/dev/null 2>&1 &
running=$!
window=$(timeout 60 xdotool search --sync --name '^Pryzmol "Wertal"$' | head -n 1)
[[ -n $window ]] || fail "the installed program showed no window"
# _?= runs the uninstaller in place, so that its exit code is its own. NSIS
# reads it only unquoted, so the folder goes by its short name, without spaces.
short=$("${wine[@]}" winepath -s "$(value InstallLocation)" 2>/dev/null | tr -d '\r')
[[ $short != *' '* ]] || fail "no short name for $(value InstallLocation)"
code=0
"${wine[@]}" "$(unix_path "$uninstaller")" /S "_?=$short" || code=$?
[[ $code -ne 0 ]] || fail "the uninstaller reported success while the program was running"
for file in "${expected_files[@]}" odinstaluj.exe; do
  [[ -f $installed/$file ]] || fail "the refused uninstall removed $file"
done
[[ -f $shortcut && -f $cleaner_shortcut && -f $joining_shortcut ]] ||
  fail "the refused uninstall removed a shortcut"
registry >/dev/null || fail "the refused uninstall removed the uninstall entry"
xdotool windowfocus --sync "$window" key alt+k
timeout 30 tail --pid="$running" -f /dev/null || fail "Alt+K did not end the installed program"
wait "$running" || fail "the installed program ended with exit code $?"
echo "ok: refused with exit code $code, nothing removed"

echo "-- the installed programs"
[[ $("${wine[@]}" "$installed/pryzmol-wertal-cli.exe" --version | tr -d '\r') == "pryzmol-wertal-cli $version" ]] ||
  fail "the installed pryzmol-wertal-cli.exe --version is wrong"
ui/win32/e2e_test.sh "$wine_loader" "$installed/pryzmol-wertal.exe" "$probe"
clean_clipboard "$installed"

echo "-- uninstaller /S"
# The uninstaller copies itself away and runs from there, so its own exit
# says nothing: wait for its work to be done.
"${wine[@]}" "$(unix_path "$uninstaller")" /S
for _ in $(seq 150); do
  [[ -e $installed ]] || break
  sleep 0.2
done
[[ ! -e $installed ]] || fail "left behind in $installed: $(ls -A "$installed")"
[[ ! -e $shortcut ]] || fail "the Start-menu shortcut is still there"
[[ ! -e $cleaner_shortcut ]] || fail "the clipboard cleaner's shortcut is still there"
[[ ! -e $joining_shortcut ]] || fail "the joining clipboard cleaner's shortcut is still there"
registry >/dev/null && fail "the uninstall entry is still there"
echo "ok: the folder, the shortcuts and the uninstall entry are gone"

echo "-- the zip's programs, where they are unpacked"
[[ $("${wine[@]}" "$folder/pryzmol-wertal-cli.exe" --version | tr -d '\r') == "pryzmol-wertal-cli $version" ]] ||
  fail "the unpacked pryzmol-wertal-cli.exe --version is wrong"
ui/win32/e2e_test.sh "$wine_loader" "$folder/pryzmol-wertal.exe" "$probe"
clean_clipboard "$folder"
echo "ok: the Windows installer and zip"
