// The application object: an idle event that fires when the event queue runs
// empty, an exception handler that reports and carries on, and the main form.
#pragma once

#include "toolkit/Events.h"

#include <QApplication>
#include <QElapsedTimer>
#include <exception>
#include <functional>
#include <vector>

class QTimer;

namespace tk {

class Form;

class Application : public QApplication {
    Q_OBJECT
public:
    using IdleEvent = std::function<void(Application* sender, bool& done)>;

    Application(int& argc, char** argv);
    ~Application() override;

    static Application* instance();

    // Runs when the queue has run empty; again after further events while set. The queue counts as
    // empty only once the main form, when shown, has painted (see mainFormAwaitsPaint()).
    void setOnIdle(IdleEvent handler);
    bool hasOnIdle() const { return bool(onIdle_); }

    // Shows the text of an exception that escaped a handler; the program runs on.
    void showException(const QString& text);
    void handleException(std::exception_ptr error);

    // Runs the callable, handing any exception that escapes to the exception handler.
    template <typename F>
    static void guarded(F&& f)
    {
        try {
            f();
        } catch (...) {
            if (Application* app = instance()) app->handleException(std::current_exception());
        }
    }

    // Calls a bound event, if there is one, through guarded(): the controls raise their events from
    // inside Qt's event delivery and signals, which an exception must not unwind.
    static void fire(const NotifyEvent& event, Component* sender)
    {
        if (event) guarded([&] { event(sender); });
    }

    Form* mainForm() const { return mainForm_; }
    // The forms that exist now, shown or not: Qt's own list of top-level windows, filtered.
    std::vector<Form*> forms() const;
    // The first form created becomes the main form, until it is destroyed.
    void registerForm(Form* form);
    void unregisterForm(Form* form);

    QString title() const;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void onAboutToBlock();
    void runIdle();
    bool mainFormAwaitsPaint();
    void notePaint(QObject* receiver);

    IdleEvent onIdle_;
    bool idlePosted_ = false;
    // Events delivered so far, and how many when the idle event was posted.
    quint64 delivered_ = 0;
    quint64 deliveredAtPost_ = 0;
    bool idleSatisfied_ = false;
    Form* mainForm_ = nullptr;
    // Whether the main form has painted since it was last shown, and since when the idle has been
    // held back waiting for that paint (invalid while it is not held).
    bool mainFormPainted_ = false;
    QElapsedTimer paintWait_;
    QTimer* paintWaitLimit_ = nullptr;
};

} // namespace tk
