// Readable names for recorded user actions, as a failing session prints them.
#include "UserAction.h"

#include <sstream>

namespace tests::sessions {

namespace {

// Indexed by a circle action's target. For example, Action{HoverCircle, 1} prints "mouse onto
// IEN0Highlight".
const char* const kCircles[kCircleCount] = {"BufferHighlight", "IEN0Highlight", "resistorHighlight", "IEN1Highlight",
                                            "IEN3Highlight",   "IEN4Highlight", "BoardHighlight1"};
const char* const kGroups[GroupCount] = {"Buffer Enable", "Interrupt Enable", "Resistor pull Up/Down"};
const char* const kOptions[OptionCount] = {"Buffer", "Interrupt"};

// An index out of range prints "?" instead of reading past the table, so a malformed action still
// produces a readable line.
const char* pick(const char* const* names, int count, int index)
{
    return index >= 0 && index < count ? names[index] : "?";
}

std::string how(const Action& a) { return a.keyboard ? " by keyboard" : " by mouse"; }

} // namespace

std::string describe(const Action& a)
{
    // Indexed by option for both PopupButton and FocusRoundTrip: 0 is Previous, 1 is Next and 2 is
    // Done.
    static const char* const buttons[] = {"Previous", "Next", "Done"};
    static const char* const fileHelp[] = {"File > Display Cards Installed", "Help > How to use this program",
                                           "Help > Technical Support"};
    static const char* const windows[] = {"help window", "technical support window", "installed cards window"};
    // Index 0 is the main window, 1 to 3 are the popups in group order, and 4 to 6 are the windows
    // in the same order as the windows table.
    static const char* const activated[] = {"main window",           "Buffer Enable popup", "Interrupt Enable popup",
                                            "Resistor popup",        "help window",         "technical support window",
                                            "installed cards window"};
    std::ostringstream out;
    switch (a.kind) {
    case ActionKind::HoverCircle: out << "mouse onto " << pick(kCircles, kCircleCount, a.target); break;
    case ActionKind::MouseToPopup: out << "mouse into the " << pick(kGroups, GroupCount, a.target) << " popup"; break;
    case ActionKind::MouseElsewhere: out << "mouse onto an empty spot of the main window"; break;
    case ActionKind::PopupInnerLeave:
        out << "leave notice inside the " << pick(kGroups, GroupCount, a.target) << " popup";
        break;
    case ActionKind::ClickCircle: out << "click " << pick(kCircles, kCircleCount, a.target); break;
    case ActionKind::PopupButton:
        out << pick(buttons, 3, a.option) << " in the " << pick(kGroups, GroupCount, a.target) << " popup" << how(a);
        break;
    case ActionKind::PopupCloseBox:
        out << "close box of the " << pick(kGroups, GroupCount, a.target) << " popup" << how(a);
        break;
    case ActionKind::SettingsEntry: out << "&Settings > " << pick(kGroups, GroupCount, a.target) << how(a); break;
    case ActionKind::FileHelpEntry: out << pick(fileHelp, 3, a.target) << how(a); break;
    case ActionKind::HelpStart:
        out << "Start in the help window";
        // With the keyboard, option 0 means Enter and any other value means Esc.
        if (a.keyboard)
            out << (a.option == 0 ? " by Enter" : " by Esc");
        else
            out << " by mouse";
        break;
    case ActionKind::CloseWindow:
        // Option 0 means the close box. Any other value means the Close button.
        out << (a.option == 0 ? "close box of the " : "Close button of the ") << pick(windows, 3, a.target);
        break;
    case ActionKind::JumperClick: out << "click the " << pick(kOptions, OptionCount, a.target) << " jumper"; break;
    case ActionKind::ListChoice:
        out << pick(kOptions, OptionCount, a.target) << " list: ";
        // With the keyboard, option 0 is Up and anything else is Down. With the mouse, option is
        // printed as the item number, unchecked.
        if (a.keyboard)
            out << (a.option == 0 ? "Up key" : "Down key");
        else
            out << "choose item " << a.option;
        break;
    case ActionKind::FocusRoundTrip:
        out << "focus from the " << pick(kOptions, OptionCount, a.target) << " panel to " << pick(buttons, 3, a.option)
            << " and back";
        break;
    case ActionKind::Activate: out << "activate the " << pick(activated, 7, a.target); break;
    case ActionKind::PlaceMainWindow: {
        // Unlike most kinds, this one takes its choice from option rather than target.
        static const char* const places[] = {"maximise the main window", "main window centred and smaller",
                                             "main window small in the top left",
                                             "main window small in the bottom right"};
        out << pick(places, 4, a.option);
        break;
    }
    case ActionKind::TabKey:
        out << (a.option == 0 ? "Tab" : "Shift+Tab") << " in the " << pick(kGroups, GroupCount, a.target) << " popup";
        break;
    }
    // There is no default case, so a kind outside the listed ones yields an empty string.
    return out.str();
}

std::string describe(const std::vector<Action>& actions)
{
    std::ostringstream out;
    // Numbers from 1 with a two-space indent, one action per line, for example "  1. click
    // BufferHighlight".
    for (std::size_t i = 0; i < actions.size(); ++i) out << "  " << (i + 1) << ". " << describe(actions[i]) << "\n";
    return out.str();
}

} // namespace tests::sessions
