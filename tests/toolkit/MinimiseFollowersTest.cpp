// Windows that follow a leader: hidden while it is minimised, and back on its restore only
// if they were on the screen when it went, and not closed while it was away.
#include "toolkit/wm/MinimiseFollowers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

namespace {

// What happens to a follower around its leader's minimising, and whether it is back afterwards.
struct FollowerCase {
    const char* name;
    std::function<void(QWidget*)> beforeMinimise;
    std::function<void(QWidget*)> whileMinimised;
    bool backAfterRestore;
};

void PrintTo(const FollowerCase& c, std::ostream* os) { *os << c.name; }

const FollowerCase kFollowerCases[] = {
    {"ShownComesBack", [](QWidget*) {}, [](QWidget*) {}, true},
    // Closed by the user (or a hidden popup) before: the restore must not bring it back.
    {"HiddenBeforeStaysHidden", [](QWidget* w) { w->hide(); }, [](QWidget*) {}, false},
    // A hover popup whose circle the pointer left while the leader was away.
    {"ClosedWhileMinimisedStaysClosed", [](QWidget*) {}, [](QWidget* w) { w->close(); }, false},
};

class MinimiseFollower : public ::testing::TestWithParam<FollowerCase> {};

TEST_P(MinimiseFollower, IsHiddenWithTheLeaderAndBackOnlyIfItWasShownAndNotClosed)
{
    QWidget leader;
    leader.resize(200, 150);
    QWidget follower;
    follower.resize(80, 60);
    tk::followWhenMinimised(&follower, &leader);
    leader.show();
    follower.show();
    tests::settle();

    GetParam().beforeMinimise(&follower);
    leader.setWindowState(leader.windowState() | Qt::WindowMinimized);
    tests::settle();
    ASSERT_TRUE(leader.isMinimized());
    EXPECT_FALSE(follower.isVisible()) << "the follower stayed on the screen with the leader minimised";

    GetParam().whileMinimised(&follower);
    leader.setWindowState(leader.windowState() & ~Qt::WindowMinimized);
    tests::settle();
    ASSERT_FALSE(leader.isMinimized());
    EXPECT_EQ(GetParam().backAfterRestore, follower.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Followers, MinimiseFollower, ::testing::ValuesIn(kFollowerCases), tests::CaseName());

} // namespace
