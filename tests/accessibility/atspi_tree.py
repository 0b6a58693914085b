#!/usr/bin/env python3
"""What a screen reader finds of the running program, read through the accessibility bus (AT-SPI):
the circles on the board named and described apart, pressing one opens its option's popup, and the
popup's drop-down list labelled by the option's title and its jumper drawing named for its position;
every read-only text has its caret at its start, and a list opened and closed leaves one object
reading as focused.

Run by atspi_test.sh beside the program, on the same display and session bus."""
import sys
import time

import pyatspi
from gi.repository import GLib

CIRCLES = [
    ("Buffer Enable, BEN/TST",
     "The BEN/TST jumper: in BEN the I/O buffers are always enabled, in TST the program enables them."),
    ("Interrupt Enable, IEN0/INP0", "The IEN0/INP0 jumper: interrupts of port 0."),
    ("Resistor pull Up/Down, resistor networks",
     "The resistor networks beside the bracket that pull unused inputs HI; reading LO needs a modification."),
    ("Interrupt Enable, IEN1/INP1", "The IEN1/INP1 jumper: interrupts of port 1."),
    ("Interrupt Enable, IEN2/INP2", "The IEN2/INP2 jumper: interrupts of port 2."),
    ("Interrupt Enable, IEN3/INP3", "The IEN3/INP3 jumper: interrupts of port 3."),
    ("Interrupt Enable, IEN4/INP4", "The IEN4/INP4 jumper: interrupts of port 4."),
]

# Pressing a circle, the popup it opens: caption, the list's label, the jumper drawing's name.
POPUPS = [
    ("Buffer Enable, BEN/TST", "Buffer Enable", "Buffer Enable", "Jumper on the middle and last pins"),
    ("Interrupt Enable, IEN2/INP2", "Interrupt Enable", "Interrupt Enable", "No jumper fitted"),
]

failures = []
checked_events = []


def on_checked(event):
    try:
        checked_events.append((event.source.getRoleName(), event.source.name, event.detail1))
    except Exception:  # the source went away
        pass


def pump(seconds):
    """Lets the listeners hear what came in for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def wait_for(find, what, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    print("FAIL: gave up waiting for " + what, file=sys.stderr)
    sys.exit(1)


def children(node):
    try:
        return [child for child in node if child is not None]
    except Exception:  # an object that went away while we walked
        return []


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def application():
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app.name == "Settings":
            return app
    return None


def frame(app, caption):
    for window in children(app):
        if window.getRole() == pyatspi.ROLE_FRAME and window.name == caption:
            return window
    return None


def shown(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def buttons(window):
    return [node for node in walk(window) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]


def circles(window):
    """The board's circles: two-state controls, pressed in while their popup is pinned."""
    return [node for node in walk(window) if node.getRole() == pyatspi.ROLE_CHECK_BOX]


def press(node, name="Press"):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if check(name in names, "%r offers no %s action: %r" % (node.name, name, names)):
        action.doAction(names.index(name))


def check_texts_start_at_caret(window, what):
    """Every read-only text of the window can be walked from its start: the caret is there."""
    texts = [node for node in walk(window) if node.getRole() == pyatspi.ROLE_TEXT and shown(node)]
    check(len(texts) >= 1, "%s shows no text" % what)
    for node in texts:
        state = node.getState()
        check(not state.contains(pyatspi.STATE_EDITABLE), "%r in %s is editable" % (node.name, what))
        text = node.queryText()
        check(text.characterCount > 0, "%r in %s is empty" % (node.name, what))
        check(text.caretOffset == 0, "%r in %s has its caret at %d, not at its start" % (node.name, what,
                                                                                         text.caretOffset))
        line = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        check(line.strip() != "", "%r in %s reads no first line" % (node.name, what))


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def check_board(main):
    spoken = [(b.name, b.description) for b in circles(main) if b.name.split(",")[0] in
              ("Buffer Enable", "Interrupt Enable", "Resistor pull Up/Down")]
    check(spoken == CIRCLES, "the board's circles read as %r" % (spoken,))


def check_popup(app, main, circle_name, caption, list_label, jumper_name):
    circle = next((b for b in circles(main) if b.name == circle_name), None)
    if not check(circle is not None, "no circle named %r" % circle_name):
        return
    action = circle.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not check("Press" in names, "%r offers no press action: %r" % (circle_name, names)):
        return
    action.doAction(names.index("Press"))
    popup = wait_for(lambda: (lambda f: f if f is not None and shown(f) else None)(frame(app, caption)),
                     "the popup %r" % caption)
    lists = [node for node in walk(popup) if node.getRole() == pyatspi.ROLE_COMBO_BOX]
    if check(len(lists) == 1, "%r holds %d drop-down lists" % (caption, len(lists))):
        check(labels_of(lists[0]) == [list_label],
              "the list in %r is labelled %r" % (caption, labels_of(lists[0])))
    jumpers = [b.name for b in buttons(popup) if b.name.startswith(("Jumper", "No jumper"))]
    check(jumpers == [jumper_name], "the jumper drawing in %r reads %r" % (caption, jumpers))


def focused_objects(app):
    return [(node.getRoleName(), node.name) for window in children(app) if shown(window)
            for node in walk(window) if node.getState().contains(pyatspi.STATE_FOCUSED)]


def check_focusable_names(app):
    for window in children(app):
        if not shown(window):
            continue
        for node in walk(window):
            state = node.getState()
            if state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING):
                check(node.name.strip() != "", "in %r a focusable %s has no name" % (window.name, node.getRoleName()))


def check_checked_events_and_focus(app, main):
    """Pressing a circle pins its popup: the circle and its Settings entry say they are checked, and
    again when Done closes it; a text box that takes the focus is the one focused object."""
    pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
    circle = next(b for b in circles(main) if b.name == "Resistor pull Up/Down, resistor networks")
    del checked_events[:]
    action = circle.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    popup = wait_for(lambda: (lambda f: f if f is not None and shown(f) else None)(frame(app, "Resistor pull Up/Down")),
                     "the popup \"Resistor pull Up/Down\"")
    check_focusable_names(app)
    texts = [node for node in walk(popup) if node.getRole() == pyatspi.ROLE_TEXT and shown(node)]
    if check(len(texts) >= 1, "the resistor popup shows no text box"):
        texts[-1].queryComponent().grabFocus()
        wait_for(lambda: True if focused_objects(app) and focused_objects(app)[0][1] == texts[-1].name else None,
                 "the focus in the popup's text box")
        focused = focused_objects(app)
        check(len(focused) == 1, "with a text box focused, these read as focused: %r" % (focused,))
    check_texts_start_at_caret(popup, "the resistor popup")
    pinned = [("check box", circle.name, 1), ("menu item", "Resistor pull Up/Down", 1)]
    pump(1.0)
    for event in pinned:
        check(event in checked_events, "no checked event %r as the popup opened; heard %r" % (event, checked_events))
    del checked_events[:]
    done = next(b for b in buttons(popup) if b.name == "Done")
    done.queryAction().doAction(0)
    wait_for(lambda: True if not shown(popup) else None, "the popup to close")
    pump(1.0)
    for role, name, _ in pinned:
        check((role, name, 0) in checked_events,
              "no unchecked event for %r as the popup closed; heard %r" % (name, checked_events))


def check_list_leaves_one_focus(app, main):
    """Qt reads the current row of a closed list's hidden drop-down as focused, once it has been open."""
    circle = next(b for b in circles(main) if b.name == "Interrupt Enable, IEN2/INP2")
    press(circle)
    popup = wait_for(lambda: (lambda f: f if f is not None and shown(f) else None)(frame(app, "Interrupt Enable")),
                     "the popup \"Interrupt Enable\"")
    box = next(node for node in walk(popup) if node.getRole() == pyatspi.ROLE_COMBO_BOX)
    box.queryComponent().grabFocus()
    wait_for(lambda: True if box.getState().contains(pyatspi.STATE_FOCUSED) else None, "the focus in the list")
    for _ in range(2):  # open, then closed again
        press(box)
        pump(0.5)
    focused = focused_objects(app)
    check(focused == [("combo box", box.name)], "after the list opened and closed, these read as focused: %r"
          % (focused,))


def check_start_windows(app):
    """The windows open at start, and technical support from the Help menu: texts walkable from the start."""
    check_texts_start_at_caret(wait_for(lambda: frame(app, "Instructions for Settings utility"), "the help"),
                               "the help")
    cards = wait_for(lambda: frame(app, "MZ-Trio/Quad/Quint Cards installed"), "the installed cards")
    check_texts_start_at_caret(cards, "the installed cards")
    models = [node.queryText().getText(0, -1) for node in walk(cards) if node.getRole() == pyatspi.ROLE_TEXT]
    check(any("MZ-" in text for text in models), "the installed cards read %r" % (models,))


def check_technical_support(app, main):
    entry = next((node for node in walk(main) if node.getRole() == pyatspi.ROLE_MENU_ITEM
                  and node.name.replace("&", "") == "Technical Support"), None)
    if not check(entry is not None, "no Technical Support entry in the main window's menus"):
        return
    press(entry, entry.queryAction().getName(0))
    tech = wait_for(lambda: (lambda f: f if f is not None and shown(f) else None)(frame(app, "Technical Support")),
                    "the technical-support window")
    check_texts_start_at_caret(tech, "technical support")


def main():
    app = wait_for(application, "the program on the accessibility bus")
    main_window = wait_for(lambda: frame(app, "Setup"), "the main window \"Setup\"")
    wait_for(lambda: main_window if len(circles(main_window)) >= len(CIRCLES) else None, "the board's circles")
    check_start_windows(app)
    check_board(main_window)
    for popup in POPUPS:
        check_popup(app, main_window, *popup)
    check_checked_events_and_focus(app, main_window)
    check_list_leaves_one_focus(app, main_window)
    check_technical_support(app, main_window)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
