#!/usr/bin/python3
"""What a screen reader gets of the running window over AT-SPI.

Usage: accessibility.py FOLDER

Listens for name changes, writes FOLDER/listening, and waits for FOLDER/go; by then the caller
has loaded a table and selected its first entry. Each status it hears is a line of FOLDER/told. Checks that the status line is a status bar
that told each new status, and that each speed box names the selected media code. Exits 1
with the reason on a failure, 2 when the window is not found.
"""
import os
import sys

import pyatspi
from gi.repository import GLib

folder = sys.argv[1]
told = []  # the status bar's names as they were announced


def on_name_changed(event):
    try:
        if event.source is None or event.source.getRole() != pyatspi.ROLE_STATUS_BAR:
            return
        name = event.source.name
    except GLib.GError:  # a message box that has closed since
        return
    told.append(name)
    # The caller waits for what was heard before it goes on.
    with open(os.path.join(folder, "told"), "a", encoding="utf-8") as heard:
        heard.write(name + "\n")


def find(accessible, role):
    """Every descendant of the accessible with the role, in order."""
    found = []
    for child in accessible:
        if child is None:
            continue
        if child.getRole() == role:
            found.append(child)
        found.extend(find(child, role))
    return found


def window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Quarnel Frontend":
            for frame in app:
                if frame is not None and frame.getRole() == pyatspi.ROLE_FRAME:
                    return frame
    return None


def check():
    frame = window()
    if frame is None:
        print("accessibility: no window of the program on the AT-SPI bus", file=sys.stderr)
        sys.exit(2)
    problems = []
    bars = find(frame, pyatspi.ROLE_STATUS_BAR)
    if len(bars) != 1:
        problems.append(f"{len(bars)} status bars, not one")
    else:
        shown = bars[0].name
        if "Waiting for media code analysis..." not in told:
            problems.append(f"the wait was not told; told: {told}")
        if not told or told[-1] != shown:
            problems.append(f"the status {shown!r} was not told last; told: {told}")
        if not shown.endswith("(5 codes)"):
            problems.append(f"the status bar reads {shown!r}")
    entries = find(frame, pyatspi.ROLE_LIST_ITEM)
    boxes = find(frame, pyatspi.ROLE_CHECK_BOX)
    if not entries or len(boxes) != 5:
        problems.append(f"{len(entries)} list entries and {len(boxes)} check boxes")
    else:
        code = entries[0].name.strip()
        descriptions = [box.description for box in boxes]
        if descriptions != [code] * 5:
            problems.append(f"the boxes describe themselves as {descriptions}, not {code!r}")
    for problem in problems:
        print(f"accessibility: {problem}", file=sys.stderr)
    sys.exit(1 if problems else 0)


def wait_for_go():
    if os.path.exists(os.path.join(folder, "go")):
        pyatspi.Registry.stop()
        return False
    return True


def give_up():
    print("accessibility: the caller never said go", file=sys.stderr)
    os._exit(1)


pyatspi.Registry.registerEventListener(on_name_changed, "object:property-change:accessible-name")
open(os.path.join(folder, "listening"), "w").close()
GLib.timeout_add(50, wait_for_go)
# A caller that failed on its way leaves no reader behind.
GLib.timeout_add_seconds(90, give_up)
pyatspi.Registry.start()
check()
