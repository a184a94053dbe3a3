#!/usr/bin/env bash
# Prints a table of the protections every program in the downloads carries,
# and fails when one of ours lacks one its platform offers.
#
# Linux, every ELF file in the .deb files, read by hardening-check (Debian's
# devscripts): position-independent, stack protector, fortified functions,
# read-only relocations, immediate binding. Windows, every PE file in the
# zips, read by objdump: ASLR (the flag and the relocations it needs), DEP,
# high-entropy ASLR on 64-bit, the stack protector (GCC's handler linked in)
# and no DLL beyond Windows' own. The installers are shown too; their
# program is NSIS's prebuilt stub, not ours, so they get no verdict.
#
#   hardening_table.sh DIST_FOLDER
set -euo pipefail
dist=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

magic() { head -c 4 "$1" | od -An -tx1 | tr -d ' \n'; }

# hardening-check reads a static program wrongly in two places: it takes a
# static PIE, which has no PHDR header, for a library, and it knows the stack
# protector only by an imported __stack_chk_fail, which a static program
# carries inside. The headers and the code say it directly.
static_pie() {
  ! readelf -lW "$1" | grep -q '^ *INTERP' && readelf -dW "$1" | grep -q '(FLAGS_1).*\bPIE\b'
}
canary_reads() { objdump -d --no-show-raw-insn "$1" | grep -c '%fs:0x28' || true; }

elf_row() {
  local file=$1 name=$2 report pie stack fortify relro now verdict=pass
  report=$(hardening-check --nocfprotection "$file" || true)
  reading() { sed -n "s/^ $1: //p" <<<"$report"; }
  pie=$(reading "Position Independent Executable")
  stack=$(reading "Stack protected")
  fortify=$(reading "Fortify Source functions")
  relro=$(reading "Read-only relocations")
  now=$(reading "Immediate binding")
  if static_pie "$file"; then
    pie="yes (static PIE)"
    [[ $stack == yes* ]] || stack="yes ($(canary_reads "$file") canary checks, static)"
    [[ $stack == "yes (0 "* ]] && stack="no, no canary check found"
  fi
  # Fortified functions are used only where the compiler cannot prove the
  # size; a program whose every call it proved has none, and hardening-check
  # says "no" for lack of them (its manual calls this a false alarm).
  case $fortify in
    yes*) fortify=yes ;;
    "unknown, no protectable"*) fortify="none used" ;;
    "no, only unprotected"*) fortify="no run-time check needed" ;;
  esac
  for value in "$pie" "$stack" "$relro" "$now"; do
    [[ $value == yes* ]] || verdict=FAIL
  done
  [[ $fortify == no,* ]] && verdict=FAIL
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$name" "${pie%%,*}" "$stack" "$fortify" \
    "${relro%%,*}" "${now%%,*}" "$verdict"
  [[ $verdict == pass ]] || failed=1
}

pe_row() {
  local file=$1 name=$2 ours=$3 headers aslr dep entropy stack dlls foreign verdict=pass
  headers=$(objdump -p "$file")
  aslr=no
  if grep -q DYNAMIC_BASE <<<"$headers"; then
    if grep -q '^Entry 5 [0-9a-f]* 00000000' <<<"$headers"; then
      aslr="flag only, no relocations"
    else
      aslr=yes
    fi
  fi
  dep=no
  grep -q NX_COMPAT <<<"$headers" && dep=yes
  entropy="n/a (32-bit)"
  if grep -q '^Magic.*PE32+' <<<"$headers"; then
    entropy=no
    grep -q HIGH_ENTROPY_VA <<<"$headers" && entropy=yes
  fi
  # libssp's handler is linked in only when the code calls it.
  stack=no
  LC_ALL=C grep -aq 'stack smashing detected' "$file" && stack=yes
  dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | sort -f | paste -sd ' ')
  foreign=$(tr ' ' '\n' <<<"$dlls" | grep -i '^lib' | paste -sd ' ' || true)
  if [[ $ours == no ]]; then
    verdict="(NSIS's stub)"
  else
    for value in "$aslr" "$dep" "$stack"; do
      [[ $value == yes ]] || verdict=FAIL
    done
    [[ $entropy == no || -n $foreign ]] && verdict=FAIL
  fi
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$aslr" "$dep" "$entropy" "$stack" \
    "$dlls" "$verdict"
  [[ $verdict != FAIL ]] || failed=1
}

echo "Linux (hardening-check)"
echo "| Program | PIE | Stack protector | Fortified functions | RELRO | Immediate binding | Verdict |"
echo "|---|---|---|---|---|---|---|"
for deb in "$dist"/*.deb; do
  [[ -e $deb ]] || continue
  root=$work/$(basename "$deb")
  dpkg-deb -x "$deb" "$root"
  while IFS= read -r -d '' file; do
    [[ $(magic "$file") == 7f454c46 ]] && elf_row "$file" "${file#"$root"}"
  done < <(find "$root" -type f -print0 | sort -z)
done

echo
echo "Windows (objdump -p)"
echo "| Program | ASLR | DEP | High-entropy ASLR | Stack protector | DLLs | Verdict |"
echo "|---|---|---|---|---|---|---|"
for zip in "$dist"/*.zip; do
  [[ -e $zip ]] || continue
  root=$work/$(basename "$zip")
  unzip -q "$zip" -d "$root"
  while IFS= read -r -d '' file; do
    [[ $(magic "$file") == 4d5a* ]] && pe_row "$file" "$(basename "$zip"): ${file#"$root"/}" yes
  done < <(find "$root" -type f -print0 | sort -z)
done
for exe in "$dist"/*.exe; do
  [[ -e $exe ]] || continue
  pe_row "$exe" "$(basename "$exe")" no
done

if [[ $failed -ne 0 ]]; then
  echo "FAIL: a program above lacks a protection its platform offers"
  exit 1
fi
