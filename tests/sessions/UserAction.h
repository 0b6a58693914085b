// What a user does to the settings program in one step, recorded so that a
// session can be replayed from a fresh main window and cut down when it fails.
#pragma once

#include <string>
#include <vector>

namespace tests::sessions {

// The option groups in the order of their "&Settings" entries.
enum Group { BufferGroup = 0, InterruptGroup = 1, ResistorGroup = 2, GroupCount = 3 };
// The groups whose panel holds a list and a jumper drawing.
enum Option { BufferOption = 0, InterruptOption = 1, OptionCount = 2 };
constexpr int kCircleCount = 7;

enum class ActionKind {
    HoverCircle, // target: circle
    MouseToPopup, // target: group
    MouseElsewhere, // onto the board's window where nothing is
    PopupInnerLeave, // target: group; the window's leave notice with the mouse still inside it
    ClickCircle, // target: circle
    PopupButton, // target: group; option: 0 Previous, 1 Next, 2 Done
    PopupCloseBox, // target: group
    SettingsEntry, // target: entry of "&Settings"
    FileHelpEntry, // target: 0 the File menu's installed cards, 1 How to use, 2 Technical Support
    HelpStart, // keyboard: option 0 Enter, 1 Esc
    CloseWindow, // target: 0 help, 1 technical support, 2 installed cards; option: 0 close box, 1 its button
    JumperClick, // target: option
    ListChoice, // target: option; option: item by mouse, or 0 Up / 1 Down by keyboard
    FocusRoundTrip, // target: option; option: the popup button that takes the focus on the way
    Activate, // target: 0 main window, 1-3 a group's popup, 4 help, 5 technical support, 6 installed cards
    TabKey, // target: group; option: 0 Tab, 1 Shift+Tab, in its popup
    PlaceMainWindow, // option: 0 maximised, 1 centred and smaller, 2 small in the top left, 3 small in the bottom right
};

struct Action {
    ActionKind kind = ActionKind::MouseElsewhere;
    int target = 0;
    int option = 0;
    // Done with the keyboard: the mouse stays where it is.
    bool keyboard = false;
};

std::string describe(const Action& action);
std::string describe(const std::vector<Action>& actions);

} // namespace tests::sessions
