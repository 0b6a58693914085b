// State transitions of the option popups: hover, pin until leave, pin, close.
#include "PopupModel.h"

namespace tests::sessions {

bool PopupModel::inside(int group, QPoint cursor) const
{
    // Left and top edges belong to the window, right and bottom ones don't.
    const QRect frame = frameOf_(group);
    return cursor.x() >= frame.left() && cursor.y() >= frame.top() && cursor.x() < frame.left() + frame.width()
           && cursor.y() < frame.top() + frame.height();
}

void PopupModel::enterCircle(int group)
{
    PopupState& s = groups_[std::size_t(group)];
    if (s.shown) return; // the group is lit already
    // A hidden popup comes back unpinned; a new one starts unpinned.
    s.pinned = false;
    s.built = true;
    s.shown = true;
    expectedActive_ = group;
}

void PopupModel::leaveCircle(int group, QPoint cursor)
{
    PopupState& s = groups_[std::size_t(group)];
    if (!s.shown || s.pinned) return;
    if (inside(group, cursor)) {
        s.closeOnLeave = true;
        pin(group);
    } else {
        close(group);
    }
}

void PopupModel::leavePopup(int group, QPoint cursor)
{
    if (groups_[std::size_t(group)].closeOnLeave && !inside(group, cursor)) close(group);
}

void PopupModel::pin(int group)
{
    PopupState& s = groups_[std::size_t(group)];
    if (!s.built) return;
    s.pinned = true;
    s.checked = true;
    if (s.shown) expectedActive_ = group;
}

void PopupModel::close(int group)
{
    PopupState& s = groups_[std::size_t(group)];
    s.shown = false;
    s.closeOnLeave = false;
    s.checked = false;
    if (expectedActive_ == group) expectedActive_ = -1;
}

void PopupModel::menuClick(int group, bool fromEntry, QPoint cursor)
{
    if (fromEntry && groups_[std::size_t(group)].checked) {
        close(group);
        return;
    }
    enterCircle(group);
    pin(group);
    leaveCircle(group, cursor);
}

void PopupModel::step(int group, int direction, QPoint cursor)
{
    close(group);
    menuClick((group + direction + GroupCount) % GroupCount, false, cursor);
}

void PopupModel::start(QPoint cursor)
{
    enterCircle(BufferGroup);
    pin(BufferGroup);
    leaveCircle(BufferGroup, cursor);
}

} // namespace tests::sessions
