"""The window and its report through AT-SPI, as a screen reader reads them.

Run inside a private session bus (accessibility_bus_test.sh) as:
    accessibility_bus_test.py PROGRAM
with the X display to show the window on in QEVXML_TEST_DISPLAY.
"""
import collections
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 30

FRAMES = [
    "QEVXMLRequest", "Identification", "QEVRecords", "DateTime", "CurrentRegistrationStatus",
    "RequestedData", "GeneralInfo", "CorporateInfo", "GoodsAndServices", "FinancialInfo", "POC",
    "EDIDetails", "DunAndBradstreetLinkage", "DunAndBradstreetMonitoring",
]
REPORT = ("**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). "
          "Please correct and try again.\n"
          "**You must specify at least one piece of RequestedData to be returned from QEV.")
WHERE = 'DUNS box, line 1: "12345" (5 characters)\nRequestedData check boxes'

failures = []
checks = 0


def check(condition, message):
    global checks
    checks += 1
    if not condition:
        failures.append(message)
        print("FAILED:", message, flush=True)


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    raise AssertionError(f"no {what} within {TIMEOUT} s")


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield child
            yield from descendants(child)


def the_program(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def role_of(node):
    """The role's name, or None for an object that is gone (a box closed meanwhile)."""
    try:
        return node.getRoleName()
    except GLib.GError:
        return None


def windows(app, role):
    """The program's windows of a role; None while its windows change under the reading."""
    try:
        shown = [app.getChildAtIndex(index) for index in range(app.childCount)]
    except GLib.GError:
        return None
    return [window for window in shown if window is not None and role_of(window) == role]


def find(nodes, role, name):
    return next(node for node in nodes if node.getRoleName() == role and node.name == name)


def check_frames(nodes):
    named = collections.Counter(node.name for node in nodes
                                if node.getRoleName() == "panel" and node.name)
    check(named == collections.Counter(FRAMES),
          f"each frame is named once by its own caption: {dict(named)}")


def check_report(app, nodes):
    # A DUNS of five characters and nothing requested: two lines, each with where it comes from.
    find(nodes, "text", "DUNS").queryEditableText().setTextContents("12345")
    find(nodes, "push button", "Display QEVXMLRequest").queryAction().doAction(0)
    alert = wait_for("alert", lambda: next(iter(windows(app, "alert") or []), None))
    check(alert.name == "QEVXMLRequest", f"the alert's name: {alert.name!r}")

    texts = {node.name: node for node in descendants(alert) if "Text" in node.get_interfaces()}
    check(set(texts) == {"Report", "Where"}, f"the alert's texts: {sorted(texts)}")
    report = texts["Report"].queryText()
    check(report.characterCount == len(REPORT), f"report length {report.characterCount}")
    check(report.getText(0, -1) == REPORT, f"report text {report.getText(0, -1)!r}")
    second = REPORT.index("\n") + 1
    line = report.getTextAtOffset(second + 5, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(tuple(line) == (REPORT[second:], second, len(REPORT)), f"report's second line {line}")
    word = report.getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_WORD_START)
    check(tuple(word) == ("DUNS", 2, 6), f"report's first word {word}")
    check(report.getNSelections() == 0, "nothing selected")
    where = texts["Where"].queryText()
    check(where.getText(0, -1) == WHERE, f"where text {where.getText(0, -1)!r}")
    first = where.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(first[0] == WHERE[:WHERE.index("\n") + 1], f"where's first line {first}")

    find(list(descendants(alert)), "push button", "OK").queryAction().doAction(0)
    wait_for("alert closed", lambda: True if windows(app, "alert") == [] else None)


def main():
    environment = dict(os.environ, DISPLAY=os.environ["QEVXML_TEST_DISPLAY"])
    program = subprocess.Popen([sys.argv[1]], env=environment, stdout=subprocess.DEVNULL)
    try:
        app = wait_for("program on the accessibility bus", lambda: the_program(program.pid))
        nodes = list(descendants(app))
        check_frames(nodes)
        check_report(app, nodes)
        check(program.poll() is None, "the window stays open after the report")
    finally:
        program.terminate()
        program.wait(TIMEOUT)
    print(f"accessibility bus: {checks - len(failures)} checks held, {len(failures)} failed")
    return 1 if failures else 0


sys.exit(main())
