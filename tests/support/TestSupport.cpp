// Message-box scripting and event settling for the GUI tests.
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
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
