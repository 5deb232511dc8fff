#!/usr/bin/python3
"""Starts tovi with accessibility on, prints its window the way a screen reader sees it
(the AT-SPI tree) and fails when a control a user acts on has no name, or shares its
name with another control of the same kind in the same window. A screen reader speaks
the kind with the name, so the tab "Log" and the edit "Log" are told apart; two edits
called "Quality" are not.

Run it through scripts/accessibility.sh, which gives it an X screen and a session bus.
Usage: atspi-tree.py TOVI
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

TITLE = "Tovi - Vandrel"
LIMIT = 30  # seconds for the window to appear

# What a user acts on. Their rows and cells are the user's data, not controls.
CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST,
    pyatspi.ROLE_PROGRESS_BAR, pyatspi.ROLE_COMBO_BOX,
}
DATA_VIEWS = {pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST}


def find_window(pid):
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            try:
                if app.get_process_id() != pid:
                    continue
                for window in app:
                    if window is not None and window.name == TITLE:
                        return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def place(node):
    """The named controls around an unnamed one, so it can be found in the form."""
    parent = node.parent
    siblings = [c for c in parent if c is not None] if parent is not None else []
    before = [c.name for c in siblings[:siblings.index(node)] if c.name] if node in siblings else []
    ancestors = []
    while parent is not None and parent.getRole() != pyatspi.ROLE_APPLICATION:
        if parent.name:
            ancestors.append(parent.name)
        parent = parent.parent
    return "after %r, inside %s" % (before[-1] if before else None, " < ".join(map(repr, ancestors)))


def walk(node, depth, window, problems, names):
    role = node.getRole()
    name = node.name or ""
    showing = node.getState().contains(pyatspi.STATE_SHOWING)
    print("%s%s %r%s" % ("  " * depth, node.getRoleName(), name, "" if showing else " (hidden)"))
    if role in CONTROLS:
        where = window
        if not name.strip():
            problems.append("no name: %s %s" % (node.getRoleName(), place(node)))
        else:
            names.setdefault((node.getRoleName(), name), []).append(where)
    if role in DATA_VIEWS:
        return
    for child in node:
        if child is not None:
            walk(child, depth + 1, window, problems, names)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="tovi-a11y.")
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "runtime")
    os.mkdir(home)
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        env.pop(key, None)
    tovi = subprocess.Popen([os.path.realpath(sys.argv[1])], cwd=home, env=env)
    try:
        app = find_window(tovi.pid)
        if app is None:
            print("no window titled %r with accessibility within %ds" % (TITLE, LIMIT), file=sys.stderr)
            return 1
        problems = []
        print("%s %r" % (app.getRoleName(), app.name))
        for window in app:
            if window is None:
                continue
            names = {}
            walk(window, 1, window.name, problems, names)
            for (role, name), places in names.items():
                if len(places) > 1:
                    problems.append("%d of kind %s named %r in %r" % (len(places), role, name, window.name))
        for problem in problems:
            print("FAIL: " + problem, file=sys.stderr)
        if not problems:
            print("Every control has a name of its own.")
        return 1 if problems else 0
    finally:
        tovi.kill()
        tovi.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
