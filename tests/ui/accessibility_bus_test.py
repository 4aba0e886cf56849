"""The window, its report, its menus, Send and the response window through AT-SPI, as a screen
reader reads and uses them.

Run inside a private session bus (accessibility_bus_test.sh) as:
    accessibility_bus_test.py PROGRAM SERVICE
with the X display to show the window on in QEVXML_TEST_DISPLAY and a private
XDG_CONFIG_HOME, where the program is told to trust the test service's certificate authority.
"""
import collections
import os
import re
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
# The service's three records as the response window shows them.
BODY = """<?xml version="1.0" encoding="utf-8"?>
<QEVXMLResponse version="2.07">
  <Records>
    <Record>
      <DUNS>123456789</DUNS>
      <Name>Acme, "Tools" &amp; Dies</Name>
      <City>Springfield</City>
    </Record>
    <Record>
      <DUNS>987654321</DUNS>
      <Name>Zo\u00EB Ltd</Name>
      <City>Line one
line two</City>
    </Record>
    <Record>
      <DUNS>555555555</DUNS>
      <Name>Plain</Name>
      <State>VA</State>
    </Record>
  </Records>
</QEVXMLResponse>"""

failures = []
checks = 0



def role_name(node):
    # Newer AT-SPI libraries name a push button's role "button".
    name = node.getRoleName()
    return "push button" if name == "button" else name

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
        return role_name(node)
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
    found = next((node for node in nodes if role_name(node) == role and node.name == name),
                 None)
    if found is None:
        raise AssertionError(f"no {role} named {name!r}")
    return found


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except GLib.GError:
        return False


def message_of(app):
    """The report of an alert the program shows, if any: why a send failed."""
    for alert in windows(app, "alert") or []:
        texts = [node for node in descendants(alert) if node.name == "Report"]
        return texts[0].queryText().getText(0, -1) if texts else alert.name
    return None


def check_frames(nodes):
    named = collections.Counter(node.name for node in nodes
                                if role_name(node) == "panel" and node.name)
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


def check_menus(window):
    """The menu bar, its menus and their commands, by role and name."""
    bar = find([window.getChildAtIndex(i) for i in range(window.childCount)], "menu bar", "")
    menus = [bar.getChildAtIndex(i) for i in range(bar.childCount)]
    check([menu.name for menu in menus] == ["File", "Request", "Help"],
          f"the menu bar's menus: {[menu.name for menu in menus]}")
    commands = {menu.name: [item.name for item in descendants(menu)
                            if role_name(item) == "menu item"] for menu in menus}
    check(commands.get("Request", [])[:3] ==
          ["Display QEVXMLRequest", "HTTPS POST Page", "Send to QEVXML"],
          f"the Request menu: {commands.get('Request')}")
    check(commands.get("Help") == ["About"], f"the Help menu: {commands.get('Help')}")
    return {item.name: item for menu in menus for item in descendants(menu)
            if role_name(item) == "menu item"}


def wait_without_alert(app, what, find_it):
    """Waits as wait_for does, but a message box the program shows instead ends the wait."""
    def found():
        message = message_of(app)
        if message is not None:
            raise AssertionError(f"a message instead of the {what}: {message!r}")
        return find_it()
    return wait_for(what, found)


def progress_line(progress):
    return next((node for node in descendants(progress) if role_name(node) == "label"
                 and node.name.startswith("Sending: ") and showing(node)), None)


def check_progress_and_cancel(app, window, send_item):
    """A slow answer: the progress line and its Cancel, read and pressed over the bus."""
    send_item.queryAction().doAction(0)
    progress = find(list(descendants(window)), "filler", "Send progress")
    line = wait_without_alert(app, "progress line", lambda: progress_line(progress))
    check(re.fullmatch(r"Sending: .+ sent, .+ received, \d+\.\d s", line.name) is not None,
          f"the progress line: {line.name!r}")
    find(list(descendants(progress)), "push button", "Cancel").queryAction().doAction(0)
    wait_for("progress line gone", lambda: True if not showing(progress) else None)
    check(windows(app, "frame") == [window], "no response window after Cancel")


def check_response(app, window, send_item):
    """The records' answer: its window, status line, note, body text, tree and table."""
    send_item.queryAction().doAction(0)
    response = wait_without_alert(app, "response window", lambda: next(
        (frame for frame in windows(app, "frame") or []
         if frame.name.startswith("QEVXML response")), None))
    check(response.name.endswith("/records"), f"the response window's name: {response.name!r}")
    # The note comes once the answer has been read, on a thread of its own.
    wait_for("the answer read", lambda: next(
        (node for node in descendants(response)
         if role_name(node) == "label" and "records" in node.name), None))
    nodes = list(descendants(response))
    labels = [node.name for node in nodes if role_name(node) == "label"]
    check(any(re.fullmatch(r"HTTP 200 OK  \u00B7  \d+\.\d\d s  \u00B7  369 bytes  \u00B7  "
                           r"text/xml; charset=utf-8", label) for label in labels),
          f"the status line among {labels}")
    check("It holds 3 Record records: see the Table tab." in labels, f"the note among {labels}")

    pane = find(nodes, "panel", "Response")
    texts = [node for node in descendants(pane) if "Text" in node.get_interfaces()]
    check([node.name for node in texts] == ["Body"], f"the body's texts: {[n.name for n in texts]}")
    body = texts[0].queryText()
    check(body.characterCount == len(BODY), f"body length {body.characterCount}")
    check(body.getText(0, -1) == BODY, f"body text {body.getText(0, -1)!r}")
    name = BODY.index("Zo\u00EB")
    line = body.getTextAtOffset(name, pyatspi.TEXT_BOUNDARY_LINE_START)
    line_start = BODY.rindex("\n", 0, name) + 1
    check(tuple(line) == ("      <Name>Zo\u00EB Ltd</Name>\n", line_start,
                          BODY.index("\n", name) + 1), f"the body's line at {name}: {line}")
    word = body.getTextAtOffset(name + 1, pyatspi.TEXT_BOUNDARY_WORD_START)
    check(word[0].startswith("Zo\u00EB") and word[1] == name, f"the body's word: {word}")

    check(len([node for node in nodes if role_name(node) == "tree"
               and node.name == "Elements"]) == 1, "the tree is named Elements")
    table = find(nodes, "table", "Records").queryTable()
    check((table.nRows, table.nColumns) == (3, 4),
          f"the table's size {table.nRows}x{table.nColumns}")
    headers = [table.getColumnHeader(column).name for column in range(table.nColumns)]
    check(headers == ["DUNS", "Name", "City", "State"], f"the table's columns {headers}")
    check(table.getAccessibleAt(1, 1).name == "Zo\u00EB Ltd",
          f"the table's cell (1, 1): {table.getAccessibleAt(1, 1).name!r}")

    close = next(item for item in descendants(response)
                 if role_name(item) == "menu item" and item.name.startswith("Close"))
    close.queryAction().doAction(0)
    wait_for("response window closed", lambda: True if windows(app, "frame") == [window] else None)


def check_send(app, nodes, service):
    window = next((frame for frame in windows(app, "frame") or []
                   if frame.name.startswith("QEVXMLRequest")), None)
    if window is None:
        raise AssertionError("the window is not a frame")
    menu_items = check_menus(window)
    find(nodes, "text", "DUNS").queryEditableText().setTextContents("123456789")
    ticked = find(nodes, "check box", "BasicInfo")
    ticked.queryAction().doAction(0)
    check(ticked.getState().contains(pyatspi.STATE_CHECKED), "BasicInfo ticked")
    url = find(nodes, "text", "QEVXML URL:").queryEditableText()
    url.setTextContents(service + "/slow")
    check_progress_and_cancel(app, window, menu_items["Send to QEVXML"])
    url.setTextContents(service + "/records")
    check_response(app, window, menu_items["Send to QEVXML"])


def trust_the_service(certificate_authority):
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "QEVXML")
    os.makedirs(folder, exist_ok=True)
    quoted = certificate_authority.replace("\\", "\\\\").replace('"', '\\"')
    with open(os.path.join(folder, "qevxml-request.conf"), "w", encoding="utf-8") as settings:
        settings.write(f'[General]\nTrustFile="{quoted}"\n')


def main():
    # The service ends when its input does, with this script however it ends.
    service = subprocess.Popen([sys.argv[2]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               text=True)
    address, certificate_authority = service.stdout.readline().rstrip("\n").split(" ", 1)
    trust_the_service(certificate_authority)
    environment = dict(os.environ, DISPLAY=os.environ["QEVXML_TEST_DISPLAY"])
    program = subprocess.Popen([sys.argv[1]], env=environment, stdout=subprocess.DEVNULL)
    try:
        app = wait_for("program on the accessibility bus", lambda: the_program(program.pid))
        nodes = list(descendants(app))
        check_frames(nodes)
        check_report(app, nodes)
        check_send(app, nodes, address)
        check(program.poll() is None, "the window stays open after the report and the answer")
    finally:
        program.terminate()
        program.wait(TIMEOUT)
        service.stdin.close()
        service.wait(TIMEOUT)
    print(f"accessibility bus: {checks - len(failures)} checks held, {len(failures)} failed")
    return 1 if failures else 0


sys.exit(main())
