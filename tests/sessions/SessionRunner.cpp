// Seeded runs, replays and the shrinking of failing sessions.
#include "SessionRunner.h"

#include "Session.h"

#include <QtGlobal>
#include <csignal>
#include <cstring>
#include <sstream>
#include <unistd.h>

namespace tests::sessions {

namespace {

// What a crash can still tell: the seed and the step it died in. Written with write(2) only.
volatile std::sig_atomic_t crashSeed = 0;
// Starts at -1 so that a crash outside any step, such as while the session is built or after the
// run, is reported as action 0.
volatile std::sig_atomic_t crashStep = -1;

// Collects the digits least significant first in a buffer and then writes them back in reverse,
// one byte per write(2) call, with no stdio or heap. For example, 305 is stored as '5','0','3' and
// printed as "305". The do-while still prints "0" for zero.
void writeNumber(long value)
{
    char digits[24];
    int n = 0;
    if (value < 0) {
        (void)!::write(2, "-", 1);
        value = -value;
    }
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 24);
    while (n > 0) (void)!::write(2, &digits[--n], 1);
}

// Prints the seed and the 1-based action number. It then restores the default action for the
// signal and raises it again, so the process still ends by that signal.
void onCrash(int signal)
{
    const char head[] = "\nsession crashed: seed ";
    (void)!::write(2, head, sizeof head - 1);
    writeNumber(long(crashSeed));
    const char mid[] = ", during action ";
    (void)!::write(2, mid, sizeof mid - 1);
    writeNumber(long(crashStep) + 1);
    const char tail[] = " (replay the seed to that step to see the sequence)\n";
    (void)!::write(2, tail, sizeof tail - 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void watchForCrashes()
{
    // A function-local static is initialised only once, so the handlers are installed on the first
    // call even though runSeed calls this for every seed.
    static const bool installed = [] {
        for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, onCrash);
        return true;
    }();
    (void)installed;
}

// Only the text is compared: a shorter sequence may fail at a different step and still count as
// the same complaint.
bool sameComplaint(const Failure& a, const Failure& b) { return a.what == b.what; }

} // namespace

Outcome runSeed(std::uint32_t seed, int count, const std::function<void(int)>& progress)
{
    watchForCrashes();
    // Set before the session is built, so a crash during setup still names the seed.
    crashSeed = std::sig_atomic_t(seed);
    Outcome outcome;
    Session session;
    // A window that cannot be brought up counts as a failure at step 0 with no recorded actions.
    if (!session.setupFault().empty()) {
        outcome.failure = Failure{0, session.setupFault()};
        return outcome;
    }
    Random random(seed);
    static const bool trace = qEnvironmentVariableIsSet("SESSION_TRACE");
    for (int step = 0; step < count; ++step) {
        crashStep = step;
        const Action action = session.nextAction(random);
        // The action is recorded before it is performed, so on a failure the recording ends with
        // the failing action and its size is failure.step + 1.
        outcome.actions.push_back(action);
        if (trace) qInfo("%d. %s", step + 1, describe(action).c_str());
        if (auto fault = session.perform(action)) {
            outcome.failure = Failure{std::size_t(step), *fault};
            break;
        }
        // Only actions that broke no rule are counted, as done or as found nothing to act on,
        // according to lastDone.
        ++(session.lastDone() ? outcome.coverage.performed : outcome.coverage.skipped);
        for (int group = 0; group < GroupCount; ++group)
            if (const int phase = session.phase(group); phase >= 0) ++outcome.coverage.states[group][phase];
        if (progress) progress(step + 1);
    }
    // Reset so that a later crash is not blamed on this run's last step.
    crashStep = -1;
    return outcome;
}

std::optional<Failure> replay(const std::vector<Action>& actions)
{
    Session session;
    // Each call builds its own Session, so every candidate the shrinker tries starts from a fresh
    // main window.
    if (!session.setupFault().empty()) return Failure{0, session.setupFault()};
    static const bool trace = qEnvironmentVariableIsSet("SESSION_TRACE");
    for (std::size_t step = 0; step < actions.size(); ++step) {
        if (trace) qInfo("%zu. %s", step + 1, describe(actions[step]).c_str());
        if (auto fault = session.perform(actions[step])) return Failure{step, *fault};
    }
    return std::nullopt;
}

std::vector<Action> shrink(std::vector<Action> actions, Failure& failure, const Replayer& replayer,
                           std::chrono::seconds budget)
{
    const auto deadline = std::chrono::steady_clock::now() + budget;
    const auto timeLeft = [&] { return std::chrono::steady_clock::now() < deadline; };
    // Keeps a candidate that still fails alike, cut after the step that fails.
    const auto tryCandidate = [&](std::vector<Action> candidate) {
        const std::optional<Failure> result = replayer(candidate);
        if (!result || !sameComplaint(*result, failure)) return false;
        // The candidate may fail before its end. It is cut after the failing step, and the failure
        // is updated so that later candidates are compared against the new step.
        candidate.resize(result->step + 1);
        actions = std::move(candidate);
        failure = *result;
        return true;
    };

    // Actions after the failing one cannot have caused it.
    actions.resize(std::min(actions.size(), failure.step + 1));
    // Most faults need only the last few steps: try ever longer tails first.
    for (std::size_t tail = 4; tail < actions.size() && timeLeft(); tail *= 2)
        if (tryCandidate(std::vector<Action>(actions.end() - std::ptrdiff_t(tail), actions.end()))) break;

    // Removes chunks of half the length, then a quarter, down to single actions. After a removal
    // that still fails, start stays where it is, because the following actions have moved into
    // place. For example, 10 actions give chunks of 5, 2 and 1.
    for (std::size_t chunk = std::max<std::size_t>(1, actions.size() / 2); timeLeft();) {
        bool removed = false;
        for (std::size_t start = 0; start < actions.size() && timeLeft();) {
            std::vector<Action> candidate = actions;
            const std::size_t end = std::min(candidate.size(), start + chunk);
            candidate.erase(candidate.begin() + std::ptrdiff_t(start), candidate.begin() + std::ptrdiff_t(end));
            // An empty candidate is never tried.
            if (!candidate.empty() && tryCandidate(std::move(candidate)))
                removed = true;
            else
                start += chunk;
        }
        // Stops once a whole pass with single actions removes nothing, so that no one action can
        // be dropped any more, or when the time is up.
        if (chunk == 1 && !removed) break;
        if (chunk > 1) chunk /= 2;
    }
    return actions;
}

std::string failureReport(std::uint32_t seed, const Outcome& outcome, const std::vector<Action>& shortest,
                          const Failure& shortestFailure)
{
    std::ostringstream out;
    // Requires outcome.failure to be set. The step is printed 1-based, matching the numbering from
    // describe.
    out << "seed " << seed << ": after action " << (outcome.failure->step + 1)
        << " of the session: " << outcome.failure->what << "\n"
        << "shortest sequence found (" << shortest.size()
        << " actions, from a fresh main window), which ends in: " << shortestFailure.what << "\n"
        << describe(shortest);
    return out.str();
}

} // namespace tests::sessions
