// The bare Qt program the start-up figures are compared with: a maximised main
// window with a menu bar and nothing else. Prints when it reached main, built
// its application and window, showed it and first painted.
#include "StartupProbe.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

namespace {
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            startup_probe::report("first_paint_ms", startup_probe::sinceProcessStart());
            startup_probe::report("first_paint_rss_kib", double(startup_probe::peakResidentKiB()));
            // Let the window settle as long as the full program's set-up would, then report memory.
            QTimer::singleShot(300, qApp, [] {
                startup_probe::report("peak_rss_kib", double(startup_probe::peakResidentKiB()));
                startup_probe::saveMemoryMap();
                qApp->quit();
            });
        }
        return false;
    }
    bool seen_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    startup_probe::report("main_ms", startup_probe::sinceProcessStart());
    QApplication app(argc, argv);
    startup_probe::report("application_ms", startup_probe::sinceProcessStart());
    QMainWindow window;
    window.setWindowTitle("Setup");
    window.menuBar()->addMenu("&File")->addAction("&Exit", &window, &QWidget::close);
    window.menuBar()->addMenu("&Help")->addAction("&Technical Support");
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    FirstPaint probe;
    central->installEventFilter(&probe);
    startup_probe::report("window_built_ms", startup_probe::sinceProcessStart());
    window.showMaximized();
    startup_probe::report("shown_ms", startup_probe::sinceProcessStart());
    return app.exec();
}
