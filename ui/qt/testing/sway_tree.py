#!/usr/bin/python3
"""Prints one line per application window in `swaymsg -t get_tree` JSON read
from standard input: app id, caption, shell (xdg_shell for a native client,
xwayland for an X11 one), floating or tiled, focused or not, and the size of
the client area the application draws (tab-separated)."""
import json
import sys


def windows(node, floating=False):
    if node.get("pid") is not None:
        yield node, floating
    for child in node.get("nodes", []):
        yield from windows(child, floating)
    for child in node.get("floating_nodes", []):
        yield from windows(child, True)


for window, floating in windows(json.load(sys.stdin)):
    area = window["window_rect"]
    print("\t".join([str(window.get("app_id")), window.get("name") or "", str(window.get("shell")),
                     "floating" if floating else "tiled",
                     "focused" if window.get("focused") else "-",
                     f"{area['width']}x{area['height']}"]))
