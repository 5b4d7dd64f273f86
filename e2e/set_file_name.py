#!/usr/bin/python3
"""Makes sure that the focused text entry of a running program's file dialog holds a file name.

Usage: set_file_name.py PROGRAM-NAME TEXT [TIMEOUT-SECONDS]. Typed keys can be lost or reordered
on a loaded machine, and the dialog's completion may add to them; this reads the entry back
through AT-SPI and, when it differs, sets the text whole. Exits 0 when the entry holds TEXT,
1 when it cannot be made to, 3 when the program is not known to the accessibility registry (it
runs without the bridge). Run it with Debian's own /usr/bin/python3, which has
pyatspi.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

DIALOG_ROLES = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER)


def focused_entry(node):
    """The focused editable text under node, or None."""
    for child in node:
        if child is None:
            continue
        states = child.getState()
        if (child.getRole() == pyatspi.ROLE_TEXT and states.contains(pyatspi.STATE_FOCUSED)
                and states.contains(pyatspi.STATE_EDITABLE)):
            return child
        found = focused_entry(child)
        if found is not None:
            return found
    return None


def applications_of(program):
    """The running applications of that name (two editors may run at once)."""
    return [application for application in pyatspi.Registry.getDesktop(0)
            if application is not None and application.name == program]


def dialog_entry(applications):
    for application in applications:
        for window in application:
            if window is not None and window.getRole() in DIALOG_ROLES:
                entry = focused_entry(window)
                if entry is not None:
                    return entry
    return None


def text_of(entry):
    return entry.queryText().getText(0, -1)


def main():
    program, wanted = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + (float(sys.argv[3]) if len(sys.argv) > 3 else 10.0)
    # A program with the bridge is known to the registry long before its dialog shows.
    applications = applications_of(program)
    if not applications:
        time.sleep(0.5)
        applications = applications_of(program)
        if not applications:
            return 3
    seen = None
    while time.monotonic() < deadline:
        try:
            entry = dialog_entry(applications)
            if entry is not None:
                seen = text_of(entry)
                if seen == wanted:
                    # Completion works after a moment: the text must stay as it is.
                    time.sleep(0.3)
                    if text_of(entry) == wanted:
                        return 0
                else:
                    entry.queryEditableText().setTextContents(wanted)
        except (GLib.GError, NotImplementedError):
            pass
        time.sleep(0.1)
    print(f"set_file_name: the entry holds '{seen}', not '{wanted}'", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
