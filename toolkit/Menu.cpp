// Keeps the Qt widgets of a menu tree in step with our items.
#include "toolkit/Menu.h"

#include "toolkit/Application.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace tk {
namespace {

template <typename Items>
int indexIn(const Items& items, const MenuItem* item)
{
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : int(it - items.begin());
}

} // namespace

MenuItem::MenuItem(Component* owner) : Component(owner), action_(new QAction(this))
{
    connect(action_, &QAction::triggered, this, &MenuItem::onTriggered);
}

MenuItem::~MenuItem()
{
    destroyComponents();
    while (!items_.empty()) items_.back()->detach();
    detach();
    delete submenu_;
}

void MenuItem::setCaption(const QString& caption)
{
    caption_ = caption;
    action_->setText(caption);
    if (submenu_) submenu_->setTitle(caption);
}

QKeySequence MenuItem::ShortCut() const { return action_->shortcut(); }

void MenuItem::setShortCut(const QKeySequence& keys) { action_->setShortcut(keys); }

void MenuItem::setChecked(bool checked)
{
    checked_ = checked;
    // Checkable only while checked, so that Qt never ticks an entry on its own.
    action_->setCheckable(checked);
    action_->setChecked(checked);
}

int MenuItem::indexOf(const MenuItem* item) const { return indexIn(items_, item); }

void MenuItem::ensureSubmenu()
{
    if (submenu_) return;
    submenu_ = new QMenu(caption_);
    QAction* old = action_;
    QWidget* host = old->associatedObjects().isEmpty() ? nullptr : qobject_cast<QWidget*>(old->associatedObjects().first());
    action_ = submenu_->menuAction();
    if (host) {
        host->insertAction(old, action_);
        host->removeAction(old);
    }
    delete old;
}

void MenuItem::insert(int index, MenuItem* item)
{
    item->detach();
    ensureSubmenu();
    index = std::clamp(index, 0, count());
    QAction* before = index < count() ? items_[std::size_t(index)]->action_ : nullptr;
    items_.insert(items_.begin() + index, item);
    item->parentItem_ = this;
    item->placeAction(submenu_, before);
}

void MenuItem::placeAction(QWidget* host, QAction* before)
{
    if (host) host->insertAction(before, action_);
}

void MenuItem::detach()
{
    if (parentItem_) {
        auto& siblings = parentItem_->items_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        if (parentItem_->submenu_) parentItem_->submenu_->removeAction(action_);
        parentItem_ = nullptr;
    }
    if (parentMenu_) parentMenu_->removeItem(this);
}

void MenuItem::onTriggered()
{
    // Qt has just flipped a checkable action; the item's own state decides.
    action_->setChecked(checked_);
    Application::guarded([this] { click(); });
}

void MenuItem::click()
{
    if (OnClick) OnClick(this);
}

MainMenu::MainMenu(Component* owner) : Component(owner) {}

MainMenu::~MainMenu()
{
    destroyComponents();
    while (!items_.empty()) removeItem(items_.back());
}

int MainMenu::indexOf(const MenuItem* item) const { return indexIn(items_, item); }

void MainMenu::insert(int index, MenuItem* item)
{
    item->detach();
    item->ensureSubmenu(); // a top-level item always opens a menu
    index = std::clamp(index, 0, count());
    QAction* before = index < count() ? items_[std::size_t(index)]->action_ : nullptr;
    items_.insert(items_.begin() + index, item);
    item->parentMenu_ = this;
    item->placeAction(bar_, before);
}

void MainMenu::removeItem(MenuItem* item)
{
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (bar_) bar_->removeAction(item->action_);
    item->parentMenu_ = nullptr;
}

QMenuBar* MainMenu::bar() const { return bar_; }

void MainMenu::attach(QMenuBar* bar)
{
    bar_ = bar;
    if (!bar_) return;
    bar_->clear();
    for (MenuItem* item : items_) bar_->addAction(item->action_);
}

} // namespace tk
