#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "output/standard_streams.h"

#include "ui/default_password.h"
#include "ui/form_layout.h"
#include "ui/request_creation_form.h"
#include "ui/request_creation_window.h"

namespace {

// What to do, decided before any window exists.
enum class Start { kWindow, kDone, kUsageError, kOutputFailed };

// True when all of the text reached the stream.
bool Print(std::FILE* stream, const QString& text) {
    return std::fputs(text.toLocal8Bit().constData(), stream) >= 0 && std::fflush(stream) == 0;
}

// What --help and --version print goes to stdout; where it cannot (a full disk, a closed
// stream), a line on stderr says so and the exit status tells a script.
Start PrintAnswer(const QString& text, bool outputClosed) {
    if (!outputClosed && Print(stdout, text)) {
        return Start::kDone;
    }
    const QString reason = outputClosed ? QStringLiteral("it is closed")
                                        : QString::fromLocal8Bit(std::strerror(errno));
    Print(stderr, QStringLiteral("%1: could not write to standard output (%2)\n")
                      .arg(QCoreApplication::applicationName(), reason));
    return Start::kOutputFailed;
}

// Qt aborts when its platform finds no display; a missing one is told in one line instead.
// A platform the user names (QT_QPA_PLATFORM) is left to Qt.
bool DisplayMissing() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

// Decided on a core application, which needs no display, so that --help and --version work in
// a terminal without one.
Start ReadCommandLine(int argc, char* argv[], bool outputClosed) {
    const QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Composes and checks query requests to the QEVXML registration service.\n"
                       "The program opens its window; it takes no arguments."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);

    const QString name = QCoreApplication::applicationName();
    QString error;
    if (!parser.parse(QCoreApplication::arguments())) {
        error = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]);
    }
    if (!error.isEmpty()) {
        Print(stderr,
              name + QStringLiteral(": ") + error + QStringLiteral("\n\n") + parser.helpText());
        return Start::kUsageError;
    }
    if (parser.isSet(help)) {
        return PrintAnswer(parser.helpText(), outputClosed);
    }
    if (parser.isSet(version)) {
        return PrintAnswer(name + QStringLiteral(" ") + QStringLiteral(QEVXML_VERSION) + u'\n',
                           outputClosed);
    }
    return Start::kWindow;
}

}  // namespace

int main(int argc, char* argv[]) {
    const qevxml::ClosedStandardStreams closedStreams = qevxml::PrepareStandardStreams();
    // A plain start has nothing to parse, and spends no time on it.
    if (argc > 1) {
        switch (ReadCommandLine(argc, argv, closedStreams.output)) {
            case Start::kWindow:
                break;
            case Start::kDone:
                return 0;
            case Start::kUsageError:
                return 2;
            case Start::kOutputFailed:
                return 1;
        }
    }
    if (DisplayMissing()) {
        const std::string_view path = argc > 0 ? argv[0] : "qevxml-request";
        const std::string_view name = path.substr(path.find_last_of('/') + 1);
        std::fprintf(stderr,
                     "%.*s: no display to open the window on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set)\n",
                     static_cast<int>(name.size()), name.data());
        return 1;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(QEVXML_APP_ID));
    QApplication::setFont(qevxml::FormFont());

    const qevxml::DefaultPasswordSetting defaultPassword = qevxml::ReadDefaultPasswordSetting();
    qevxml::RequestCreationWindow window(new qevxml::RequestCreationForm(
        defaultPassword.password, qevxml::RequestCreationForm::ProgramEnvironment()));
    window.ShowCentred();
    qevxml::ReportDefaultPasswordProblem(&window, defaultPassword);
    return QApplication::exec();
}
