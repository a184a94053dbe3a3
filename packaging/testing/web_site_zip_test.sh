#!/usr/bin/env bash
# The web site's zip: one folder, named as the zip, that holds exactly the
# site as the build made it, every member with the commit's time when
# SOURCE_DATE_EPOCH is set; unpacked, the site passes its tests in Debian's
# headless Chromium (served from 127.0.0.1: installable, offline, updated).
#
#   web_site_zip_test.sh SITE.zip BUILT_SITE_FOLDER
set -euo pipefail
zip=$(realpath "$1")
built=$(realpath "$2")
repository=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/pryzmol-wertal-site.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

unzip -q "$zip" -d "$work"
name=$(basename "$zip" .zip)
[[ $(ls "$work") == "$name" ]] || fail "the zip holds: $(ls "$work")"
diff -r "$built" "$work/$name" || fail "the zip's files are not the built site's"
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
  python3 - "$zip" "$SOURCE_DATE_EPOCH" <<'PYTHON' || fail "members without the commit's time"
import sys, time, zipfile
# A zip keeps seconds in steps of two.
wanted = time.gmtime(int(sys.argv[2]) // 2 * 2)[:6]
odd = [i.filename for i in zipfile.ZipFile(sys.argv[1]).infolist() if i.date_time != wanted]
if odd:
    print("\n".join(odd))
sys.exit(1 if odd else 0)
PYTHON
fi
echo "$(basename "$zip"): $(unzip -Z1 "$zip" | xargs)"
/usr/bin/python3 "$repository/ui/web/testing/site_test.py" "$work/$name"
