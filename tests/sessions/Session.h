// One user's session with the real main window: performs recorded actions as
// the desktop would deliver them and checks, after each, the rules the popups,
// menus, lists and jumpers must keep.
#pragma once

#include "PopupModel.h"
#include "UserAction.h"

#include "SetupCtrls/SetupTypes.h"
#include "toolkit/MessageBox.h"

#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

class QWidget;
class TBoardHighlight;
class TMainForm;
class TPopupForm;
class TThreeJumper;
namespace tk {
class ComboBox;
class MenuItem;
}

namespace tests::sessions {

class Desktop;
class PlatformMouseMute;

// A seeded source of choices; the same seed gives the same session on every machine.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    int below(int n) { return n <= 1 ? 0 : int(engine_() % std::uint32_t(n)); }

private:
    std::mt19937 engine_;
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Why the window could not be brought up for a session; empty when it is ready.
    const std::string& setupFault() const { return setupFault_; }

    // A likely next step for the present state of the windows.
    Action nextAction(Random& random) const;
    // Performs the action (nothing where it cannot be done now: a hidden window, a covered circle)
    // and returns the first rule that the program then breaks.
    std::optional<std::string> perform(const Action& action);
    // Whether the last action could be done at all.
    bool lastDone() const { return lastDone_; }
    // Where a group's popup stands: -1 not built, 0 hovering, 1 pinned until leave, 2 pinned, 3 closed.
    int phase(int group) const;

private:
    struct OptionControls {
        tk::ComboBox* list;
        TThreeJumper* jumper;
    };

    void bringUp();
    void notice(QWidget* receiver, bool enter);

    // Actions; false where the action cannot be done in the present state.
    bool hoverCircle(int circle);
    bool mouseToPopup(int group);
    bool mouseElsewhere();
    bool leaveWithinPopup(int group);
    bool clickCircle(int circle);
    bool popupButton(int group, int button, bool keyboard);
    bool popupCloseBox(int group, bool keyboard);
    bool settingsEntry(int group, bool keyboard);
    bool fileHelpEntry(int which, bool keyboard);
    bool helpStart(bool keyboard, int key);
    bool closeWindow(int which, int how);
    std::optional<std::string> jumperClick(int option, bool& done);
    std::optional<std::string> listChoice(int option, int choice, bool keyboard, bool& done);
    std::optional<std::string> focusRoundTrip(int option, int button, bool& done);
    bool activateWindow(int which);
    bool tabKey(int group, bool backwards);
    bool placeMainWindow(int place);

    // Steps shared by the actions.
    bool reachWithMouse(QWidget* widget);
    bool focusWindow(QWidget* window);
    bool moveToMenuTitle(tk::MenuItem* top);
    bool moveToCloseBox(QWidget* window);
    void clickHere(QWidget* widget);

    std::optional<std::string> checkRules();
    std::optional<std::string> checkNewPopups(const std::array<bool, GroupCount>& builtBefore) const;
    std::optional<std::string> checkGroup(int group);
    std::optional<std::string> checkOptions();

    TPopupForm* popupOf(int group) const;
    TPopupForm* shownPopup(int group) const;
    std::vector<TBoardHighlight*> members(int group) const;
    tk::MenuItem* settingsMenu() const;
    tk::MenuItem* settingsEntryOf(int group) const;
    tk::MenuItem* displayCardsEntry() const;
    QWidget* supporterWindow(int which) const;
    QWidget* activatable(int which) const;
    OptionControls controls(int option) const;
    QRect popupFrame(int group) const;

    std::unique_ptr<PlatformMouseMute> mute_;
    std::unique_ptr<TMainForm> form_;
    std::unique_ptr<Desktop> desktop_;
    PopupModel model_;
    std::array<TBoardHighlight*, kCircleCount> circles_{};
    std::array<QRect, GroupCount> firstFrame_{};
    std::array<TJumperState, OptionCount> expectedJumper_{};
    std::array<int, OptionCount> expectedIndex_{};
    bool lastDone_ = false;
    std::string setupFault_;
    std::string messageBoxFault_;
    tk::MessageBoxResponder previousResponder_;
};

} // namespace tests::sessions
