// The Settings program as its entry runs it, with probes: time from process
// start to main, to the application and the main window built and shown, to the
// main window's first paint, to the end of the deferred set-up and to the help
// window shown, with the peak resident memory at the first paint and at the end.
#include "StartupProbe.h"

#include "Settings/CommandLine.h"
#include "Settings/DisplayCheck.h"
#include "Settings/ProgramIdentity.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template/MainForm.h"
#include "toolkit/Application.h"

#include <QEvent>
#include <QFont>
#include <QTimer>

namespace {
// Watches every event of the application rather than polling: a timer firing each millisecond
// would add work of its own to what is measured.
class Probe : public QObject {
public:
    explicit Probe(TMainForm& form) : form_(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == form_.client() && !painted_) {
            painted_ = true;
            startup_probe::report("first_paint_ms", startup_probe::sinceProcessStart());
            startup_probe::report("first_paint_rss_kib", double(startup_probe::peakResidentKiB()));
        }
        // The set-up runs inside one event's handling; the next event comes right after it.
        if (!setUp_ && form_.SetSup->HelpForm()) {
            setUp_ = true;
            startup_probe::report("setup_done_ms", startup_probe::sinceProcessStart());
        }
        if (setUp_ && !helpShown_ && event->type() == QEvent::Show && watched == form_.SetSup->HelpForm()) {
            helpShown_ = true;
            startup_probe::report("help_shown_ms", startup_probe::sinceProcessStart());
            startup_probe::report("peak_rss_kib", double(startup_probe::peakResidentKiB()));
            startup_probe::saveMemoryMap();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    TMainForm& form_;
    bool painted_ = false;
    bool setUp_ = false;
    bool helpShown_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    startup_probe::report("main_ms", startup_probe::sinceProcessStart());
    if (const std::optional<int> exitCode = handleCommandLine(argc, argv)) return *exitCode;
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    PlatformStartGuard platformStartGuard(argv[0]);
    tk::Application app(qtArgc, qtArgv);
    platformStartGuard.release();
    applyProgramIdentity(app);
    app.setFont(TMainForm::layoutFont());
    startup_probe::report("application_ms", startup_probe::sinceProcessStart());
    TMainForm mainForm;
    startup_probe::report("window_built_ms", startup_probe::sinceProcessStart());
    Probe probe(mainForm);
    app.installEventFilter(&probe);
    mainForm.showMaximized();
    startup_probe::report("shown_ms", startup_probe::sinceProcessStart());
    app.exec();
    return 0;
}
