// Running seeded sessions, replaying recorded ones on a fresh main window and
// cutting a failing one down to the fewest actions that still break the rule.
#pragma once

#include "UserAction.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tests::sessions {

struct Failure {
    std::size_t step = 0; // index of the action after which the rule was broken
    std::string what;
};

struct Coverage {
    int performed = 0; // actions that could be done in the state they met
    int skipped = 0;
    // Per group: how often it was found hovering, pinned until leave, pinned, closed.
    int states[3][4] = {};
};

struct Outcome {
    std::vector<Action> actions;
    std::optional<Failure> failure;
    Coverage coverage;
};

// Generates and performs `count` actions from `seed` on a fresh main window.
Outcome runSeed(std::uint32_t seed, int count, const std::function<void(int done)>& progress = {});

// Performs the recorded actions on a fresh main window; the first failure, if any.
std::optional<Failure> replay(const std::vector<Action>& actions);

using Replayer = std::function<std::optional<Failure>(const std::vector<Action>&)>;

// The shortest sequence found that still fails with the same complaint: first the shortest
// failing tail, then actions taken out in halves, quarters, ... and one at a time, each
// candidate replayed from the start. Stops improving when the time is up.
std::vector<Action> shrink(std::vector<Action> actions, Failure& failure, const Replayer& replayer,
                           std::chrono::seconds budget);

// What a failing run prints: seed, complaint, and the shortest sequence.
std::string failureReport(std::uint32_t seed, const Outcome& outcome, const std::vector<Action>& shortest,
                          const Failure& shortestFailure);

} // namespace tests::sessions
