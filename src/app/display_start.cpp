/*
 * Holds back Qt's messages while the application object starts and condenses a fatal one into a
 * single line. The constructor notes the program and display, then installs Hold, which queues
 * messages; a fatal one makes it search the queue through WhatWasTried and end the process.
 * Otherwise the destructor reinstates the earlier handler and replays the queue. The state sits in
 * file variables because Qt's handler is a plain function with no place for an object.
 */
#include "app/display_start.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "identity/program_identity.h"

namespace qevxml {

namespace {

// What the watch holds back and says; one watch at a time, as Qt has one message handler.
struct Held {
    // QMessageLogContext cannot be copied and holds bare pointers, so its parts are stored as
    // owned strings and put together again for the replay.
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// A view into argv[0] or the built-in name, not a copy: argv must outlive the watch.
std::string_view watchedProgram;
QString watchedDisplay;
std::vector<Held> held;
QtMessageHandler previousHandler = nullptr;

// With ":0" for DISPLAY this gives "X11 at DISPLAY=:0", with an empty value "X11 (DISPLAY is not
// set)".
QString Place(const QString& system, const char* variable, const QString& value) {
    return value.isEmpty()
               ? system + QStringLiteral(" (%1 is not set)").arg(QLatin1StringView(variable))
               : system + QStringLiteral(" at %1=%2").arg(QLatin1StringView(variable), value);
}

// From Qt's "Could not find/load the Qt platform plugin" lines, one part per platform.
QString WhatWasTried(const QString& fatal) {
    static const QRegularExpression tried(
        QStringLiteral(R"re(Could not (find|load) the Qt platform plugin "([^"]*)")re"));
    QStringList parts;
    bool waylandTold = false;
    for (const Held& message : held) {
        const QRegularExpressionMatch match = tried.match(message.text);
        if (!match.hasMatch()) {
            continue;
        }
        // "load" means that the plugin is there but did not start, "find" that there is no such
        // plugin.
        const bool found = match.captured(1) == u"load";
        const QString name = match.captured(2);
        if (name.startsWith(u"wayland")) {
            // Qt may try several plugins whose names start with "wayland"; exchange returns the
            // old flag, so only the first of them adds a part.
            if (!std::exchange(waylandTold, true)) {
                parts << Place(QStringLiteral("Wayland"), "WAYLAND_DISPLAY",
                               qEnvironmentVariable("WAYLAND_DISPLAY")) +
                             (found ? QStringLiteral(": no compositor answered")
                                    : QStringLiteral(": Qt's Wayland plugin is not installed "
                                                     "(package qt6-wayland)"));
            }
        } else if (name == u"xcb") {
            parts << Place(QStringLiteral("X11"), "DISPLAY", watchedDisplay) +
                         (found ? QStringLiteral(": no X server answered")
                                : QStringLiteral(": Qt's X11 plugin is not installed "
                                                 "(package qt6-qpa-plugins)"));
        } else {
            parts << QStringLiteral("the Qt platform \"%1\": %2")
                         .arg(name, found ? QStringLiteral("it could not start")
                                          : QStringLiteral("no such plugin"));
        }
    }
    // No queued line matched, so the first line of the fatal text has to serve as the reason.
    if (parts.isEmpty()) {
        return fatal.section(u'\n', 0, 0);
    }
    return QStringLiteral("tried ") + parts.join(QStringLiteral("; "));
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        SayNoDisplay(watchedProgram, WhatWasTried(text));
        // Qt aborts once a handler returns from a fatal message, so the process must end here.
        // _Exit runs no destructors, so the queued messages are not replayed.
        std::_Exit(EXIT_FAILURE);
    }
    held.push_back({type, context.file, context.function, context.category, context.line, text});
}

}  // namespace

std::string_view ProgramName(int argc, char* argv[]) {
    const std::string_view path = argc > 0 ? argv[0] : kApplicationName;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // text.
    return path.substr(path.find_last_of('/') + 1);
}

void SayNoDisplay(std::string_view program, const QString& why) {
    std::fprintf(stderr, "%.*s: no display to open the window on (%s)\n",
                 static_cast<int>(program.size()), program.data(), why.toLocal8Bit().constData());
    // Hold calls _Exit straight after this, which need not flush streams.
    std::fflush(stderr);
}

DisplayStartWatch::DisplayStartWatch(int argc, char* argv[]) {
    watchedProgram = ProgramName(argc, argv);
    const char* display = QtOptionValue(argc, argv, "display");
    watchedDisplay =
        display != nullptr ? QString::fromLocal8Bit(display) : qEnvironmentVariable("DISPLAY");
    // Installed last, because Hold may be called from here on and uses the values set above.
    previousHandler = qInstallMessageHandler(&Hold);
}

DisplayStartWatch::~DisplayStartWatch() {
    // Comes before the replay: with Hold still installed, a message logged meanwhile would be
    // added to the vector being walked.
    qInstallMessageHandler(previousHandler);
    for (const Held& message : held) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        previousHandler != nullptr ? previousHandler(message.type, context, message.text)
                                   : qt_message_output(message.type, context, message.text);
    }
    // The queue outlives the watch, so a later watch would otherwise replay these messages again.
    held.clear();
}

}  // namespace qevxml
