#!/usr/bin/env python3
"""Writes the text files of the Windows downloads into one folder.

Every file is UTF-8 with a byte-order mark and CR LF line ends, so that
Notepad on any Windows shows the Polish letters. The licences of what is
linked into the .exe files come from the Debian packages of the compilers
that built them.

Usage: windows_texts.py OUTPUT_FOLDER README LICENSE
"""

import pathlib
import sys

# (file, what it covers, source on this machine)
THIRD_PARTY = [
    (
        "LICENCJA-mingw-w64.txt",
        "Środowisko uruchomieniowe mingw-w64 i biblioteka winpthreads, wbudowane w\n"
        "pryzmol-wertal.exe, pryzmol-wertal-cli.exe i\n"
        "pryzmol-wertal-clean-clipboard.exe.",
        "/usr/share/doc/mingw-w64-common/copyright",
    ),
    (
        "LICENCJA-GCC.txt",
        "Biblioteki uruchomieniowe GCC (libgcc, libstdc++, libssp), wbudowane w\n"
        "pryzmol-wertal.exe, pryzmol-wertal-cli.exe i\n"
        "pryzmol-wertal-clean-clipboard.exe na warunkach wyjątku\n"
        "GCC Runtime Library Exception, którego tekst jest poniżej.",
        "/usr/share/doc/gcc-mingw-w64-base/copyright",
    ),
    (
        "LICENCJA-GPL-3.txt",
        "GNU General Public License w wersji 3, do której odnosi się\n"
        "LICENCJA-GCC.txt.",
        "/usr/share/common-licenses/GPL-3",
    ),
]


def windows_text(text: str) -> bytes:
    lines = text.replace("\r\n", "\n").split("\n")
    return "\ufeff".encode() + "\r\n".join(lines).encode("utf-8")


def main() -> None:
    out, readme, license_file = (pathlib.Path(a) for a in sys.argv[1:4])
    out.mkdir(parents=True, exist_ok=True)
    (out / "CZYTAJ.txt").write_bytes(windows_text(readme.read_text(encoding="utf-8")))
    (out / "LICENCJA.txt").write_bytes(windows_text(license_file.read_text(encoding="utf-8")))
    for name, covers, source in THIRD_PARTY:
        body = pathlib.Path(source).read_text(encoding="utf-8")
        header = f"{covers}\n\nTekst z pakietu Debiana ({source}):\n\n"
        (out / name).write_bytes(windows_text(header + body))


if __name__ == "__main__":
    main()
