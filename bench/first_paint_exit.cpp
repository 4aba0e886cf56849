// Linked into a start-up bench program, never into the product: ends the process once its first
// window has been painted and the frame has reached the display, so that the process's life is
// its start-up, and prints the process's peak resident memory ("VmHWM: N kB") on standard output
// for the bench that started it. The bench cannot take the peak from wait4(): a child started
// from the bench carries the bench's own peak over its exec.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void ReportPeakAndExit() {
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                std::fputs(line, stdout);
            }
        }
        std::fclose(status);
    }
    std::fflush(stdout);
    std::_Exit(0);
}

class FirstPaintExit : public QObject {
  public:
    using QObject::QObject;

    // The first paint of any widget: on a real display the window itself may never get one
    // (its children cover it, as a scroll area's viewport does), while offscreen it does.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!armed_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            armed_ = true;
            // Queued behind the rest of this frame: the other widgets paint and the frame is
            // flushed; sync() then waits until the display has taken it.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    QGuiApplication::sync();
                    ReportPeakAndExit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    bool armed_ = false;
};

void InstallFirstPaintExit() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaintExit(application));
}

}  // namespace

// Runs inside the application's constructor, before any window of the program exists.
Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintExit)
