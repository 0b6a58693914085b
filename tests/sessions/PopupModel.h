// The hover, pin and close rules of the option popups, kept apart from the
// program: what each group's popup should be after the notices a session
// delivers, so the real window can be compared with it after every step.
#pragma once

#include "UserAction.h"

#include <QRect>
#include <array>
#include <functional>

namespace tests::sessions {

struct PopupState {
    bool built = false;
    bool shown = false;
    bool pinned = false;
    bool closeOnLeave = false;
    bool checked = false; // the group's "&Settings" entry
};

class PopupModel {
public:
    // Tells the model where a group's popup lies when the cursor is tested against it.
    using FrameOf = std::function<QRect(int group)>;
    explicit PopupModel(FrameOf frameOf) : frameOf_(std::move(frameOf)) {}

    const PopupState& state(int group) const { return groups_[std::size_t(group)]; }
    // The popup that the latest show or pin made active, or -1.
    int expectedActive() const { return expectedActive_; }
    void forgetExpectedActive() { expectedActive_ = -1; }

    void enterCircle(int group);
    void leaveCircle(int group, QPoint cursor);
    void leavePopup(int group, QPoint cursor);
    void clickCircle(int group) { pin(group); }
    void menuClick(int group, bool fromEntry, QPoint cursor);
    void step(int group, int direction, QPoint cursor);
    void close(int group);
    void start(QPoint cursor);

private:
    void pin(int group);
    bool inside(int group, QPoint cursor) const;

    FrameOf frameOf_;
    std::array<PopupState, GroupCount> groups_{};
    int expectedActive_ = -1;
};

} // namespace tests::sessions
