// Answers to window managers that do not do what a window asks of them. The whole list, with the
// manager each answer is for and where the others live, is in docs/window-managers.md.
#pragma once

namespace tk {
class Form;
}

namespace tk::quirks {

// A window kept on top stays on top: fluxbox gives a tool window no ABOVE state when it is mapped,
// and another program's active window then covers it; it does take the state when asked after
// mapping. Asked again each time the manager frames the window and the state is missing.
void insistOnTop(Form* window);

// A window that must keep its size is never maximised: kwin maximises a popup on a double-click of
// its caption, and kwin and fluxbox offer maximising, whatever its Motif hints ask. A maximised or
// full-screen state the manager gives it is taken back at once.
void refuseMaximise(Form* window);

// A window that belongs beside the main window, not in a tile of its own: i3 tiles every normal
// window, and the main window was left a third of the screen wide with the board cut off. Under i3
// the window names the dialog type first, which i3 floats. Only there: mutter takes the minimise and
// maximise buttons off a dialog, and a transient hint would make openbox minimise the main window
// along with it. Call once, before any change of the window's flags, which lets Qt write its own type
// again; the type is named again each time Qt makes the native window anew (a closed window shown again).
void floatUnderTilingManager(Form* window);

// A small window that asks for a close box alone gets no more: openbox keeps its minimise and
// maximise buttons on a tool window whatever the Motif hints ask, and drops them for a toolbar, whose
// caption then fits. Other managers follow the hints, and some take the caption bar off a toolbar, so
// they keep the utility type Qt gives a tool window. Call each time the native window is made.
void closeBoxOnly(Form* window);

// A tool window stays on the screen while another window has the focus: kwin hides a tool window
// transient for a window that is not active, so a pinned popup went when the user clicked the help
// window or another program. Under kwin the window names the dialog type first, which kwin leaves
// shown (a maximised state is still taken back by refuseMaximise). Call each time the native window
// is made.
void keepShownWhenInactive(Form* window);

// A window kept on top lifts itself alone: fluxbox keeps a transient window in its owner's layer and
// moves the whole family to the layer one of them asks for, so once a popup asked to stay on top the
// main window went above every other program too, for good, and fluxbox's own stacking list hid it.
// Under fluxbox the window is transient for the application (the group leader, which Qt writes for a
// tool window with no transient parent) instead of for its owner. Call as the window is shown: Qt
// writes the hint on every showing.
void liftAloneOnTop(Form* window);

} // namespace tk::quirks
