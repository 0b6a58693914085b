// Randomised user sessions against the real main window: mouse, menus, popup
// buttons, lists, jumpers, focus and activation in a seeded order, with the
// popup, menu, list and jumper rules checked after every action.
#include "SessionRunner.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

namespace {

using namespace tests::sessions;

// Enough steps for every group to pass through all its popup states a few times in each session.
constexpr int kActionsPerSeed = 1500;
constexpr std::chrono::seconds kShrinkBudget{150};

class RandomSession : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomSession, KeepsThePopupMenuListAndJumperRules)
{
    const std::uint32_t seed = GetParam();
    const Outcome outcome = runSeed(seed, kActionsPerSeed);
    if (outcome.failure) {
        Failure shortestFailure = *outcome.failure;
        const std::vector<Action> shortest = shrink(outcome.actions, shortestFailure, replay, kShrinkBudget);
        FAIL() << failureReport(seed, outcome, shortest, shortestFailure);
    }
    std::printf("seed %u: %d actions done, %d found nothing to act on; popups hovering/pinned until leave/"
                "pinned/closed:",
                seed, outcome.coverage.performed, outcome.coverage.skipped);
    for (const auto& states : outcome.coverage.states)
        std::printf(" %d/%d/%d/%d", states[0], states[1], states[2], states[3]);
    std::printf("\n");
    // A session that can't reach the windows proves nothing: most actions must find what they act on,
    // every group's popup must have been pinned and closed, and some popup must have been seen
    // hovering and pinned until the mouse leaves (on a small screen a popup may cover its own circle,
    // so that hovering there turns into pinned until leave at once).
    EXPECT_GT(outcome.coverage.performed, 2 * outcome.coverage.skipped) << "too many actions found nothing to act on";
    static const char* const phases[] = {"hovering", "pinned until leave", "pinned", "closed"};
    for (int phase = 0; phase < 4; ++phase) {
        int groupsSeen = 0;
        for (const auto& states : outcome.coverage.states) groupsSeen += states[phase] > 0 ? 1 : 0;
        if (phase >= 2)
            EXPECT_EQ(GroupCount, groupsSeen) << "not every popup was found " << phases[phase];
        else
            EXPECT_GT(groupsSeen, 0) << "no popup was found " << phases[phase];
    }
}

// The sessions run on two screens, one process each (CTest chooses the screen and the suite): the
// layout's popups fit a roomy screen as placed; a small one makes the program move them back onto it.
void expectScreenSize(QSize size)
{
    EXPECT_EQ(size, QGuiApplication::primaryScreen()->geometry().size())
        << "the platform ignored the screen configuration";
}

TEST(RoomyScreen, IsTheSizeTheSessionsAreMeantFor) { expectScreenSize({800, 800}); }
TEST(SmallScreen, IsTheSizeTheSessionsAreMeantFor) { expectScreenSize({640, 480}); }

std::string seedName(const ::testing::TestParamInfo<std::uint32_t>& seed)
{
    return "Seed" + std::to_string(seed.param);
}

INSTANTIATE_TEST_SUITE_P(RoomyScreen, RandomSession, ::testing::Range(std::uint32_t(1), std::uint32_t(7)), seedName);
INSTANTIATE_TEST_SUITE_P(SmallScreen, RandomSession, ::testing::Range(std::uint32_t(101), std::uint32_t(104)),
                         seedName);

// The shrinker, on a made-up fault that needs two particular actions in order: it keeps just those.
TEST(SessionShrinking, KeepsOnlyTheActionsTheFaultNeeds)
{
    std::vector<Action> actions;
    for (int i = 0; i < 40; ++i) actions.push_back(Action{ActionKind::HoverCircle, i % kCircleCount});
    actions[11] = Action{ActionKind::SettingsEntry, 1};
    actions[29] = Action{ActionKind::PopupButton, 1, 1, true};
    const Replayer fault = [](const std::vector<Action>& seq) -> std::optional<Failure> {
        bool opened = false;
        for (std::size_t i = 0; i < seq.size(); ++i) {
            if (seq[i].kind == ActionKind::SettingsEntry) opened = true;
            if (opened && seq[i].kind == ActionKind::PopupButton) return Failure{i, "made up"};
        }
        return std::nullopt;
    };
    Failure failure = *fault(actions);
    const std::vector<Action> shortest = shrink(actions, failure, fault, std::chrono::seconds(30));
    ASSERT_EQ(2u, shortest.size()) << describe(shortest);
    EXPECT_EQ(ActionKind::SettingsEntry, shortest[0].kind);
    EXPECT_EQ(ActionKind::PopupButton, shortest[1].kind);
    EXPECT_EQ(1u, failure.step);
}

} // namespace
