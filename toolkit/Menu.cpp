// Keeps the Qt widgets of a menu tree in step with our items.
#include "toolkit/Menu.h"

#include "toolkit/Application.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <algorithm>

namespace {

// Qt tells a screen reader nothing when an action's check mark changes: the entry of every menu
// that shows the action says it itself.
void announceChecked(QAction* action)
{
    if (!QAccessible::isActive()) return;
    for (QObject* host : action->associatedObjects()) {
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(host);
        for (int i = 0; menu && i < menu->childCount(); ++i) {
            QAccessibleInterface* entry = menu->child(i);
            if (!entry || entry->object() != action) continue;
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(entry, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

} // namespace

namespace tk {

int MenuItemList::indexOf(const MenuItem* item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void MenuItemList::insertItem(int index, MenuItem* item, QWidget* host)
{
    index = std::clamp(index, 0, count());
    QAction* before = index < count() ? items_[std::size_t(index)]->action_ : nullptr;
    items_.insert(items_.begin() + index, item);
    if (host) host->insertAction(before, item->action_);
}

void MenuItemList::removeItem(MenuItem* item, QWidget* host)
{
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (host) host->removeAction(item->action_);
}

void MenuItemList::detachAll()
{
    while (!items_.empty()) items_.back()->detach();
}

MenuItem::MenuItem(Component* owner) : Component(owner), action_(new QAction(this))
{
    connect(action_, &QAction::triggered, this, &MenuItem::onTriggered);
}

MenuItem::~MenuItem()
{
    destroyComponents();
    detachAll();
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

void MenuItem::setShortCut(const QKeySequence& keys)
{
    action_->setShortcut(keys);
    // A menu's keys belong to the whole program: they work from its popups and other windows too, which have no
    // menu of their own; Qt still holds them back while a modal dialog is up.
    action_->setShortcutContext(Qt::ApplicationShortcut);
}

void MenuItem::setChecked(bool checked)
{
    const bool changed = checked != checked_;
    checked_ = checked;
    // Checkable only while checked, so that Qt never ticks an entry on its own.
    action_->setCheckable(checked);
    action_->setChecked(checked);
    if (changed) announceChecked(action_);
}

void MenuItem::ensureSubmenu()
{
    if (submenu_) return;
    submenu_ = new QMenu(caption_);
    QAction* old = action_;
    QWidget* host =
        old->associatedObjects().isEmpty() ? nullptr : qobject_cast<QWidget*>(old->associatedObjects().first());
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
    insertItem(index, item, submenu_);
    item->parentItem_ = this;
}

void MenuItem::detach()
{
    if (parentItem_) {
        parentItem_->removeItem(this, parentItem_->submenu_);
        parentItem_ = nullptr;
    }
    if (parentMenu_) {
        parentMenu_->removeItem(this, parentMenu_->bar_);
        parentMenu_ = nullptr;
    }
}

void MenuItem::onTriggered()
{
    // Qt has just flipped a checkable action; the item's own state decides.
    action_->setChecked(checked_);
    Application::guarded([this] { Click(); });
}

void MenuItem::Click()
{
    if (OnClick) OnClick(this);
}

MainMenu::MainMenu(Component* owner) : Component(owner) {}

MainMenu::~MainMenu()
{
    destroyComponents();
    detachAll();
}

void MainMenu::insert(int index, MenuItem* item)
{
    item->detach();
    item->ensureSubmenu(); // a top-level item always opens a menu
    insertItem(index, item, bar_);
    item->parentMenu_ = this;
}

QMenuBar* MainMenu::bar() const { return bar_; }

void MainMenu::attach(QMenuBar* bar)
{
    bar_ = bar;
    if (!bar_) return;
    bar_->clear();
    for (MenuItem* item : items_) bar_->addAction(item->action_);
    openFirstMenuWithF10(bar_);
}

void MainMenu::openFirstMenuWithF10(QMenuBar* bar)
{
    static const QString kName = QStringLiteral("open_first_menu");
    if (bar->findChild<QShortcut*>(kName, Qt::FindDirectChildrenOnly)) return;
    // F10 opens the first menu on GNOME, KDE and Xfce as on Windows; Qt leaves it to the desktop's
    // own toolkit and has only Alt.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar, nullptr, nullptr, Qt::WindowShortcut);
    f10->setObjectName(kName);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        if (!bar->isVisible()) return;
        for (QAction* action : bar->actions())
            if (action->isVisible() && action->isEnabled()) {
                bar->setActiveAction(action);
                return;
            }
    });
}

} // namespace tk
