/*
 * Keeps a set of window class names and, through one accessibility factory installed on first use,
 * answers for widgets of those classes with an interface of the window role.
 */
#include "ui/widgets/window_accessible.h"

#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QWidget>

namespace qevxml {

namespace {

QSet<QString>& WindowClasses() {
    static QSet<QString> classes;
    return classes;
}

QAccessibleInterface* WindowFactory(const QString& className, QObject* object) {
    if (object->isWidgetType() && WindowClasses().contains(className)) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

}  // namespace

void ShowAsAccessibleWindow(const QMetaObject& windowClass) {
    static const bool installed = [] {
        QAccessible::installFactory(WindowFactory);
        return true;
    }();
    (void)installed;
    WindowClasses().insert(QLatin1String(windowClass.className()));
}

}  // namespace qevxml
