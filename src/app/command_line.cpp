/*
 * Sorts a start into four outcomes: open the window, answer given, usage error or failed output.
 * ReadCommandLine first has WithoutQtOptions drop what QtOptionLength recognises, then parses what
 * is left, and main turns the returned Start into an exit status. Answers go through PrintAnswer,
 * which checks that they were written. QtOptionValue stands apart: it reads argv itself, so it
 * works before an application object exists.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "identity/program_identity.h"

namespace qevxml {

namespace {

// True when all of the text reached the stream.
bool Print(std::FILE* stream, const QString& text) {
    // fputs may only fill the stream's buffer and succeed even on a full disk. The flush forces
    // the write, so that the failure shows up here and not unnoticed at exit.
    return std::fputs(text.toLocal8Bit().constData(), stream) >= 0 && std::fflush(stream) == 0;
}

// What --help and --version print goes to stdout; where it cannot (a full disk, a closed
// stream), a line on stderr says so and the exit status tells a script.
Start PrintAnswer(const QString& text, bool outputClosed) {
    if (!outputClosed && Print(stdout, text)) {
        return Start::Done;
    }
    // errno means something only after a write was tried, so a closed stream gets a fixed text.
    // The reason is built before the second Print, whose own calls could overwrite errno.
    const QString reason = outputClosed ? QStringLiteral("it is closed")
                                        : QString::fromLocal8Bit(std::strerror(errno));
    Print(stderr, QStringLiteral("%1: could not write to standard output (%2)\n")
                      .arg(QCoreApplication::applicationName(), reason));
    return Start::OutputFailed;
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
    // "-style" and "--style" both become "style". A lone "-" or "--" leaves an empty name, which
    // matches no entry and so returns 0.
    const QStringView name = argument.sliced(argument.startsWith(u"--") ? 2 : 1);
    const auto is = [name](QStringView option) { return name == option; };
    const auto starts = [name](std::u16string_view option) { return name.startsWith(option); };
    // Whole names are compared here, and the value is the next argument: "-style fusion" counts 2.
    // "-style=fusion" fails this test and matches the prefix "style=" below, so it counts 1.
    if (std::ranges::any_of(kWithValue, is)) {
        return 2;
    }
    return std::ranges::any_of(kFlags, is) || std::ranges::any_of(kWithEquals, starts) ? 1 : 0;
}

QStringList WithoutQtOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size();) {
        // Argument 0 is the program's name and is kept whatever it looks like, since the parser
        // skips the first entry. {prog, -style, fusion, --help} becomes {prog, --help}.
        const int length = i == 0 ? 0 : QtOptionLength(arguments[i]);
        if (length == 0) {
            kept.append(arguments[i++]);
        } else {
            // For an option that lacks its value at the end of the list this steps past the size,
            // which is why the loop tests with < and not !=.
            i += length;
        }
    }
    return kept;
}

}  // namespace

// Returns the value after the first match as a pointer into argv, so nothing is to be freed. The
// bound i + 1 < argc guarantees that a value follows; an option in last place gives null.
const char* QtOptionValue(int argc, char* argv[], std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i];
        // Removing more characters than the view holds is undefined, hence the min for an empty
        // argument. One character goes even where it is no dash, so the test below looks at
        // argv[i][0] again: "xdisplay" must not pass for "-display".
        argument.remove_prefix(
            argument.starts_with("--") ? 2 : std::min<std::size_t>(1, argument.size()));
        if (argv[i][0] == '-' && argument == name) {
            return argv[i + 1];
        }
    }
    return nullptr;
}

// Decided on a core application, which needs no display, so that --help and --version work in
// a terminal without one.
Start ReadCommandLine(int argc, char* argv[], bool outputClosed) {
    // Qt allows one application object at a time. This one ends with the function, before main
    // creates its QApplication.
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
    // parse() only reports a failure, whereas process() would print and exit by itself, past
    // PrintAnswer and the Start values.
    if (!parser.parse(WithoutQtOptions(QCoreApplication::arguments()))) {
        error = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]);
    }
    // Errors come before the answers: "--help extra" is a usage error and does not print the help
    // as an answer. Where both --help and --version are given, the help wins.
    if (!error.isEmpty()) {
        Print(stderr,
              name + QStringLiteral(": ") + error + QStringLiteral("\n\n") + parser.helpText());
        return Start::UsageError;
    }
    if (parser.isSet(help)) {
        return PrintAnswer(parser.helpText(), outputClosed);
    }
    if (parser.isSet(version)) {
        return PrintAnswer(name + QStringLiteral(" ") + QLatin1String(qevxml::kVersion) + u'\n',
                           outputClosed);
    }
    return Start::Window;
}

}  // namespace qevxml
