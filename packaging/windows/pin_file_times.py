#!/usr/bin/env python3
"""Sets the modification time of a folder and everything in it to
SOURCE_DATE_EPOCH, when that is set.

The installer records each file's time and the zip each member's, so a
rebuild gives the same bytes only when the files it packs carry the commit's
time, not the time they were built.

Usage: pin_file_times.py FOLDER STAMP_FILE
"""

import os
import pathlib
import sys


def main() -> None:
    folder, stamp = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is not None:
        seconds = int(epoch)
        for path in [folder, *folder.rglob("*")]:
            os.utime(path, (seconds, seconds))
    stamp.write_text(f"{epoch}\n" if epoch is not None else "unpinned\n", encoding="utf-8")


if __name__ == "__main__":
    main()
