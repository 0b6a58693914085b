// Long randomised session against the real main window, outside the test suite:
//   session_soak [seed] [actions]      (defaults: seed 1, 100000 actions)
// Prints the time taken and, on a fault, the seed and the shortest failing sequence.
#include "SessionRunner.h"

#include "toolkit/Application.h"

#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    // A non-numeric argument makes stoul or stoi throw out of main. A seed wider than 32 bits is
    // truncated by the cast.
    const std::uint32_t seed = argc > 1 ? std::uint32_t(std::stoul(argv[1])) : 1u;
    const int count = argc > 2 ? std::stoi(argv[2]) : 100000;
    // Set only when unset, so the caller can still choose a platform. The offscreen platform lets
    // the soak run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("KELDRV_PCI_DUMP")) qputenv("KELDRV_PCI_DUMP", SESSION_PCI_DUMP);
    // Only the program name is passed to the application, so the seed and action count are never
    // parsed as Qt options.
    int qtArgc = 1;
    tk::Application app(qtArgc, argv);

    const auto started = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    const tests::sessions::Outcome outcome = tests::sessions::runSeed(seed, count, [&](int done) {
        // Reports progress only at every 10000th action.
        if (done % 10000 == 0) std::fprintf(stderr, "%d actions, %.1f s\n", done, seconds());
    });
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::printf("screen %dx%d, seed %u: %zu actions in %.1f s (%d performed, %d found nothing to act on)\n",
                screen.width(), screen.height(), seed, outcome.actions.size(), seconds(), outcome.coverage.performed,
                outcome.coverage.skipped);
    if (!outcome.failure) {
        std::printf("no rule broken\n");
        return 0;
    }
    tests::sessions::Failure shortestFailure = *outcome.failure;
    // The shrinker gets a 600-second budget and replays each candidate on a fresh window.
    const auto shortest =
        tests::sessions::shrink(outcome.actions, shortestFailure, tests::sessions::replay, std::chrono::seconds(600));
    std::cout << tests::sessions::failureReport(seed, outcome, shortest, shortestFailure);
    // The exit status is 1 when a rule was broken and 0 otherwise, so scripts can test it.
    return 1;
}
