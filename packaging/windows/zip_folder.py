#!/usr/bin/env python3
"""Packs a folder into a zip that depends only on the files' names, bytes and
modification times: members in sorted order, times read as UTC (a zip stores
no time zone), permissions by kind (the programs executable, the rest not,
whatever the umask) and no owners or other extra fields.

Usage: zip_folder.py ZIP FOLDER
The members are named FOLDER's last part and the paths below it.
"""

import pathlib
import sys
import time
import zipfile

# In the Unix half of the external attributes; 0x10 is the DOS folder bit.
FILE_ATTRIBUTES = 0o100644 << 16
PROGRAM_ATTRIBUTES = 0o100755 << 16
FOLDER_ATTRIBUTES = (0o040755 << 16) | 0x10


def member(path: pathlib.Path, name: str) -> zipfile.ZipInfo:
    info = zipfile.ZipInfo(name, time.gmtime(path.stat().st_mtime)[:6])
    info.create_system = 3  # Unix, so that the permissions above are read
    if path.is_dir():
        info.external_attr = FOLDER_ATTRIBUTES
    else:
        executable = path.stat().st_mode & 0o100
        info.external_attr = PROGRAM_ATTRIBUTES if executable else FILE_ATTRIBUTES
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main() -> None:
    archive, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    paths = [folder, *folder.rglob("*")]
    names = {p: "/".join((folder.name, *p.relative_to(folder).parts)) for p in paths}
    partial = archive.with_name(archive.name + ".part")
    with zipfile.ZipFile(partial, "w") as out:
        for path in sorted(paths, key=lambda p: names[p]):
            if path.is_dir():
                out.writestr(member(path, names[path] + "/"), b"")
            else:
                out.writestr(member(path, names[path]), path.read_bytes(), compresslevel=9)
    partial.replace(archive)


if __name__ == "__main__":
    main()
