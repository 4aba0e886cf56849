// Linked into a start-up bench program, never into the product: ends the process once its first
// window has been painted, so that the process's life is its start-up.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <cstdlib>

namespace {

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
                    QCoreApplication::instance(), [] { std::_Exit(0); }, Qt::QueuedConnection);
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
