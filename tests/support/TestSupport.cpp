// Message-box scripting and event settling for the GUI tests.
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace testing_support {

MessageBoxScript::MessageBoxScript(std::deque<int> answers) : answers_(std::move(answers))
{
    previous_ = tk::setMessageBoxResponder([this](const tk::MessageBoxRequest& request) {
        asked_.push_back(request);
        if (answers_.empty()) return int(tk::idOK);
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

MessageBoxScript::~MessageBoxScript() { tk::setMessageBoxResponder(previous_); }

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace testing_support

namespace testing_support {

bool runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || clock.elapsed() > timeoutMs) loop.quit();
    });
    poll.start(5);
    if (!condition()) loop.exec();
    return condition();
}

} // namespace testing_support
