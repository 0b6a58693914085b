// Test entry: one application object for the whole run; a message box that no
// test expected fails the test instead of waiting for a person.
#include "toolkit/Application.h"
#include "toolkit/MessageBox.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    tk::Application app(argc, argv);
    tk::setMessageBoxResponder([](const tk::MessageBoxRequest& request) {
        ADD_FAILURE() << "unexpected message box \"" << request.title.toStdString() << "\": "
                      << request.text.toStdString();
        return int(tk::idCancel);
    });
    return RUN_ALL_TESTS();
}
