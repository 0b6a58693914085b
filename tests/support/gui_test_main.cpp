// Test entry: one application object for the whole run; a message box that no
// test expected fails the test instead of waiting for a person.
#include "toolkit/Application.h"
#include "toolkit/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Applies and drops the --setenv=NAME=VALUE arguments the test registration adds.
void applyEnvironmentArguments(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string prefix = "--setenv=";
        const auto equals = arg.find('=', prefix.size());
        if (arg.rfind(prefix, 0) == 0 && equals != std::string::npos)
            setenv(arg.substr(prefix.size(), equals - prefix.size()).c_str(), arg.substr(equals + 1).c_str(), 1);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    applyEnvironmentArguments(argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    tk::Application app(argc, argv);
    tk::setMessageBoxResponder([](const tk::MessageBoxRequest& request) {
        ADD_FAILURE() << "unexpected message box \"" << request.title.toStdString()
                      << "\": " << request.text.toStdString();
        return int(tk::idCancel);
    });
    const int result = RUN_ALL_TESTS();
    // A filter that matches nothing (a renamed suite) would otherwise pass without testing anything.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "no test case matches the filter\n");
        return 1;
    }
    return result;
}
