// The session's actions on the real main window and the rules checked after each.
#include "Session.h"

#include "Desktop.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/ThreeJumper.h"
#include "template/MainForm.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <sstream>

namespace tests::sessions {

namespace {

// Gives each of the seven circles, in the order bringUp fills circles_, its group: circle 0 is the
// buffer and circle 2 the resistor, and the other five share the interrupt group. Entering any of
// those five therefore enters the same group, and members(InterruptGroup) yields five circles.
constexpr int kGroupOfCircle[kCircleCount] = {BufferGroup,    InterruptGroup, ResistorGroup, InterruptGroup,
                                              InterruptGroup, InterruptGroup, InterruptGroup};
// A click on a circle that the mouse has rested on since its popup was closed (by keyboard, or by
// a step to another popup) pins a popup that stays hidden and checks its menu entry. Reported and
// not settled yet, so sessions leave that click out; set true to see it.
constexpr bool kClickRestingCircleOfClosedGroup = false;

// Indexed by the button number of a PopupButton or FocusRoundTrip action. Buttons 0 and 1 step to
// the previous or next group, and popupButton turns button 2 into a close instead of a step.
const char* const kButtonNames[3] = {"PreviousButton", "NextButton", "DoneButton"};
// Indexed by group. bringUp compares each &Settings entry's caption with these, so the menu's
// entry order must follow the group numbers that settingsEntryOf relies on.
const char* const kEntryCaptions[GroupCount] = {"&Buffer Enable", "&Interrupt Enable", "&Resistor pull Up/Down"};
// The popup caption of each group. checkGroup counts the popup forms that carry it and puts it at
// the front of its faults.
const char* const kGroupNames[GroupCount] = {"Buffer Enable", "Interrupt Enable", "Resistor pull Up/Down"};

// Names a jumper state for fault messages.
const char* stateName(TJumperState state)
{
    switch (state) {
    case jsOpen: return "jsOpen";
    case jsLeft: return "jsLeft";
    case jsRight: return "jsRight";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// The jumper position that a list item stands for.
TJumperState jumperFor(int option, int index)
{
    // For the buffer, item 0 means jsRight and any other item means jsLeft. For the other option,
    // item 1 is jsLeft, item 2 is jsRight and anything else (item 0) is jsOpen.
    if (option == BufferOption) return index == 0 ? jsRight : jsLeft;
    return index == 1 ? jsLeft : index == 2 ? jsRight : jsOpen;
}

// The list item that stands for a jumper position.
int indexFor(int option, TJumperState state)
{
    // Inverts jumperFor. For the buffer, jsRight gives item 0 and any other state gives item 1, so
    // the pair only agrees for the two positions the buffer may rest in.
    if (option == BufferOption) return state == jsRight ? 0 : 1;
    return state == jsLeft ? 1 : state == jsRight ? 2 : 0;
}

// Where a click leaves the jumper: the drawing steps, and the buffer's handler never lets it rest open.
TJumperState steppedBy(int option, TJumperState state)
{
    // The buffer toggles between jsRight and jsLeft, and an open buffer goes to jsRight. The other
    // jumper cycles open, left, right and back to open, so jsLeft steps to jsRight.
    if (option == BufferOption) return state == jsRight ? jsLeft : jsRight;
    return state == jsOpen ? jsLeft : state == jsLeft ? jsRight : jsOpen;
}

// Turns program text into std::string so fault messages can be built with + and with streams.
std::string said(const QString& text) { return text.toStdString(); }

// The offscreen platform reports every raise() and size hint it cannot honour; a session does
// thousands of them.
void quietPlatformNotes()
{
    // As a static local, the handler is installed once per process however many sessions are
    // built. `previous` holds the handler in place at that moment, and the capture-less lambda
    // reaches it as a static, so it still converts to a QtMessageHandler.
    static QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // Only messages with this prefix are dropped. Every other message goes on to the
            // earlier handler, if there was one.
            if (message.startsWith(QLatin1String("This plugin does not support"))) return;
            if (previous) previous(type, context, message);
        });
}

} // namespace

// The model asks the session for a popup's frame whenever it tests the cursor, so it always sees
// the live geometry. An unbuilt popup gives QRect(), whose zero width means no cursor ever counts
// as inside it.
Session::Session() : model_([this](int group) { return popupFrame(group); })
{
    quietPlatformNotes();
    // Any message box is answered with OK at once so it cannot hold up the session, and only the
    // first one is recorded. perform reports it ahead of every other fault, and the destructor
    // restores the earlier responder.
    previousResponder_ = tk::setMessageBoxResponder([this](const tk::MessageBoxRequest& request) {
        if (messageBoxFault_.empty())
            messageBoxFault_ = "a message box came up: \"" + said(request.title) + "\": " + said(request.text);
        return int(tk::idOK);
    });
    bringUp();
}

Session::~Session()
{
    // The desktop holds a reference to the mute, so it goes first. The form follows, and settle
    // runs its deferred deletes while the mute still filters platform notices. Only then is the
    // mute removed.
    desktop_.reset();
    form_.reset();
    tests::settle();
    mute_.reset();
    tk::setMessageBoxResponder(previousResponder_);
}

void Session::bringUp()
{
    // The mute is created before the form, so none of the program's windows ever sees the
    // platform's own enter, leave or hover notices.
    mute_ = std::make_unique<PlatformMouseMute>();
    form_ = std::make_unique<TMainForm>();
    form_->showMaximized();
    // A real event loop, as the program runs: the first idle moment builds the supporter's windows
    // and its timer shows the help window a tenth of a second later.
    const bool helpShown = tests::runUntil([this] {
        const THelpForm* help = form_->SetSup->HelpForm();
        return help && help->isVisible();
    });
    // Lets whatever the help window's appearance queued finish before the circles and menus are
    // inspected.
    tests::settle();
    // A setup fault stops bringUp before the desktop is created. perform returns setupFault_
    // before touching desktop_, which is still null here.
    if (!helpShown) {
        setupFault_ = "the help window never came up after the set-up";
        return;
    }
    // This order defines the circle numbers used by actions and by kGroupOfCircle.
    circles_ = {form_->BufferHighlight, form_->IEN0Highlight, form_->resistorHighlight, form_->IEN1Highlight,
                form_->IEN3Highlight,   form_->IEN4Highlight, form_->BoardHighlight1};
    // A later setup fault overwrites an earlier one, so only the last one found is reported.
    for (TBoardHighlight* circle : circles_)
        if (!circle->Prepared()) setupFault_ = "circle " + said(circle->name()) + " was never painted";
    tk::MenuItem* menu = settingsMenu();
    // settingsEntryOf indexes this menu by group number, so it must hold exactly one entry per
    // group.
    if (!menu || menu->count() != GroupCount) {
        setupFault_ = "the &Settings menu does not hold one entry per group";
        return;
    }
    for (int group = 0; group < GroupCount; ++group)
        if (menu->item(group)->Caption() != QLatin1String(kEntryCaptions[group]))
            setupFault_ = "&Settings entry " + std::to_string(group) + " is " + said(menu->item(group)->Caption());
    // Stops on an unpainted circle or a wrong caption found by the loops above.
    if (!setupFault_.empty()) return;

    // The desktop gets the circles as plain widgets and calls notice just before each enter or
    // leave reaches a circle or a popup. This is the only way the model learns where the mouse
    // went.
    desktop_ = std::make_unique<Desktop>(*mute_, form_.get(), std::vector<QWidget*>(circles_.begin(), circles_.end()),
                                         [this](QWidget* receiver, bool enter) { notice(receiver, enter); });
    // The expected jumper positions and list items start from whatever the program shows. Later
    // they change only through a click, a choice or a focus entry.
    for (int option = 0; option < OptionCount; ++option) {
        expectedJumper_[std::size_t(option)] = controls(option).jumper->JumperState();
        expectedIndex_[std::size_t(option)] = controls(option).list->itemIndex();
    }
    // Checking before any action confirms that the program's starting state matches the fresh
    // model, in which nothing is built, shown, pinned or checked.
    if (auto fault = checkRules()) setupFault_ = "before the first action: " + *fault;
}

void Session::notice(QWidget* receiver, bool enter)
{
    // Read once per process. When SESSION_TRACE is set, each notice is printed with its receiver
    // (a window's title, otherwise the component's name) and the cursor position.
    static const bool trace = qEnvironmentVariableIsSet("SESSION_TRACE");
    if (trace)
        qInfo(
            "  %s %s at %d,%d", enter ? "enter" : "leave",
            qPrintable(receiver->isWindow() ? receiver->windowTitle() : dynamic_cast<tk::Component*>(receiver)->name()),
            desktop_->cursor().x(), desktop_->cursor().y());
    // A circle's notice goes to its group. On a leave, the cursor lets the model choose between
    // pinning until leave (cursor inside the popup frame) and closing.
    for (int circle = 0; circle < kCircleCount; ++circle) {
        if (receiver != circles_[std::size_t(circle)]) continue;
        const int group = kGroupOfCircle[circle];
        if (enter)
            model_.enterCircle(group);
        else
            model_.leaveCircle(group, desktop_->cursor());
        return;
    }
    // For a popup, only leaves reach the model, because an enter on a popup changes no rule. A
    // receiver that is neither a circle nor a popup is ignored.
    for (int group = 0; group < GroupCount; ++group)
        if (receiver == popupOf(group) && !enter) model_.leavePopup(group, desktop_->cursor());
}

// ---- what the session finds on the screen ---------------------------------------------------------

std::vector<TBoardHighlight*> Session::members(int group) const
{
    // Collects a group's circles in circle order. checkGroup compares every member with the first
    // one.
    std::vector<TBoardHighlight*> result;
    for (int circle = 0; circle < kCircleCount; ++circle)
        if (kGroupOfCircle[circle] == group) result.push_back(circles_[std::size_t(circle)]);
    return result;
}

TPopupForm* Session::popupOf(int group) const
{
    // The popup belongs to whichever member built it, and the first member that has one wins. It
    // is null until some circle of the group has built it. checkGroup separately reports more than
    // one owner.
    for (TBoardHighlight* member : members(group))
        if (member->Popup()) return member->Popup();
    return nullptr;
}

TPopupForm* Session::shownPopup(int group) const
{
    // Null both for an unbuilt popup and for a hidden one. Most popup actions use it as their
    // precondition.
    TPopupForm* popup = popupOf(group);
    return popup && popup->isVisible() ? popup : nullptr;
}

QRect Session::popupFrame(int group) const
{
    const TPopupForm* popup = popupOf(group);
    // frameGeometry includes the title bar, so a cursor on the popup's close box still counts as
    // inside for the model.
    return popup ? popup->frameGeometry() : QRect();
}

tk::MenuItem* Session::settingsMenu() const
{
    // Found by caption. bringUp fails the session if it is missing, so later callers use it
    // without a check.
    for (tk::MenuItem* top : form_->MainMenu1->items())
        if (top->Caption() == QLatin1String("&Settings")) return top;
    return nullptr;
}

tk::MenuItem* Session::settingsEntryOf(int group) const { return settingsMenu()->item(group); }

tk::MenuItem* Session::displayCardsEntry() const
{
    // Found by object name. Null makes fileHelpEntry report the action as not done.
    for (tk::MenuItem* entry : form_->File1->items())
        if (entry->name() == QLatin1String("DisplayPCI")) return entry;
    return nullptr;
}

QWidget* Session::supporterWindow(int which) const
{
    TSetupSupporter* sup = form_->SetSup;
    // 0 is the help window, 1 the technical-support window, and any other value the PCI window.
    return which == 0   ? static_cast<QWidget*>(sup->HelpForm())
           : which == 1 ? static_cast<QWidget*>(sup->TechForm())
                        : static_cast<QWidget*>(sup->PCIForm());
}

QWidget* Session::activatable(int which) const
{
    // Windows are numbered with 0 for the main window and 1 to GroupCount for the popup of group
    // which-1. The supporter windows follow, so GroupCount+1 is the help window. A hidden or
    // missing window gives null.
    QWidget* window = which == 0            ? form_.get()
                      : which <= GroupCount ? static_cast<QWidget*>(shownPopup(which - 1))
                                            : supporterWindow(which - GroupCount - 1);
    return window && window->isVisible() ? window : nullptr;
}

Session::OptionControls Session::controls(int option) const
{
    if (option == BufferOption) return {form_->BufferBox, form_->BufferJumper};
    return {form_->IBox, form_->IJumper};
}

// ---- steps the actions share ----------------------------------------------------------------------

bool Session::focusWindow(QWidget* window)
{
    // Activates only when needed. Once the user picks a window, checkRules no longer demands that
    // a just-shown popup be active. Returns whether the activation actually took.
    if (QApplication::activeWindow() != window) {
        desktop_->activate(window);
        // Whatever the program made active before, the user has moved on.
        model_.forgetExpectedActive();
    }
    return QApplication::activeWindow() == window;
}

bool Session::reachWithMouse(QWidget* widget)
{
    // The point lies on the widget and is not covered by a window above it. Moving there delivers
    // whatever leave and enter notices the path causes.
    const std::optional<QPoint> point = desktop_->reachablePoint(widget);
    if (!point) return false;
    desktop_->moveTo(*point);
    // Moving there may have closed the widget's window or brought another one over it.
    if (!widget->isVisible() || desktop_->windowAt(*point) != widget->window()) return false;
    // Activates the window as a click on it would. The action fails if the window does not become
    // active.
    return focusWindow(widget->window());
}

bool Session::moveToMenuTitle(tk::MenuItem* top)
{
    QMenuBar* bar = form_->menuBar();
    const QRect title = bar->actionGeometry(top->action());
    // An empty rectangle means the bar gives this title no place to be clicked.
    if (title.isEmpty()) return false;
    const QPoint point = bar->mapToGlobal(title.center());
    // A title covered by a stay-on-top window cannot be reached, so nothing is moved.
    if (desktop_->windowAt(point) != form_.get()) return false;
    desktop_->moveTo(point);
    return true;
}

bool Session::moveToCloseBox(QWidget* window)
{
    const QRect frame = window->frameGeometry();
    // Two pixels in from the right edge and one below the top of the frame, where a title bar's
    // close button sits. A frame spanning x 100 to 499 and starting at y 50 gives (497, 51).
    const QPoint point(frame.right() - 2, frame.top() + 1);
    if (desktop_->windowAt(point) != window) return false;
    desktop_->moveTo(point);
    // Checked again, because the move's notices may have closed the window or brought another
    // window over that point.
    return window->isVisible() && desktop_->windowAt(point) == window;
}

void Session::clickHere(QWidget* widget)
{
    // The click lands where the cursor already is, mapped into widget coordinates, so a move onto
    // the widget must come first. settleEvents lets the click's queued work finish before any
    // checks.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->mapFromGlobal(desktop_->cursor()));
    settleEvents();
}

// ---- the actions ----------------------------------------------------------------------------------

bool Session::hoverCircle(int circle)
{
    // Only moves the mouse. The model follows through the notices the desktop delivers on the way.
    const std::optional<QPoint> point = desktop_->reachablePoint(circles_[std::size_t(circle)]);
    if (!point) return false;
    desktop_->moveTo(*point);
    return true;
}

bool Session::mouseToPopup(int group)
{
    // nextAction offers this action only for a shown popup.
    TPopupForm* popup = shownPopup(group);
    const std::optional<QPoint> point = desktop_->reachablePoint(popup);
    if (!point) return false;
    desktop_->moveTo(*point);
    return true;
}

bool Session::mouseElsewhere()
{
    // A spot away from every circle and window, so whatever was hovered gets its leave.
    const std::optional<QPoint> point = desktop_->emptySpot();
    if (!point) return false;
    desktop_->moveTo(*point);
    return true;
}

bool Session::leaveWithinPopup(int group)
{
    TPopupForm* popup = shownPopup(group);
    // Needs the mouse inside the popup. The leave then reaches notice while the cursor is still
    // inside the frame, so leavePopup keeps a close-on-leave popup open.
    if (!popup || desktop_->hovered() != popup) return false;
    desktop_->leaveWithinPopup(popup);
    return true;
}

bool Session::clickCircle(int circle)
{
    TBoardHighlight* target = circles_[std::size_t(circle)];
    // A circle the mouse rests on is clicked where it is, whatever happened to its popup meanwhile.
    if (desktop_->hovered() == target && !kClickRestingCircleOfClosedGroup && !target->Lit()) return false;
    if (desktop_->hovered() != target && !hoverCircle(circle)) return false;
    // The move may have brought a window over the circle, and the click also needs the main window
    // active.
    if (desktop_->hovered() != target || !focusWindow(form_.get())) return false;
    // The model takes the click before it is delivered, the same order every action uses, so that
    // notices raised while it settles are judged against the pinned state.
    model_.clickCircle(kGroupOfCircle[circle]);
    clickHere(target);
    return true;
}

bool Session::popupButton(int group, int button, bool keyboard)
{
    TPopupForm* popup = shownPopup(group);
    // Looked up by object name. The cast gives null if the component is not a widget, and the
    // action is then not done.
    auto* target = popup ? dynamic_cast<QWidget*>(popup->findComponent(QLatin1String(kButtonNames[button]))) : nullptr;
    if (!target) return false;
    if (keyboard) {
        // The keyboard path activates the popup and focuses the button as Tab would. The action is
        // abandoned if focus lands elsewhere.
        if (!focusWindow(popup)) return false;
        target->setFocus(Qt::TabFocusReason);
        settleEvents();
        if (QApplication::focusWidget() != target) return false;
    } else if (!reachWithMouse(target)) {
        return false;
    }
    // Button 2 closes the group. Buttons 0 and 1 close it and open the neighbouring group through
    // menuClick, wrapping around: for group 0, stepping back gives (0 - 1 + GroupCount) %
    // GroupCount, the last group.
    if (button == 2)
        model_.close(group);
    else
        model_.step(group, button == 0 ? -1 : +1, desktop_->cursor());
    if (keyboard) {
        // Space presses the focused button, as a user would without the mouse.
        QTest::keyClick(target, Qt::Key_Space);
        settleEvents();
    } else {
        clickHere(target);
    }
    return true;
}

bool Session::popupCloseBox(int group, bool keyboard)
{
    TPopupForm* popup = shownPopup(group);
    if (!popup) return false;
    // The keyboard path skips the mouse move, but both paths need the popup active before it is
    // closed, as for a close key.
    if (!keyboard && !moveToCloseBox(popup)) return false;
    if (!focusWindow(popup)) return false;
    model_.close(group);
    popup->close();
    settleEvents();
    return true;
}

bool Session::settingsEntry(int group, bool keyboard)
{
    // Only the mouse path moves to the &Settings title. Both paths then activate the main window
    // and trigger the entry directly.
    if (!keyboard && !moveToMenuTitle(settingsMenu())) return false;
    if (!focusWindow(form_.get())) return false;
    tk::MenuItem* entry = settingsEntryOf(group);
    // A checked entry closes the group. Otherwise the group ends up shown and pinned, and the
    // trailing leaveCircle in menuClick then finds it pinned and does nothing.
    model_.menuClick(group, true, desktop_->cursor());
    entry->action()->trigger();
    settleEvents();
    return true;
}

bool Session::fileHelpEntry(int which, bool keyboard)
{
    // 0 is the File menu's card-display entry, and 1 and 2 are the Help menu's two entries.
    tk::MenuItem* entry = which == 0   ? displayCardsEntry()
                          : which == 1 ? form_->Howtousethisprogram1
                                       : form_->TechnicalSupport1;
    if (!entry) return false;
    // Moves to the title of the menu that holds the entry.
    if (!keyboard && !moveToMenuTitle(which == 0 ? form_->File1 : form_->Help1)) return false;
    if (!focusWindow(form_.get())) return false;
    entry->action()->trigger();
    settleEvents();
    return true;
}

bool Session::helpStart(bool keyboard, int key)
{
    THelpForm* help = form_->SetSup->HelpForm();
    if (!help || !help->isVisible()) return false;
    if (keyboard) {
        if (!focusWindow(help)) return false;
        // Uses the help window's focused widget, or its start button if nothing there has focus.
        QWidget* target = help->focusWidget() ? help->focusWidget() : help->StartButton;
        // Return and Escape are both predicted as a start: the buffer group is entered and pinned,
        // and the model's trailing leave is then a no-op.
        model_.start(desktop_->cursor());
        QTest::keyClick(target, key == 0 ? Qt::Key_Return : Qt::Key_Escape);
        settleEvents();
        return true;
    }
    if (!reachWithMouse(help->StartButton)) return false;
    model_.start(desktop_->cursor());
    clickHere(help->StartButton);
    return true;
}

bool Session::closeWindow(int which, int how)
{
    QWidget* window = supporterWindow(which);
    if (!window || !window->isVisible()) return false;
    // Option 1 clicks the window's own Close button. The help window has none here, so it is
    // always shut through its close box.
    if (how == 1 && which != 0) {
        QWidget* button = which == 1 ? static_cast<QWidget*>(form_->SetSup->TechForm()->CloseButton)
                                     : static_cast<QWidget*>(form_->SetSup->PCIForm()->CloseButton);
        if (!reachWithMouse(button)) return false;
        clickHere(button);
        return true;
    }
    if (!moveToCloseBox(window) || !focusWindow(window)) return false;
    window->close();
    settleEvents();
    return true;
}

bool Session::activateWindow(int which)
{
    QWidget* window = activatable(which);
    if (!window) return false;
    focusWindow(window);
    return true;
}

bool Session::tabKey(int group, bool backwards)
{
    TPopupForm* popup = shownPopup(group);
    if (!popup || !focusWindow(popup)) return false;
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : popup;
    QTest::keyClick(focused, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    settleEvents();
    return true;
}

bool Session::placeMainWindow(int place)
{
    if (place == 0) {
        form_->showMaximized();
    } else {
        // The board image centres itself at every paint, so the circles move with the window.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Place 1 is 80% of the screen, a tenth of the way in. Places 2 and 3 are 60%, at the
        // top-left and bottom-right. On a 1920×1080 screen, place 3 gives 1152×648 at (768, 432).
        const QSize size = place == 1 ? screen.size() * 0.8 : screen.size() * 0.6;
        const QPoint at = place == 1   ? QPoint(screen.width() / 10, screen.height() / 10)
                          : place == 2 ? QPoint(0, 0)
                                       : QPoint(screen.width() - size.width(), screen.height() - size.height());
        // Leaves the maximized state first so that the geometry that follows is applied to the
        // normal window.
        form_->showNormal();
        form_->setGeometry(QRect(at, size));
    }
    settleEvents();
    return true;
}

std::optional<std::string> Session::jumperClick(int option, bool& done)
{
    const OptionControls c = controls(option);
    // The short-circuit skips the mouse move when the option's popup is hidden. done tells perform
    // whether the action happened.
    done = shownPopup(option) && reachWithMouse(c.jumper);
    if (!done) return std::nullopt;
    const TJumperState before = c.jumper->JumperState();
    clickHere(c.jumper);
    const TJumperState after = c.jumper->JumperState();
    const int index = c.list->itemIndex();
    // The expectations follow what the program shows even when this click is faulty. A wrong step
    // is therefore reported once, and checkOptions does not repeat it on later actions.
    expectedJumper_[std::size_t(option)] = after;
    expectedIndex_[std::size_t(option)] = index;
    std::ostringstream fault;
    // A buffer jumper at jsRight must end at jsLeft, with the list then showing item 1.
    if (after != steppedBy(option, before))
        fault << "a click on " << said(c.jumper->name()) << " at " << stateName(before) << " left it at "
              << stateName(after) << " instead of " << stateName(steppedBy(option, before));
    else if (index != indexFor(option, after))
        fault << "after a click " << said(c.jumper->name()) << " shows " << stateName(after) << " but "
              << said(c.list->name()) << " shows item " << index;
    if (fault.str().empty()) return std::nullopt;
    return fault.str();
}

std::optional<std::string> Session::listChoice(int option, int choice, bool keyboard, bool& done)
{
    const OptionControls c = controls(option);
    TPopupForm* popup = shownPopup(option);
    done = popup && (keyboard ? focusWindow(popup) : reachWithMouse(c.list));
    if (!done) return std::nullopt;
    // Focus coming into the panel from elsewhere chooses the first item before the user's choice.
    c.list->setFocus(keyboard ? Qt::TabFocusReason : Qt::MouseFocusReason);
    settleEvents();
    const int before = c.list->itemIndex();
    const TJumperState jumperBefore = c.jumper->JumperState();
    // A mouse choice expects the clicked item. A key moves one item, clamped to the list.
    int wanted = choice;
    if (keyboard) {
        QTest::keyClick(c.list, choice == 0 ? Qt::Key_Up : Qt::Key_Down);
        // With three items and item 2 chosen, Down still wants item 2.
        wanted = std::clamp(before + (choice == 0 ? -1 : 1), 0, c.list->count() - 1);
    } else {
        // Sets the index and emits activated, as a user's pick in the list would.
        c.list->setCurrentIndex(choice);
        emit c.list->activated(choice);
    }
    settleEvents();
    const int index = c.list->itemIndex();
    const TJumperState jumper = c.jumper->JumperState();
    expectedJumper_[std::size_t(option)] = jumper;
    expectedIndex_[std::size_t(option)] = index;
    // before is negative when no item was chosen yet.
    if (keyboard && before < 0) return std::nullopt; // nothing chosen yet: no key step to predict
    std::ostringstream fault;
    // Only the first mismatch is reported. A new item must move the jumper to its mapping, a mouse
    // re-choice must leave the jumper at its mapping, and a key that cannot move must leave the
    // jumper untouched.
    if (index != wanted)
        fault << said(c.list->name()) << " shows item " << index << " after the user chose item " << wanted;
    else if (index != before && jumper != jumperFor(option, index))
        fault << "after choosing item " << index << " in " << said(c.list->name()) << ", " << said(c.jumper->name())
              << " shows " << stateName(jumper) << " instead of " << stateName(jumperFor(option, index));
    else if (index == before && !keyboard && jumper != jumperFor(option, index))
        fault << "after choosing item " << index << " again, " << said(c.jumper->name()) << " shows "
              << stateName(jumper);
    else if (index == before && keyboard && jumper != jumperBefore)
        fault << "a key that left " << said(c.list->name()) << " where it was moved " << said(c.jumper->name());
    if (fault.str().empty()) return std::nullopt;
    return fault.str();
}

std::optional<std::string> Session::focusRoundTrip(int option, int button, bool& done)
{
    const OptionControls c = controls(option);
    TPopupForm* popup = shownPopup(option);
    auto* target = popup ? dynamic_cast<QWidget*>(popup->findComponent(QLatin1String(kButtonNames[button]))) : nullptr;
    done = target && focusWindow(popup);
    if (!done) return std::nullopt;
    // Focus first goes to the button, so that the return to the list is focus entering the panel
    // from outside.
    target->setFocus(Qt::TabFocusReason);
    settleEvents();
    const TJumperState jumper = c.jumper->JumperState();
    // Backtab reason, as Shift+Tab from the button would give.
    c.list->setFocus(Qt::BacktabFocusReason);
    settleEvents();
    done = QApplication::focusWidget() == c.list;
    // The expectation takes the list's item whether or not focus arrived, so checkOptions judges
    // only what happens afterwards.
    expectedIndex_[std::size_t(option)] = c.list->itemIndex();
    if (!done) return std::nullopt;
    std::ostringstream fault;
    // Focus entering the panel must choose the first item without moving the jumper.
    if (c.list->itemIndex() != 0)
        fault << "focus came back into the panel from " << kButtonNames[button] << " but " << said(c.list->name())
              << " shows item " << c.list->itemIndex() << " instead of the first";
    else if (c.jumper->JumperState() != jumper)
        fault << "focus coming into the panel moved " << said(c.jumper->name()) << " from " << stateName(jumper)
              << " to " << stateName(c.jumper->JumperState());
    if (fault.str().empty()) return std::nullopt;
    return fault.str();
}

// ---- performing and checking ----------------------------------------------------------------------

std::optional<std::string> Session::perform(const Action& a)
{
    // A failed set-up repeats its fault for every action. desktop_ may be null here.
    if (!setupFault_.empty()) return setupFault_;
    // Only a show or pin made during this action may demand an active popup.
    model_.forgetExpectedActive();
    std::array<bool, GroupCount> builtBefore{};
    // Records which popups exist now, so checkNewPopups inspects only those this action built.
    for (int group = 0; group < GroupCount; ++group) builtBefore[std::size_t(group)] = popupOf(group) != nullptr;
    std::optional<std::string> fault;
    bool done = true;
    switch (a.kind) {
    case ActionKind::HoverCircle: done = hoverCircle(a.target); break;
    case ActionKind::MouseToPopup: done = mouseToPopup(a.target); break;
    case ActionKind::MouseElsewhere: done = mouseElsewhere(); break;
    case ActionKind::PopupInnerLeave: done = leaveWithinPopup(a.target); break;
    case ActionKind::ClickCircle: done = clickCircle(a.target); break;
    case ActionKind::PopupButton: done = popupButton(a.target, a.option, a.keyboard); break;
    case ActionKind::PopupCloseBox: done = popupCloseBox(a.target, a.keyboard); break;
    case ActionKind::SettingsEntry: done = settingsEntry(a.target, a.keyboard); break;
    case ActionKind::FileHelpEntry: done = fileHelpEntry(a.target, a.keyboard); break;
    case ActionKind::HelpStart: done = helpStart(a.keyboard, a.option); break;
    case ActionKind::CloseWindow: done = closeWindow(a.target, a.option); break;
    case ActionKind::JumperClick: fault = jumperClick(a.target, done); break;
    case ActionKind::ListChoice: fault = listChoice(a.target, a.option, a.keyboard, done); break;
    case ActionKind::FocusRoundTrip: fault = focusRoundTrip(a.target, a.option, done); break;
    case ActionKind::Activate: done = activateWindow(a.target); break;
    case ActionKind::TabKey: done = tabKey(a.target, a.option == 1); break;
    case ActionKind::PlaceMainWindow: done = placeMainWindow(a.option); break;
    }
    lastDone_ = done;
    // Settling and then refreshing brings the hovered widget in line with windows that came or
    // went. Any notices this delivers update the model before the checks run.
    settleEvents();
    desktop_->refresh();
    // Faults are reported in a fixed order: a message box first, then the action's own fault, then
    // focus in a new popup, then the rules.
    if (!messageBoxFault_.empty()) return messageBoxFault_;
    if (fault) return fault;
    if (auto broken = checkNewPopups(builtBefore)) return broken;
    return checkRules();
}

std::optional<std::string> Session::checkNewPopups(const std::array<bool, GroupCount>& builtBefore) const
{
    for (int group = 0; group < GroupCount; ++group) {
        const TPopupForm* popup = popupOf(group);
        if (builtBefore[std::size_t(group)] || !popup) continue;
        const QWidget* panel = popup->Highlight->RadioPanel();
        const QWidget* focus = popup->focusWidget();
        // A freshly built popup must have its focus on its radio panel or inside it.
        if (!focus || !(focus == panel || panel->isAncestorOf(focus)))
            return std::string(kGroupNames[group]) + ": the new popup did not give its panel the focus";
    }
    return std::nullopt;
}

std::optional<std::string> Session::checkRules()
{
    for (int group = 0; group < GroupCount; ++group)
        if (auto fault = checkGroup(group)) return fault;
    if (auto fault = checkOptions()) return fault;
    const int active = model_.expectedActive();
    // A popup that this action showed or pinned, without the user activating something else, must
    // be the active window.
    if (active >= 0 && QApplication::activeWindow() != popupOf(active))
        return std::string("the ") + kGroupNames[active]
               + " popup was just shown or pinned but is not the active window";
    return std::nullopt;
}

std::optional<std::string> Session::checkGroup(int group)
{
    const std::string name = kGroupNames[group];
    const std::vector<TBoardHighlight*> circles = members(group);
    int owners = 0;
    for (TBoardHighlight* member : circles) owners += member->Popup() ? 1 : 0;
    if (owners > 1) return name + ": " + std::to_string(owners) + " circles own a popup";
    int windows = 0;
    // Counts the popup forms carrying this group's caption. More than one means a duplicate window
    // exists.
    for (tk::Form* form : tk::Application::instance()->forms())
        windows += dynamic_cast<TPopupForm*>(form) && form->Caption() == QLatin1String(kGroupNames[group]) ? 1 : 0;
    if (windows > 1) return name + ": " + std::to_string(windows) + " popup windows";

    // Each group listed in kGroupOfCircle has at least one circle. Every member must agree with
    // the first on lit and popup-active.
    const bool lit = circles.front()->Lit();
    const bool popupActive = circles.front()->PopupActive();
    for (TBoardHighlight* member : circles)
        if (member->Lit() != lit || member->PopupActive() != popupActive)
            return name + ": " + said(member->name()) + " is " + (member->Lit() ? "lit" : "unlit")
                   + (member->PopupActive() ? ", popup-active" : ", not popup-active") + " unlike "
                   + said(circles.front()->name());

    TPopupForm* popup = popupOf(group);
    const bool shown = popup && popup->isVisible();
    // A group is lit exactly while its popup is shown.
    if (lit != shown)
        return name
               + (shown ? ": the popup is shown but the group is unlit" : ": the group is lit but no popup is shown");
    const bool active = shown && QApplication::activeWindow() == popup;
    if (popupActive != active)
        return name
               + (active ? ": the popup is the active window but the group is not popup-active"
                         : ": the group is popup-active but its popup is not the active window");
    const bool pinned = popup && popup->Highlight->Pinned();
    const bool checked = settingsEntryOf(group)->checked();
    // The entry is checked exactly while the popup is shown and pinned.
    if (checked != (shown && pinned))
        return name + ": the &Settings entry is " + (checked ? "checked" : "unchecked") + " while the popup is "
               + (shown ? "shown" : "hidden") + " and " + (pinned ? "pinned" : "not pinned");
    if (popup && popup->CloseOnLeave && !(shown && pinned))
        return name + ": CloseOnLeave is set on a popup that is not pinned and shown";
    if (shown) {
        const QRect frame = popup->frameGeometry();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (!screen.contains(frame)) return name + ": the popup lies off the screen";
        QRect& first = firstFrame_[std::size_t(group)];
        // The first frame a group's popup is shown with is kept for the whole session. A later
        // showing, even after a hide, must use the same frame.
        if (first.isNull()) first = frame;
        if (frame != first) return name + ": the popup moved or changed its size by itself";
    }

    const PopupState& s = model_.state(group);
    std::ostringstream fault;
    // The rules are compared field by field, and only the first disagreement is reported.
    if (s.built != (popup != nullptr))
        fault << "the popup is " << (popup ? "built" : "not built") << ", the rules say it "
              << (s.built ? "is" : "is not");
    else if (s.shown != shown)
        fault << "the popup is " << (shown ? "shown" : "hidden") << ", the rules say "
              << (s.shown ? "shown" : "closed");
    else if (popup && s.pinned != pinned)
        fault << "the popup is " << (pinned ? "pinned" : "not pinned") << ", the rules say "
              << (s.pinned ? "pinned" : "not pinned");
    else if (popup && s.closeOnLeave != popup->CloseOnLeave)
        fault << "CloseOnLeave is " << popup->CloseOnLeave << ", the rules say " << s.closeOnLeave;
    else if (s.checked != checked)
        fault << "the entry is " << (checked ? "checked" : "unchecked") << ", the rules say "
              << (s.checked ? "checked" : "unchecked");
    if (fault.str().empty()) return std::nullopt;
    return name + ": " + fault.str();
}

std::optional<std::string> Session::checkOptions()
{
    for (int option = 0; option < OptionCount; ++option) {
        const OptionControls c = controls(option);
        const TJumperState jumper = c.jumper->JumperState();
        if (option == BufferOption && jumper == jsOpen) return std::string("BufferJumper rests open");
        // After a click or a choice the expectation already holds the program's state, so any
        // difference here arose on its own.
        if (jumper != expectedJumper_[std::size_t(option)])
            return said(c.jumper->name()) + " moved to " + stateName(jumper) + " without a click or a choice";
        const int index = c.list->itemIndex();
        int& expected = expectedIndex_[std::size_t(option)];
        if (index == expected) continue;
        // Focus coming into the panel chooses the first item; nothing else changes the list by itself.
        if (index != 0) return said(c.list->name()) + " changed to item " + std::to_string(index) + " without a choice";
        expected = 0;
    }
    return std::nullopt;
}

int Session::phase(int group) const
{
    const TPopupForm* popup = popupOf(group);
    // -1 means unbuilt, 3 hidden, 0 shown but not pinned, 1 pinned until the mouse leaves, and 2
    // pinned.
    if (!popup) return -1;
    if (!popup->isVisible()) return 3;
    if (!popup->Highlight->Pinned()) return 0;
    return popup->CloseOnLeave ? 1 : 2;
}

// ---- choosing the next action ---------------------------------------------------------------------

Action Session::nextAction(Random& random) const
{
    struct Candidate {
        Action action;
        int weight;
    };
    // Each candidate is a possible action with a weight. Only actions whose preconditions hold
    // right now are added.
    std::vector<Candidate> candidates;
    const auto add = [&candidates](ActionKind kind, int target, int option, bool keyboard, int weight) {
        candidates.push_back({Action{kind, target, option, keyboard}, weight});
    };
    for (int circle = 0; circle < kCircleCount; ++circle) {
        add(ActionKind::HoverCircle, circle, 0, false, 3);
        const TBoardHighlight* target = circles_[std::size_t(circle)];
        const bool resting = desktop_ && desktop_->hovered() == target;
        // Mirrors clickCircle's guard. A circle the mouse rests on is clicked five times as often
        // as one that needs a move first.
        const bool clickable = !resting || kClickRestingCircleOfClosedGroup || target->Lit();
        if (clickable) add(ActionKind::ClickCircle, circle, 0, false, resting ? 5 : 1);
    }
    add(ActionKind::MouseElsewhere, 0, 0, false, 5);
    add(ActionKind::Activate, 0, 0, false, 2);
    for (int place = 0; place < 4; ++place) add(ActionKind::PlaceMainWindow, 0, place, false, 1);
    for (int group = 0; group < GroupCount; ++group) {
        TPopupForm* popup = shownPopup(group);
        if (!popup) continue;
        // From a circle straight into its hovering popup is what pins it until the mouse leaves.
        const auto* resting = desktop_ ? dynamic_cast<const TBoardHighlight*>(desktop_->hovered()) : nullptr;
        // popupOf cannot be null here, because shownPopup found the popup.
        const bool fromOwnCircle = resting && popupOf(group)->Highlight->isGroupMember(resting);
        add(ActionKind::MouseToPopup, group, 0, false, fromOwnCircle ? 12 : 4);
        if (desktop_ && desktop_->hovered() == popup) add(ActionKind::PopupInnerLeave, group, 0, false, 2);
        for (int button = 0; button < 3; ++button)
            for (bool keyboard : {false, true}) add(ActionKind::PopupButton, group, button, keyboard, 1);
        for (bool keyboard : {false, true}) add(ActionKind::PopupCloseBox, group, 0, keyboard, 1);
        add(ActionKind::Activate, group + 1, 0, false, 2);
        for (int backwards = 0; backwards < 2; ++backwards) add(ActionKind::TabKey, group, backwards, false, 1);
        // Only groups below OptionCount have a list and a jumper.
        if (group >= OptionCount) continue;
        add(ActionKind::JumperClick, group, 0, false, 4);
        for (int item = 0; item < controls(group).list->count(); ++item)
            add(ActionKind::ListChoice, group, item, false, 1);
        for (int key = 0; key < 2; ++key) add(ActionKind::ListChoice, group, key, true, 1);
        for (int button = 0; button < 3; ++button) add(ActionKind::FocusRoundTrip, group, button, false, 1);
    }
    for (int group = 0; group < GroupCount; ++group)
        for (bool keyboard : {false, true}) add(ActionKind::SettingsEntry, group, 0, keyboard, 2);
    for (int which = 0; which < 3; ++which)
        for (bool keyboard : {false, true}) add(ActionKind::FileHelpEntry, which, 0, keyboard, 1);
    for (int which = 0; which < 3; ++which) {
        const QWidget* window = supporterWindow(which);
        if (!window || !window->isVisible()) continue;
        add(ActionKind::Activate, GroupCount + 1 + which, 0, false, 1);
        add(ActionKind::CloseWindow, which, 0, false, 1);
        if (which != 0) add(ActionKind::CloseWindow, which, 1, false, 1);
        if (which == 0) {
            add(ActionKind::HelpStart, 0, 0, false, 2);
            add(ActionKind::HelpStart, 0, 0, true, 1);
            add(ActionKind::HelpStart, 0, 1, true, 1);
        }
    }
    int total = 0;
    for (const Candidate& c : candidates) total += c.weight;
    // A weighted pick. With weights 3, 1 and 5, a roll of 4 passes the first (leaving 1) and the
    // second (leaving 0), then lands on the third.
    int roll = random.below(total);
    for (const Candidate& c : candidates) {
        if (roll < c.weight) return c.action;
        roll -= c.weight;
    }
    // Reached only if the roll was not below the total of the weights.
    return candidates.back().action;
}

} // namespace tests::sessions
