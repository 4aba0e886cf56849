#include <QApplication>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/network_setup.h"
#include "app/program_environment.h"
#include "app/setting_problems.h"
#include "identity/program_identity.h"
#include "output/standard_streams.h"
#include "settings/program_settings.h"
#include "ui/form/form_layout.h"
#include "ui/form/request_creation_form.h"
#include "ui/form/request_creation_window.h"
#include "ui/form/send_command.h"
#include "ui/widgets/app_icon.h"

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

// Qt's own options, which QApplication takes out of the arguments when it starts (with one dash
// or two): how many arguments one takes, 0 for anything else.
int QtOptionLength(QStringView argument) {
    static constexpr std::u16string_view kWithValue[] = {u"platform",
                                                         u"platformpluginpath",
                                                         u"platformtheme",
                                                         u"plugin",
                                                         u"qwindowgeometry",
                                                         u"qwindowicon",
                                                         u"qwindowtitle",
                                                         u"geometry",
                                                         u"title",
                                                         u"icon",
                                                         u"session",
                                                         u"display",
                                                         u"name",
                                                         u"style",
                                                         u"stylesheet"};
    static constexpr std::u16string_view kFlags[] = {u"reverse", u"widgetcount", u"nograb",
                                                     u"dograb", u"sync"};
    static constexpr std::u16string_view kWithEquals[] = {u"style=", u"stylesheet=",
                                                          u"qmljsdebugger="};
    if (!argument.startsWith(u'-')) {
        return 0;
    }
    const QStringView name = argument.sliced(argument.startsWith(u"--") ? 2 : 1);
    const auto is = [name](QStringView option) { return name == option; };
    const auto starts = [name](std::u16string_view option) { return name.startsWith(option); };
    if (std::ranges::any_of(kWithValue, is)) {
        return 2;
    }
    return std::ranges::any_of(kFlags, is) || std::ranges::any_of(kWithEquals, starts) ? 1 : 0;
}

QStringList WithoutQtOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size();) {
        const int length = i == 0 ? 0 : QtOptionLength(arguments[i]);
        if (length == 0) {
            kept.append(arguments[i++]);
        } else {
            i += length;
        }
    }
    return kept;
}

// The value of Qt's option name (-display, -platform) when given, else null.
const char* QtOptionValue(int argc, char* argv[], std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i];
        argument.remove_prefix(
            argument.starts_with("--") ? 2 : std::min<std::size_t>(1, argument.size()));
        if (argv[i][0] == '-' && argument == name) {
            return argv[i + 1];
        }
    }
    return nullptr;
}

// A start without any display to try is told in one line at once; a platform the user names
// (QT_QPA_PLATFORM, -platform, -display) is tried.
bool DisplayMissing([[maybe_unused]] int argc, [[maybe_unused]] char* argv[]) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           QtOptionValue(argc, argv, "platform") == nullptr &&
           QtOptionValue(argc, argv, "display") == nullptr;
#else
    return false;
#endif
}

std::string_view ProgramName(int argc, char* argv[]) {
    const std::string_view path = argc > 0 ? argv[0] : "qevxml-request";
    return path.substr(path.find_last_of('/') + 1);
}

void SayNoDisplay(std::string_view program, const QString& why) {
    std::fprintf(stderr, "%.*s: no display to open the window on (%s)\n",
                 static_cast<int>(program.size()), program.data(), why.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Qt aborts when no platform plugin opens a display, after several lines of its own. While the
// application starts, its messages are held back; on that failure one line says what was tried
// and the program ends with status 1. Once started, the held messages go out as usual.
class DisplayStartWatch {
  public:
    DisplayStartWatch(int argc, char* argv[]) {
        program_ = ProgramName(argc, argv);
        const char* display = QtOptionValue(argc, argv, "display");
        display_ =
            display != nullptr ? QString::fromLocal8Bit(display) : qEnvironmentVariable("DISPLAY");
        previous_ = qInstallMessageHandler(&DisplayStartWatch::Hold);
    }
    ~DisplayStartWatch() {
        qInstallMessageHandler(previous_);
        for (const Held& held : held_) {
            const QMessageLogContext context(held.file.constData(), held.line,
                                             held.function.constData(), held.category.constData());
            previous_ != nullptr ? previous_(held.type, context, held.text)
                                 : qt_message_output(held.type, context, held.text);
        }
        held_.clear();
    }
    DisplayStartWatch(const DisplayStartWatch&) = delete;
    DisplayStartWatch& operator=(const DisplayStartWatch&) = delete;

  private:
    struct Held {
        QtMsgType type;
        QByteArray file, function, category;
        int line;
        QString text;
    };

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtFatalMsg) {
            SayNoDisplay(program_, WhatWasTried(text));
            std::_Exit(EXIT_FAILURE);
        }
        held_.push_back(
            {type, context.file, context.function, context.category, context.line, text});
    }

    // From Qt's "Could not find/load the Qt platform plugin" lines, one part per platform.
    static QString WhatWasTried(const QString& fatal) {
        static const QRegularExpression tried(
            QStringLiteral(R"re(Could not (find|load) the Qt platform plugin "([^"]*)")re"));
        QStringList parts;
        bool waylandTold = false;
        for (const Held& held : held_) {
            const QRegularExpressionMatch match = tried.match(held.text);
            if (!match.hasMatch()) {
                continue;
            }
            const bool found = match.captured(1) == u"load";
            const QString name = match.captured(2);
            if (name.startsWith(u"wayland")) {
                if (!std::exchange(waylandTold, true)) {
                    parts << Place(QStringLiteral("Wayland"), "WAYLAND_DISPLAY",
                                   qEnvironmentVariable("WAYLAND_DISPLAY")) +
                                 (found ? QStringLiteral(": no compositor answered")
                                        : QStringLiteral(": Qt's Wayland plugin is not installed "
                                                         "(package qt6-wayland)"));
                }
            } else if (name == u"xcb") {
                parts << Place(QStringLiteral("X11"), "DISPLAY", display_) +
                             (found ? QStringLiteral(": no X server answered")
                                    : QStringLiteral(": Qt's X11 plugin is not installed "
                                                     "(package qt6-qpa-plugins)"));
            } else {
                parts << QStringLiteral("the Qt platform \"%1\": %2")
                             .arg(name, found ? QStringLiteral("it could not start")
                                              : QStringLiteral("no such plugin"));
            }
        }
        if (parts.isEmpty()) {
            return fatal.section(u'\n', 0, 0);
        }
        return QStringLiteral("tried ") + parts.join(QStringLiteral("; "));
    }

    static QString Place(const QString& system, const char* variable, const QString& value) {
        return value.isEmpty()
                   ? system + QStringLiteral(" (%1 is not set)").arg(QLatin1StringView(variable))
                   : system + QStringLiteral(" at %1=%2").arg(QLatin1StringView(variable), value);
    }

    static inline std::string_view program_;
    static inline QString display_;
    static inline std::vector<Held> held_;
    static inline QtMessageHandler previous_ = nullptr;
};

// The desktop matches the window with its entry by the desktop id (the Wayland app id) and
// shows the entry's icon; the drawn one stands in where the theme has none.
void SetUpDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QLatin1String(qevxml::kDesktopId));
    QApplication::setWindowIcon(qevxml::AppIcon(QLatin1String(qevxml::kDesktopId)));
}

// Decided on a core application, which needs no display, so that --help and --version work in
// a terminal without one.
Start ReadCommandLine(int argc, char* argv[], bool outputClosed) {
    const QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Composes and checks query requests to the QEVXML registration service.\n"
                       "The program opens its window; it takes no arguments. Qt's standard\n"
                       "options (-style, -platform, -reverse, -display, ...) are accepted."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    // As Qt's own options are read: -style is one option, not five letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);

    const QString name = QCoreApplication::applicationName();
    QString error;
    if (!parser.parse(WithoutQtOptions(QCoreApplication::arguments()))) {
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
        return PrintAnswer(name + QStringLiteral(" ") + QLatin1String(qevxml::kVersion) + u'\n',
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
    if (DisplayMissing(argc, argv)) {
        SayNoDisplay(ProgramName(argc, argv),
                     QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set"));
        return 1;
    }

    std::optional<DisplayStartWatch> watch(std::in_place, argc, argv);
    QApplication app(argc, argv);
    qevxml::UseSystemProxy();
    watch.reset();
    SetUpDesktopIdentity();
    QApplication::setFont(qevxml::FormFont());

    const qevxml::ProgramSettings settings = qevxml::ReadProgramSettings();
    qevxml::RequestCreationWindow window(new qevxml::RequestCreationForm(
        settings.defaultPassword.password, qevxml::ProgramEnvironment()));
    window.sendCommand()->SetTrustFile(settings.trustFile);
    window.ShowCentred();
    qevxml::ReportDefaultPasswordProblem(&window, settings.defaultPassword);
    return QApplication::exec();
}
