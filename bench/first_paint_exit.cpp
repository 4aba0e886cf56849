// Linked into a start-up bench program, never into the product: ends the process once its first
// window has been painted, so that the process's life is its start-up, and prints the process's
// peak resident memory ("VmHWM: N kB") on standard output for the bench that started it. The
// bench cannot take the peak from wait4(): a child started from the bench carries the bench's
// own peak over its exec.
#include <QCoreApplication>
#include <QEvent>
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

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!armed_ && event->type() == QEvent::Paint) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow()) {
                armed_ = true;
                // Queued behind the rest of this frame: the children paint and the frame is
                // flushed before the process ends.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [] { ReportPeakAndExit(); },
                    Qt::QueuedConnection);
            }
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
