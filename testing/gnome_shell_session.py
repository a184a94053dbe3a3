#!/usr/bin/env python3
"""A test's hands and eyes in a GNOME Shell session of its own.

Keys go in through Mutter's remote-desktop D-Bus API: a session of it, held
open while this runs, is the headless seat's only keyboard. The windows are
seen through GNOME Shell's introspection, which answers only a few
well-known names; this takes one of them, on the test's private bus.

Reads commands, one a line, from standard input and answers each with one
line (the window list: a line a window, then an empty line):
  keys KEY...     presses each MOD+...+KEY or KEY, one after another
  type TEXT       types the text's characters
  windows         title, WM class (a Wayland app id), wayland|x11, focused|-,
                  WIDTHxHEIGHT, tab-separated
  overview off    leaves the overview
"""
import sys

from gi.repository import Gio, GLib

# X keysyms of the keys the tests press; a single character stands for itself.
KEYSYMS = {
    "Return": 0xFF0D, "Escape": 0xFF1B, "BackSpace": 0xFF08, "Tab": 0xFF09,
    "Delete": 0xFFFF, "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52,
    "Right": 0xFF53, "Down": 0xFF54, "End": 0xFF57, "Insert": 0xFF63,
    "Menu": 0xFF67, "space": 0x20,
    "shift": 0xFFE1, "ctrl": 0xFFE3, "alt": 0xFFE9, "super": 0xFFEB,
}
# A name that GNOME Shell's introspection answers (a desktop portal's).
ALLOWED_NAME = "org.freedesktop.impl.portal.desktop.gnome"


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1 and ord(name) < 0x100:
        return ord(name)
    if len(name) == 1:
        return 0x01000000 | ord(name)  # Unicode keysyms
    raise ValueError("unknown key " + name)


class Session:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        owned = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "RequestName",
                          GLib.Variant("(su)", (ALLOWED_NAME, 4)))
        if owned.unpack()[0] != 1:
            raise RuntimeError("could not own " + ALLOWED_NAME)
        (self.remote,) = self.call("org.gnome.Mutter.RemoteDesktop",
                                   "/org/gnome/Mutter/RemoteDesktop",
                                   "org.gnome.Mutter.RemoteDesktop", "CreateSession",
                                   None).unpack()
        self.session("Start", None)

    def call(self, name, path, interface, method, args):
        return self.bus.call_sync(name, path, interface, method, args, None,
                                  Gio.DBusCallFlags.NONE, 10000, None)

    def session(self, method, args):
        return self.call("org.gnome.Mutter.RemoteDesktop", self.remote,
                         "org.gnome.Mutter.RemoteDesktop.Session", method, args)

    def key(self, sym, pressed):
        self.session("NotifyKeyboardKeysym", GLib.Variant("(ub)", (sym, pressed)))

    def chord(self, chord):
        names = chord.split("+") if len(chord) > 1 else [chord]
        syms = [keysym(name) for name in names]
        for sym in syms:
            self.key(sym, True)
        for sym in reversed(syms):
            self.key(sym, False)

    def windows(self):
        (found,) = self.call("org.gnome.Shell", "/org/gnome/Shell/Introspect",
                             "org.gnome.Shell.Introspect", "GetWindows", None).unpack()
        lines = []
        for properties in found.values():
            lines.append("\t".join([
                properties.get("title", ""),
                properties.get("wm-class", ""),
                "x11" if properties.get("client-type") == 1 else "wayland",
                "focused" if properties.get("has-focus") else "-",
                "%dx%d" % (properties.get("width", 0), properties.get("height", 0)),
            ]))
        return sorted(lines)

    def leave_overview(self):
        self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                  "Set", GLib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive",
                                                GLib.Variant("b", False))))


def main():
    session = Session()
    # The seat gains its keyboard with the first key.
    session.chord("shift")
    print("ready", flush=True)
    for line in sys.stdin:
        command, _, rest = line.rstrip("\n").partition(" ")
        try:
            if command == "keys":
                for chord in rest.split():
                    session.chord(chord)
                print("ok", flush=True)
            elif command == "type":
                for character in rest:
                    session.chord(character if character != " " else "space")
                print("ok", flush=True)
            elif command == "windows":
                print("".join(line + "\n" for line in session.windows()), flush=True)
            elif command == "overview" and rest == "off":
                session.leave_overview()
                print("ok", flush=True)
            else:
                print("error: unknown command " + command, flush=True)
        except (GLib.Error, ValueError) as error:
            print("error: " + str(error).replace("\n", " "), flush=True)


if __name__ == "__main__":
    main()
