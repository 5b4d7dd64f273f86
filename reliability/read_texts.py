#!/usr/bin/python3
"""Prints the texts that a running program shows in its main windows, read through AT-SPI.

Usage: read_texts.py PROGRAM-NAME [TIMEOUT-SECONDS]. One line per label, entry, spin field,
image, list or button, in tree order: its role, a tab, its text (line breaks shown as "\\n");
for an image its place and size in the window, "X,Y WxH"; for a list its number of rows,
"N rows"; for a button its text, a tab and "enabled" or "disabled".
The program must run with GTK_MODULES=gail:atk-bridge on the same session bus. Exits 1 when the
program has no window in time. Run it with Debian's own /usr/bin/python3, which has pyatspi.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

ROLES = {
    pyatspi.ROLE_LABEL: "label",
    pyatspi.ROLE_TEXT: "entry",
    pyatspi.ROLE_SPIN_BUTTON: "spin",
    pyatspi.ROLE_ICON: "image",
    pyatspi.ROLE_TABLE: "list",
    pyatspi.ROLE_TREE_TABLE: "list",
    pyatspi.ROLE_PUSH_BUTTON: "button",
}


def shown_text(node):
    if node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        return f"{node.queryTable().nRows} rows"
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        sensitive = node.getState().contains(pyatspi.STATE_SENSITIVE)
        return f"{node.name}\t{'enabled' if sensitive else 'disabled'}"
    if node.getRole() == pyatspi.ROLE_ICON:
        box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        return f"{box.x},{box.y} {box.width}x{box.height}"
    try:
        text = node.queryText()
        return text.getText(0, -1)
    except NotImplementedError:
        return node.name or ""


def texts(node):
    """Yields (role, text) for the text-holding nodes under node, in tree order. A node that
    vanishes while it is read (the generator makes its board's controls anew all the time) is
    passed over."""
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except (GLib.GError, NotImplementedError):
        return
    for child in children:
        try:
            if child is None:
                continue
            role = ROLES.get(child.getRole())
            if role is not None:
                yield role, shown_text(child)
                if role in ("spin", "list", "button"):
                    continue  # the parts of a spin, a list or a button say nothing more
        except (GLib.GError, NotImplementedError):
            continue
        yield from texts(child)


def main_windows(program):
    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.name != program:
            continue
        return [w for w in application if w is not None and w.getRole() == pyatspi.ROLE_FRAME]
    return []


def main():
    program = sys.argv[1]
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 10.0)
    while time.monotonic() < deadline:
        try:
            windows = main_windows(program)
        except (GLib.GError, NotImplementedError):
            windows = []
        if windows:
            for window in windows:
                for role, text in texts(window):
                    print(f"{role}\t{text}".replace("\n", "\\n"))
            return 0
        time.sleep(0.1)
    print(f"read_texts: no window of {program}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
