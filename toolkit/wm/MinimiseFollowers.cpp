// Hides a leader's followers while it is minimised. A transient window is minimised with its owner by
// openbox, metacity, mutter, icewm and kwin, but xfwm4 leaves it on the screen, and an always-on-top one then
// floats over every other program; so the program takes them away itself.
#include "toolkit/wm/MinimiseFollowers.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace tk {

namespace {

constexpr const char* kShowWithoutActivating = "_q_showWithoutActivating";

class Followers : public QObject {
public:
    explicit Followers(QWidget* leader) : QObject(leader), leader_(leader) { leader->installEventFilter(this); }

    void add(QWidget* window)
    {
        for (const QPointer<QWidget>& known : followers_)
            if (known == window) return;
        followers_.emplace_back(window);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && qobject_cast<QWindow*>(watched)) {
            if (static_cast<QWindow*>(watched)->isExposed()) exposed(watched);
            return false;
        }
        if (watched == leader_ && event->type() == QEvent::WindowStateChange) {
            if (leader_->isMinimized())
                hideFollowers();
            else
                showHidden();
        } else if (event->type() == QEvent::Close) {
            forget(watched);
        }
        return false;
    }

private:
    void hideFollowers()
    {
        for (const QPointer<QWidget>& window : followers_) {
            if (!window || !window->isVisible()) continue;
            hidden_.emplace_back(window);
            window->hide();
        }
    }

    void showHidden()
    {
        std::vector<QPointer<QWidget>> hidden;
        hidden.swap(hidden_);
        bool shown = false;
        for (const QPointer<QWidget>& window : hidden) {
            if (!window || window->isVisible()) continue;
            // The manager may have minimised it along with the leader before it was hidden.
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            showWithoutActivating(window);
            shown = true;
        }
        // Some managers give the focus to every window they map, whatever it asks (icewm, fluxbox): the
        // restored leader asks for it back once the followers are mapped (fluxbox gives the focus as
        // it maps a window, and took a request made before for an earlier one).
        if (shown) leader_->activateWindow();
        unexposed_.clear();
        for (const QPointer<QWidget>& window : hidden)
            if (window && window->isVisible() && window->windowHandle()) {
                unexposed_.emplace_back(window->windowHandle());
                window->windowHandle()->installEventFilter(this);
            }
    }

    // A follower shown again is mapped: once all are, the leader asks for the focus again.
    void exposed(QObject* window)
    {
        const auto before = unexposed_.size();
        std::erase_if(unexposed_, [window](const QPointer<QWindow>& known) { return !known || known == window; });
        if (before != unexposed_.size() && unexposed_.empty() && !leader_->isMinimized()) leader_->activateWindow();
    }

    // The focus stays where restoring the leader puts it. Once the native window exists, Qt's X11
    // plugin reads the native window's property, not the widget's attribute, so both are set;
    // otherwise the follower maps with a user time and the manager gives it the focus (openbox,
    // xfwm4, mutter and kwin all did).
    static void showWithoutActivating(QWidget* window)
    {
        const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
        QWindow* native = window->windowHandle();
        const QVariant nativeQuiet = native ? native->property(kShowWithoutActivating) : QVariant();
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        if (native) native->setProperty(kShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
        if (native) native->setProperty(kShowWithoutActivating, nativeQuiet);
    }

    // Closed while the leader was minimised (a hover popup whose circle the pointer left): it stays closed.
    void forget(QObject* window)
    {
        std::erase_if(hidden_, [window](const QPointer<QWidget>& known) { return !known || known == window; });
    }

    QWidget* leader_;
    std::vector<QPointer<QWidget>> followers_;
    std::vector<QPointer<QWidget>> hidden_;
    std::vector<QPointer<QWindow>> unexposed_;
};

} // namespace

void followWhenMinimised(QWidget* window, QWidget* leader)
{
    if (!window || !leader || window == leader) return;
    Followers* followers = nullptr;
    for (QObject* child : leader->children())
        if (!followers) followers = dynamic_cast<Followers*>(child);
    if (!followers) followers = new Followers(leader);
    followers->add(window);
}

} // namespace tk
