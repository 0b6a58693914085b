// Keeps the Qt widgets of a menu tree in step with our items.
#include "toolkit/Menu.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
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

// Qt hands the focus back from the menu bar to where it was before the menu was used only while
// the bar's window stays active. An entry that opens another window takes the activation from it
// with the focus still on the bar, and the window would come back with the focus there, on a
// control that does nothing alone. The focus goes back at once, without moving the activation.
class FocusBeforeTheMenu : public QObject {
public:
    static constexpr const char* kName = "focus_before_the_menu";

    explicit FocusBeforeTheMenu(QMenuBar* bar) : QObject(bar), bar_(bar)
    {
        setObjectName(QString::fromLatin1(kName));
        bar->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (now == bar_ && old && old != bar_ && old->window() == bar_->window()) before_ = old;
        });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            giveBack();
        return false;
    }

private:
    void giveBack()
    {
        QWidget* window = bar_->window();
        if (window->focusWidget() != bar_) return;
        QWidget* back = before_ && before_->isVisible() && before_->isEnabled() ? before_.data() : firstControl();
        before_ = nullptr;
        if (back) back->setFocus(Qt::OtherFocusReason);
    }

    QWidget* firstControl() const
    {
        QWidget* window = bar_->window();
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (w != bar_ && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return w;
        return nullptr;
    }

    QMenuBar* bar_;
    QPointer<QWidget> before_;
};

// The program's other windows have no menu bar: Alt and a menu's letter typed in one of them (one
// the window manager made active as another closed, say) open the main window's menu, as in the
// main window, rather than being lost. Only keys that no control of the window took reach it.
class LettersFromOtherWindows : public QObject {
public:
    static constexpr const char* kName = "letters_from_other_windows";

    explicit LettersFromOtherWindows(tk::MainMenu* menu) : QObject(menu), menu_(menu)
    {
        setObjectName(QString::fromLatin1(kName));
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* window = dynamic_cast<tk::Form*>(watched);
        if (!window || !menu_->bar() || window == menu_->bar()->window()) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || key->text().isEmpty()) return false;
        return menu_->openByLetter(key->text().at(0));
    }

private:
    tk::MainMenu* menu_;
};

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
    // Read out as the focus comes to it from the keyboard (Alt alone).
    if (bar_->accessibleName().isEmpty()) bar_->setAccessibleName(QStringLiteral("Main menu"));
    if (!bar_->findChild<QObject*>(QString::fromLatin1(FocusBeforeTheMenu::kName), Qt::FindDirectChildrenOnly))
        new FocusBeforeTheMenu(bar_);
    if (!findChild<QObject*>(QString::fromLatin1(LettersFromOtherWindows::kName), Qt::FindDirectChildrenOnly))
        new LettersFromOtherWindows(this);
}

void MainMenu::openWithFirstEntry(QMenuBar* bar, QAction* top)
{
    bar->setActiveAction(top);
    QMenu* menu = top->menu();
    if (!menu || !menu->isVisible()) return;
    // Highlighted as Alt and the menu's letter highlight it: Enter runs it, a screen reader says it.
    for (QAction* entry : menu->actions())
        if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
            menu->setActiveAction(entry);
            return;
        }
}

bool MainMenu::openByLetter(QChar letter)
{
    if (!bar_ || !bar_->isVisible()) return false;
    for (MenuItem* item : items_) {
        QAction* top = item->action_;
        const QKeySequence mnemonic = QKeySequence::mnemonic(top->text());
        if (!top->isVisible() || !top->isEnabled() || mnemonic.isEmpty()) continue;
        if (mnemonic[0].key() != Qt::Key(letter.toUpper().unicode())) continue;
        openWithFirstEntry(bar_, top);
        return true;
    }
    return false;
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
                openWithFirstEntry(bar, action);
                return;
            }
    });
}

} // namespace tk
