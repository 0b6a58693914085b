// How long the highlight circles take on the real main window: preparing the
// seven circles' looks, the first mouse entry that builds and shows a popup,
// and a later entry that shows the popup again.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "template/MainForm.h"
#include "tests/program/XRoundTrips.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void processEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The main window shown and painted once, without the supporter's deferred set-up.
std::unique_ptr<TMainForm> paintedMainWindow()
{
    auto form = std::make_unique<TMainForm>();
    tk::Application::instance()->setOnIdle(nullptr);
    form->show();
    QElapsedTimer waited;
    waited.start();
    while (!form->BoardHighlight1->Prepared() && waited.elapsed() < 5000) processEvents();
    return form;
}

std::vector<TBoardHighlight*> circlesOf(TMainForm& form)
{
    return {form.BufferHighlight, form.IEN0Highlight, form.resistorHighlight, form.IEN1Highlight,
            form.IEN3Highlight,   form.IEN4Highlight, form.BoardHighlight1};
}

TBoardHighlight* circleByIndex(TMainForm& form, std::int64_t index)
{
    TBoardHighlight* const circles[] = {form.BufferHighlight, form.IEN0Highlight, form.resistorHighlight};
    return circles[index];
}

void BM_PrepareSevenCircles(benchmark::State& state)
{
    auto form = paintedMainWindow();
    const auto circles = circlesOf(*form);
    for (auto _ : state)
        for (TBoardHighlight* circle : circles) circle->PrepareImages();
}
BENCHMARK(BM_PrepareSevenCircles)->Unit(benchmark::kMicrosecond);

// Building the popup, taking the panel in, showing it and its first paint.
void BM_FirstEnterBuildsPopup(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = paintedMainWindow();
        TBoardHighlight* circle = circleByIndex(*form, state.range(0));
        processEvents();
        state.ResumeTiming();

        circle->MouseEnter();
        processEvents();

        state.PauseTiming();
        if (!circle->Popup() || !circle->Popup()->isVisible()) state.SkipWithError("no popup shown");
        form.reset();
        processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstEnterBuildsPopup)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("circle")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// Showing the hidden popup again and painting it.
void BM_LaterEnterShowsPopupAgain(benchmark::State& state)
{
    auto form = paintedMainWindow();
    TBoardHighlight* circle = circleByIndex(*form, state.range(0));
    circle->MouseEnter();
    processEvents();
    TPopupForm* popup = circle->Popup();
    if (!popup) {
        state.SkipWithError("no popup built");
        return;
    }
    popup->close();
    processEvents();
    long waits = 0;
    for (auto _ : state) {
        const long before = xroundtrips::count();
        circle->MouseEnter();
        waits += xroundtrips::count() - before;
        processEvents();

        state.PauseTiming();
        popup->close();
        processEvents();
        state.ResumeTiming();
    }
    // On an X server (QT_QPA_PLATFORM=xcb): the replies the showing itself waited for.
    state.counters["server_waits"] = benchmark::Counter(double(waits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LaterEnterShowsPopupAgain)->Arg(0)->Arg(1)->Arg(2)->ArgName("circle")->Unit(benchmark::kMicrosecond);

// The yardstick for the above: a bare Qt tool window of the popup's size, closed and shown again.
void BM_BareToolWindowShownAgain(benchmark::State& state)
{
    auto form = paintedMainWindow();
    QWidget bare(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    bare.resize(219, 215);
    bare.show();
    processEvents();
    bare.close();
    processEvents();
    long waits = 0;
    for (auto _ : state) {
        const long before = xroundtrips::count();
        bare.show();
        bare.raise();
        bare.activateWindow();
        waits += xroundtrips::count() - before;
        processEvents();

        state.PauseTiming();
        bare.close();
        processEvents();
        state.ResumeTiming();
    }
    state.counters["server_waits"] = benchmark::Counter(double(waits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareToolWindowShownAgain)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tk::Application app(argc, argv);
    // Nobody is at the screen to answer a message box.
    tk::setMessageBoxResponder([](const tk::MessageBoxRequest&) { return int(tk::idOK); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
