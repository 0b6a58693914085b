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

} // namespace tk::quirks
