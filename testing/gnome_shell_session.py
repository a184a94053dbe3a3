#!/usr/bin/env python3
"""A test's hands and eyes in a GNOME Shell session of its own.

Keys and the pointer go in through Mutter's remote-desktop D-Bus API: a
session of it, held open while this runs, is the headless seat's only
keyboard and pointer. The windows are seen through GNOME Shell's
introspection, and the screen through its screenshots; both answer only a
few well-known names, and this takes one of them, on the test's private bus.

    gnome_shell_session.py WIDTHxHEIGHT     (the screen's size)

Reads commands, one a line, from standard input and answers each with one
line (the window list: a line a window, then an empty line):
  keys KEY...     presses each MOD+...+KEY or KEY, one after another
  type TEXT       types the text's characters
  pointer X Y     moves the pointer to X, Y on the screen
  nudge DX DY     moves it by DX, DY
  press BUTTON    presses left, middle or right, where the pointer is
  release BUTTON  lets it go
  click BUTTON    presses it and lets it go
  look X Y W H    a digest of what the screen shows there
  where           the focused window's top left corner on the screen: X Y
  windows         title, WM class (a Wayland app id), wayland|x11, focused|-,
                  WIDTHxHEIGHT, tab-separated
  overview off    leaves the overview
"""
import hashlib
import os
import sys
import tempfile

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

# X keysyms of the keys the tests press; a single character stands for itself.
KEYSYMS = {
    "Return": 0xFF0D, "Escape": 0xFF1B, "BackSpace": 0xFF08, "Tab": 0xFF09,
    "Delete": 0xFFFF, "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52,
    "Right": 0xFF53, "Down": 0xFF54, "End": 0xFF57, "Insert": 0xFF63,
    "Menu": 0xFF67, "space": 0x20,
    "shift": 0xFFE1, "ctrl": 0xFFE3, "alt": 0xFFE9, "super": 0xFFEB,
}
# The pointer's buttons, as Linux numbers them (linux/input-event-codes.h).
BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}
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

    # Motion that is absolute needs a screen-cast stream; relative motion stops
    # at the screen's edges, so a long way down and right finds the bottom
    # right corner first (the top left one opens the overview).
    def point(self, x, y, screen):
        self.move(100000, 100000)
        self.move(x - (screen[0] - 1), y - (screen[1] - 1))

    def move(self, dx, dy):
        self.session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (float(dx), float(dy))))

    def button(self, name, pressed):
        self.session("NotifyPointerButton", GLib.Variant("(ib)", (BUTTONS[name], pressed)))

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

    # GNOME Shell tells no program where a window is; its screenshots of
    # the screen and of the focused window do show it: where the window's
    # picture sits in the screen's, row by row.
    def focused_window_at(self):
        with tempfile.TemporaryDirectory() as folder:
            # without the pointer, without a flash; the window with its frame
            screen = self.picture("Screenshot", (False, False), folder)
            window = self.picture("ScreenshotWindow", (True, False, False), folder)
        channels = screen.get_n_channels()
        if window.get_n_channels() != channels:
            raise ValueError("screenshots of unlike formats")
        # Inside the window's edges, which a screenshot of it alone draws
        # otherwise than the screen does (its shadow on nothing).
        margin = 8
        width, height = window.get_width() - 2 * margin, window.get_height() - 2 * margin
        window_stride, screen_stride = window.get_rowstride(), screen.get_rowstride()
        window_pixels, screen_pixels = window.get_pixels(), screen.get_pixels()

        def row(pixels, stride, x, y):
            return pixels[y * stride + x * channels:y * stride + (x + width) * channels]

        rows = [row(window_pixels, window_stride, margin, margin + y) for y in range(height)]
        # Where the middle row is found, the best fit of them all: a caret
        # blinking between the two pictures may spoil a row or two.
        middle = height // 2
        scores = {}
        at = screen_pixels.find(rows[middle])
        while at >= 0:
            y, x = divmod(at, screen_stride)
            x //= channels
            top = y - middle
            if at % channels == 0 and top >= 0 and top + height <= screen.get_height():
                scores[(x - margin, top - margin)] = sum(
                    row(screen_pixels, screen_stride, x, top + i) == rows[i] for i in range(height))
            at = screen_pixels.find(rows[middle], at + 1)
        best = sorted(scores.items(), key=lambda item: -item[1])[:2]
        if not best or best[0][1] < 0.9 * height or (len(best) > 1 and best[1][1] == best[0][1]):
            raise ValueError("the focused window is not found on the screen")
        return best[0][0]

    # A menu is no window that GNOME Shell tells of: the screen shows it.
    def look(self, x, y, width, height):
        with tempfile.TemporaryDirectory() as folder:
            area = self.picture("ScreenshotArea", (x, y, width, height, False), folder)
        return hashlib.sha256(area.get_pixels()).hexdigest()

    def picture(self, method, flags, folder):
        path = os.path.join(folder, method + ".png")
        signature = "".join("b" if isinstance(flag, bool) else "i" for flag in flags) + "s"
        (done, _) = self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                              "org.gnome.Shell.Screenshot", method,
                              GLib.Variant("(%s)" % signature, flags + (path,))).unpack()
        if not done:
            raise ValueError("no screenshot by " + method)
        return GdkPixbuf.Pixbuf.new_from_file(path)

    def leave_overview(self):
        self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                  "Set", GLib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive",
                                                GLib.Variant("b", False))))


def main():
    screen = [int(size) for size in sys.argv[1].split("x")]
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
            elif command == "pointer":
                x, y = rest.split()
                session.point(int(x), int(y), screen)
                print("ok", flush=True)
            elif command == "nudge":
                x, y = rest.split()
                session.move(int(x), int(y))
                print("ok", flush=True)
            elif command in ("press", "release", "click"):
                if command != "release":
                    session.button(rest, True)
                if command != "press":
                    session.button(rest, False)
                print("ok", flush=True)
            elif command == "look":
                print(session.look(*(int(number) for number in rest.split())), flush=True)
            elif command == "where":
                print("%d %d" % session.focused_window_at(), flush=True)
            elif command == "windows":
                print("".join(line + "\n" for line in session.windows()), flush=True)
            elif command == "overview" and rest == "off":
                session.leave_overview()
                print("ok", flush=True)
            else:
                print("error: unknown command " + command, flush=True)
        except (GLib.Error, ValueError, KeyError) as error:
            print("error: " + str(error).replace("\n", " "), flush=True)


if __name__ == "__main__":
    main()
