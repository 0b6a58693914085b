// Main menus with nested entries on top of QMenuBar, QMenu and QAction. The
// component, not Qt's automatic toggle, decides an entry's check mark, and
// entries are components with names unique within their owner.
#pragma once

#include "toolkit/Component.h"
#include "toolkit/Events.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tk {

class MainMenu;
class MenuItem;

// The ordered entries under a menu item or a main menu, and their actions in the Qt widget that shows them.
class MenuItemList {
public:
    int count() const { return int(items_.size()); }
    MenuItem* item(int index) const { return items_.at(std::size_t(index)); }
    const std::vector<MenuItem*>& items() const { return items_; }
    int indexOf(const MenuItem* item) const;

protected:
    MenuItemList() = default;
    ~MenuItemList() = default;
    // Puts the item at the index (kept within the list) and its action into `host` at the same place.
    void insertItem(int index, MenuItem* item, QWidget* host);
    void removeItem(MenuItem* item, QWidget* host);
    // Takes every entry out, the last first.
    void detachAll();

    std::vector<MenuItem*> items_;
};

class MenuItem : public QObject, public Component, public MenuItemList {
    Q_OBJECT
public:
    explicit MenuItem(Component* owner);
    ~MenuItem() override;

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    // A key that chooses the entry from any window of the program; the menu shows it beside the caption.
    QKeySequence ShortCut() const;
    void setShortCut(const QKeySequence& keys);

    void insert(int index, MenuItem* item);
    void add(MenuItem* item) { insert(count(), item); }
    MenuItem* parentItem() const { return parentItem_; }

    // Runs the click action, as choosing the entry does.
    void Click();

    NotifyEvent OnClick;

    QAction* action() const { return action_; }
    QMenu* submenu() const { return submenu_; }

private:
    friend class MainMenu;
    friend class MenuItemList;
    void ensureSubmenu();
    void detach();
    void onTriggered();

    QString caption_;
    bool checked_ = false;
    MenuItem* parentItem_ = nullptr;
    MainMenu* parentMenu_ = nullptr;
    QAction* action_;
    QMenu* submenu_ = nullptr;
};

class MainMenu : public QObject, public Component, public MenuItemList {
    Q_OBJECT
public:
    explicit MainMenu(Component* owner);
    ~MainMenu() override;

    void insert(int index, MenuItem* item);
    void add(MenuItem* item) { insert(count(), item); }

    // Shows the menu in the bar; F10 in the bar's window opens its first menu. The bar gives the
    // focus back to where it was before the menu was used when another window takes the activation
    // from it (a window an entry opened), so that its window comes back with the focus there.
    void attach(QMenuBar* bar);
    QMenuBar* bar() const;

    // Opens the top-level menu whose caption marks `letter` (as Alt and the letter do in the bar's
    // window), with its first entry highlighted; from any window of the program. Returns whether
    // there was such a menu. Alt and a letter that no control took in another window of the
    // program do the same.
    bool openByLetter(QChar letter);
    // Opens a top-level menu of a bar with its first usable entry highlighted, as Alt and its letter do.
    static void openWithFirstEntry(QMenuBar* bar, QAction* top);

private:
    static void openFirstMenuWithF10(QMenuBar* bar);
    friend class MenuItem;
    // The bar belongs to its window, which may go first when the owners unwind.
    QPointer<QMenuBar> bar_;
};

} // namespace tk
