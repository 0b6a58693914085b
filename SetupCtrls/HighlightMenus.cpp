// The circle's menus: one kind menu per kind of circle in the main menu bar,
// one entry per group, check marks that follow the pinned state, and the
// popup's Previous, Next and Done.
#include "SetupCtrls/BoardHighlight.h"

#include "SetupCtrls/PopupForm.h"
#include "toolkit/Menu.h"

#include <QPointer>
#include <QStringList>

namespace {

struct KindMenu {
    const char* caption;
    const char* name;
    QStringList insertBefore;
};

KindMenu kindMenu(THighlightType type)
{
    switch (type) {
    case htCalibration: return {"&Calibration", "Calibration", {"&Options", "&Help"}};
    case htOptions: return {"&Options", "Options", {"&Help"}};
    case htSettings:
    default: return {"&Settings", "Settings", {"&Calibration", "&Options", "&Help"}};
    }
}

} // namespace

QString TBoardHighlight::kindCaption() const { return QString::fromLatin1(kindMenu(highlightType_).caption); }

std::vector<tk::MenuItem*> TBoardHighlight::kindMenus() const
{
    std::vector<tk::MenuItem*> menus;
    if (!linkedMenu_) return menus;
    const QString caption = kindCaption();
    for (tk::MenuItem* top : linkedMenu_->items())
        if (top->Caption() == caption) menus.push_back(top);
    return menus;
}

tk::MenuItem* TBoardHighlight::findEntry(int* index, tk::MenuItem** menu) const
{
    for (tk::MenuItem* kind : kindMenus()) {
        for (int i = 0; i < kind->count(); ++i) {
            if (kind->item(i)->Caption() != title_) continue;
            if (index) *index = i;
            if (menu) *menu = kind;
            return kind->item(i);
        }
    }
    return nullptr;
}

void TBoardHighlight::AddMenuEntry()
{
    if (!linkedMenu_) return;
    const KindMenu kind = kindMenu(highlightType_);
    tk::Component* owner = linkedMenu_->owner();

    tk::MenuItem* target = nullptr;
    for (tk::MenuItem* top : linkedMenu_->items())
        if (top->Caption() == kind.caption) {
            target = top;
            break;
        }
    if (target) {
        for (tk::MenuItem* entry : target->items())
            if (entry->Caption() == title_) return; // the group has its entry already
    } else {
        int index = linkedMenu_->count();
        for (int i = 0; i < linkedMenu_->count(); ++i)
            if (kind.insertBefore.contains(linkedMenu_->item(i)->Caption())) {
                index = i;
                break;
            }
        target = new tk::MenuItem(owner);
        target->setCaption(QString::fromLatin1(kind.caption));
        if (owner) target->setName(owner->freeName(QString::fromLatin1(kind.name)));
        linkedMenu_->insert(index, target);
    }
    if (title_.isEmpty()) return;
    auto* entry = new tk::MenuItem(owner);
    entry->setCaption(title_);
    if (owner) entry->setName(owner->freeName(titleIdent_));
    // The window owns the entry and may keep it after this circle is gone; it does nothing then.
    entry->OnClick = [circle = QPointer<TBoardHighlight>(this)](tk::Component* sender) {
        if (circle) circle->MenuClick(sender);
    };
    target->add(entry);
}

void TBoardHighlight::CheckMenuEntry(bool checked)
{
    if (tk::MenuItem* entry = findEntry()) entry->setChecked(checked);
}

void TBoardHighlight::MenuClick(tk::Component* sender)
{
    auto* entry = dynamic_cast<tk::MenuItem*>(sender);
    if (entry && entry->checked()) {
        if (popup_ && popup_->isMinimized()) {
            // Pinned but minimised by the window manager: the user asked to see it, not to close it.
            popup_->bringBack();
        } else if (popup_) {
            closePopup();
        } else {
            for (TBoardHighlight* member : group())
                if (member != this && member->popup_) member->MenuClick(sender);
        }
        return;
    }
    MouseEnter();
    PinGroup();
    MouseLeave();
}

void TBoardHighlight::stepToEntry(int direction)
{
    if (!linkedMenu_) return;
    int j = 0;
    tk::MenuItem* menu = nullptr;
    if (!findEntry(&j, &menu)) return;
    const int n = menu->count();
    const int k = (j + direction + n) % n;
    closePopup();
    tk::MenuItem* next = menu->item(k);
    // The circle is the sender, so the neighbour's entry always opens and pins.
    if (next->OnClick) next->OnClick(this);
}

void TBoardHighlight::PreviousClick() { stepToEntry(-1); }
void TBoardHighlight::NextClick() { stepToEntry(+1); }
void TBoardHighlight::DoneClick() { closePopup(); }
