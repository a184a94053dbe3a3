#!/usr/bin/python3
"""Reads an application's accessible tree from the AT-SPI bus, as a screen
reader does, and prints one line per object: depth, role, name, states.

Usage: read_accessible_tree.py APPLICATION_NAME [SECONDS]
Waits up to SECONDS (default 20) for the application to join the bus and
show its window; exits with 1 if it never does.
"""
import sys
import time

import pyatspi

INTERESTING_STATES = {
    pyatspi.STATE_EDITABLE: "editable",
    pyatspi.STATE_MULTI_LINE: "multi-line",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_SHOWING: "showing",
}


def find_application(name, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is not None and application.name == name and application.childCount:
                return application
        time.sleep(0.2)
    return None


def describe(accessible, depth):
    states = accessible.getState()
    shown = [word for state, word in INTERESTING_STATES.items() if states.contains(state)]
    actions = []
    try:
        action = accessible.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    print("\t".join([str(depth), accessible.getRoleName(), accessible.name,
                     ",".join(shown), ",".join(actions)]))
    for child in accessible:
        if child is not None:
            describe(child, depth + 1)


def main():
    name = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    application = find_application(name, seconds)
    if application is None:
        print(f"no application named {name!r} on the accessibility bus", file=sys.stderr)
        return 1
    describe(application, 0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
