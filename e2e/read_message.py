#!/usr/bin/python3
"""Prints the text of the message box that a running program shows, read through AT-SPI.

Usage: read_message.py PROGRAM-NAME [TIMEOUT-SECONDS]. The program must run with
GTK_MODULES=gail:atk-bridge on the same session bus. Exits 1 when no message box appears in
time. Run it with Debian's own /usr/bin/python3, which has pyatspi.
"""
import sys
import time

import pyatspi


def labels(node):
    """Yields the non-empty label texts under node, in tree order."""
    for child in node:
        if child is None:
            continue
        if child.getRole() == pyatspi.ROLE_LABEL and child.name:
            yield child.name
        yield from labels(child)


def message_text(program):
    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.name != program:
            continue
        for window in application:
            if window is not None and window.getRole() == pyatspi.ROLE_ALERT:
                return "\n".join(labels(window))
    return None


def main():
    program = sys.argv[1]
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 10.0)
    while time.monotonic() < deadline:
        text = message_text(program)
        if text is not None:
            print(text)
            return 0
        time.sleep(0.1)
    print(f"read_message: no message box of {program}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
