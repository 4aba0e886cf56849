/*
 * Checks which program LaunchViewer picks to show a file, which arguments that program gets and
 * what the user is told when nothing can be started. The table-driven cases run on a
 * RecordingEnvironment: they fill in its programs on PATH, variables and query answers, then
 * compare the starts and messages it recorded. UserChoice adds desktop entry files on disk, so
 * that the whole order of preference is exercised. DesktopQueryRunner and RealLaunch use real
 * child processes instead, and RealLaunch changes this process's own PATH while each of its tests
 * runs.
 */
#include "output/viewer.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <filesystem>

#include "output/platform.h"
#include "output/sample_file.h"
#include "output_test_support.h"

namespace qevxml {
namespace {

using testing::RecordedStart;
using testing::RecordingEnvironment;
namespace fs = std::filesystem;

// The space in the folder name matters: a path split into words would show up as two arguments. No
// test here creates the file.
constexpr const char* kPath = "/opt/my tools/QEVXMLRequest_SAMPLE.xml";

TEST(LaunchViewer, StartsTheFirstProgramFoundWithThePathAsItsOneArgument) {
    struct Case {
        OutputViewer viewer;
        std::set<std::string> onPath;
        std::string program;  // empty: none found
    };
    // A std::set has no order of preference, so the winner shows the viewer's own ranking:
    // x-www-browser beats firefox, and kate beats leafpad. xdg-open serves as a browser when
    // nothing better is there, but is not taken as an editor, as the last row shows.
    const Case cases[] = {
        {OutputViewer::IE, {"xdg-open", "firefox", "x-www-browser"}, "x-www-browser"},
        {OutputViewer::IE, {"xdg-open", "google-chrome", "gedit"}, "google-chrome"},
        {OutputViewer::IE, {"xdg-open"}, "xdg-open"},
        {OutputViewer::IE, {"gedit"}, ""},
        {OutputViewer::Notepad, {"leafpad", "kate", "firefox"}, "kate"},
        {OutputViewer::Notepad, {"leafpad"}, "leafpad"},
        {OutputViewer::Notepad, {"xdg-open", "firefox"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        RecordingEnvironment recorder;
        recorder.programsOnPath = c.onPath;
        const bool started = LaunchViewer(recorder.environment(), c.viewer, kPath);
        if (c.program.empty()) {
            EXPECT_FALSE(started);
            EXPECT_TRUE(recorder.starts.empty());
            // ASSERT, since the next check indexes messages[0] and must not run on an empty
            // vector.
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_TRUE(recorder.messages[0].starts_with(
                std::string("No program was found to show ") + kPath + ".\n\nTried: "))
                << recorder.messages[0];
        } else {
            EXPECT_TRUE(started);
            // Comparing the whole vector also rules out a second start or an extra argument.
            EXPECT_EQ(recorder.starts,
                      (std::vector<RecordedStart>{{"/fake/bin/" + c.program, {kPath}}}));
            EXPECT_TRUE(recorder.messages.empty());
        }
    }
}

TEST(LaunchViewer, AStartThatFailsSaysWhichProgramAndWhy) {
    RecordingEnvironment recorder;
    // The program set stays at the recorder's default, from which the editor look-up has to arrive
    // at gedit for the expected text to match.
    recorder.startResult = Outcome::Failed("execv: Permission denied");
    EXPECT_FALSE(LaunchViewer(recorder.environment(), OutputViewer::Notepad, kPath));
    EXPECT_EQ(recorder.messages, std::vector<std::string>{
                                     "Could not start /fake/bin/gedit: execv: Permission denied"});
}

// The user's own choice: $BROWSER, then the desktop's default (its desktop entry, from the
// XDG data folders), then the lists.
class UserChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = recorder_.folder() + "/home";
        system_ = recorder_.folder() + "/system";
        // The relative folder comes first in XDG_DATA_DIRS, so entries in system_ are found only
        // if the look-up gets past it.
        recorder_.variables = {{"XDG_DATA_HOME", home_}, {"XDG_DATA_DIRS", "relative:" + system_}};
        recorder_.programsOnPath = {"firefox", "gedit", "x-www-browser"};
    }

    // An entry under dataFolder/applications/, with the given lines below its group header.
    static std::string Entry(const std::string& dataFolder, const std::string& name,
                             const std::string& lines) {
        // The name may hold a subfolder, as in kde/kwrite.desktop, so the file's own parent is
        // created and not just applications/.
        const fs::path file = fs::path(dataFolder) / "applications" / name;
        fs::create_directories(file.parent_path());
        // The second group carries an Exec line of its own: a parser that reads on past the first
        // group would pick up "wrong". Name=Ed is the value that %c expands to.
        testing::WriteBytes(file, "[Desktop Entry]\nType=Application\nName=Ed\n" + lines +
                                      "\n[Desktop Action new]\nExec=wrong %f\n");
        return file.string();
    }

    // Returns every start recorded so far, not just this one, so a test that launches in a loop
    // clears starts first. The streamed messages[0] is evaluated only if the expectation fails.
    std::vector<RecordedStart> Launch(OutputViewer viewer) {
        EXPECT_TRUE(LaunchViewer(recorder_.environment(), viewer, kPath)) << recorder_.messages[0];
        return recorder_.starts;
    }

    RecordingEnvironment recorder_;
    std::string home_;
    std::string system_;
};

TEST_F(UserChoice, TheBrowserVariableComesFirstWithItsFirstCommandThatIsInstalled) {
    // The value is a colon-separated list of commands. The first is not in programsOnPath, so
    // firefox is taken; %s becomes the path, kept whole despite its space, and 100%% becomes 100%.
    recorder_.variables["BROWSER"] = "no-such-browser:firefox --new-window %s --title 100%%";
    EXPECT_EQ(Launch(OutputViewer::IE),
              (std::vector<RecordedStart>{
                  {"/fake/bin/firefox", {"--new-window", kPath, "--title", "100%"}}}));
    // Once $BROWSER has settled the choice, the desktop must not be asked at all.
    EXPECT_TRUE(recorder_.queries.empty());
}

TEST_F(UserChoice, TheDesktopsDefaultBrowserComesNextThenTheSchemeHandlerThenTheList) {
    struct Case {
        std::string settingsAnswer;  // xdg-settings get default-web-browser
        std::string mimeAnswer;      // xdg-mime query default x-scheme-handler/https
        RecordedStart start;
    };
    Entry(system_, "my-browser.desktop", "Exec=mybrowser --private %u");
    // The quotes keep a program path with a space together as one word.
    Entry(system_, "other.desktop", "Exec=\"/opt/other browser/run\" %U");
    recorder_.programsOnPath.insert({"mybrowser", "/opt/other browser/run"});
    // The xdg-settings answer wins over the xdg-mime one, which counts when the first is empty. An
    // id without an entry file, such as missing.desktop, leads on to the list, where x-www-browser
    // precedes the equally installed firefox.
    const Case cases[] = {
        {"my-browser.desktop", "other.desktop", {"/fake/bin/mybrowser", {"--private", kPath}}},
        {"", "other.desktop", {"/opt/other browser/run", {kPath}}},
        {"missing.desktop", "", {"/fake/bin/x-www-browser", {kPath}}},
        {"", "", {"/fake/bin/x-www-browser", {kPath}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settingsAnswer + " / " + c.mimeAnswer);
        recorder_.starts.clear();
        // A $BROWSER that is set but not installed must not end the search, so each case passes
        // through it.
        recorder_.variables["BROWSER"] = "not-installed";
        recorder_.queryAnswers = {{"xdg-settings get default-web-browser", c.settingsAnswer},
                                  {"xdg-mime query default x-scheme-handler/https", c.mimeAnswer}};
        EXPECT_EQ(Launch(OutputViewer::IE), std::vector<RecordedStart>{c.start});
    }
}

TEST_F(UserChoice, TheEditorIsTheDesktopsDefaultForPlainTextWhereItCanRun) {
    struct Case {
        std::string id;  // xdg-mime query default text/plain
        std::set<std::string> alsoOnPath;
        RecordedStart start;
    };
    // The path is kept because %k expands to it. %i turns into two arguments, --icon and the Icon
    // value, and %F into the file to show.
    const std::string geany =
        Entry(system_, "org.geany.Geany.desktop", "Exec=geany --title=%c %k %i %F\nIcon=geany");
    Entry(system_, "vim.desktop", "Exec=vim %F\nTerminal=true");
    Entry(system_, "emacs.desktop", "TryExec=emacs\nExec=emacs %F");
    Entry(system_, "hidden.desktop", "Exec=geany %F\nHidden=true");
    // A subfolder becomes part of the id with a dash for the slash: kde/kwrite.desktop is asked
    // for as kde-kwrite.desktop.
    Entry(system_, "kde/kwrite.desktop", "Exec=kwrite --stdin=no %U");
    // The user's own entry of an id hides the system's.
    Entry(system_, "ed.desktop", "Exec=geany --system %f");
    // A quoted %f is still expanded, and gives one argument without the quotes.
    Entry(home_, "ed.desktop", "Exec=geany --mine \"%f\"");
    const Case cases[] = {
        {"org.geany.Geany.desktop",
         {"geany"},
         {"/fake/bin/geany", {"--title=Ed", geany, "--icon", "geany", kPath}}},
        {"kde-kwrite.desktop", {"kwrite"}, {"/fake/bin/kwrite", {"--stdin=no", kPath}}},
        {"ed.desktop", {"geany"}, {"/fake/bin/geany", {"--mine", kPath}}},
        // A terminal editor only inside a terminal emulator.
        {"vim.desktop",
         {"vim", "x-terminal-emulator"},
         {"/fake/bin/x-terminal-emulator", {"-e", "/fake/bin/vim", kPath}}},
        {"vim.desktop", {"vim"}, {"/fake/bin/gedit", {kPath}}},
        {"emacs.desktop", {}, {"/fake/bin/gedit", {kPath}}},
        {"hidden.desktop", {"geany"}, {"/fake/bin/gedit", {kPath}}},
        {"../escape.desktop", {"geany"}, {"/fake/bin/gedit", {kPath}}},
        {"", {}, {"/fake/bin/gedit", {kPath}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        recorder_.starts.clear();
        // Assigned afresh for each case, or programs would carry over: x-terminal-emulator from
        // the first vim row would let the second one start vim instead of falling back to gedit.
        recorder_.programsOnPath = {"gedit", "firefox"};
        recorder_.programsOnPath.insert(c.alsoOnPath.begin(), c.alsoOnPath.end());
        recorder_.queryAnswers = {{"xdg-mime query default text/plain", c.id}};
        EXPECT_EQ(Launch(OutputViewer::Notepad), std::vector<RecordedStart>{c.start});
    }
}

TEST_F(UserChoice, NoneFoundSaysWhatWasTriedAndHowToGetOne) {
    Entry(system_, "emacs.desktop", "Exec=emacs %F");
    // With nothing installed every step fails, so each message has to list the whole search in the
    // order it was made.
    recorder_.programsOnPath = {};
    recorder_.variables["BROWSER"] = "surf";
    recorder_.queryAnswers = {{"xdg-mime query default text/plain", "emacs.desktop"}};

    EXPECT_FALSE(LaunchViewer(recorder_.environment(), OutputViewer::Notepad, kPath));
    EXPECT_FALSE(LaunchViewer(recorder_.environment(), OutputViewer::IE, kPath));

    ASSERT_EQ(recorder_.messages.size(), 2u);
    const std::string first = std::string("No program was found to show ") + kPath + ".\n\n";
    // The full text is compared, so a change to the viewer's program lists or advice has to be
    // made here too. The default's entry exists, which is why the reason given is its program and
    // not the entry.
    EXPECT_EQ(recorder_.messages[0],
              first +
                  "Tried: the desktop's default application for text/plain (emacs.desktop: its "
                  "program is not installed); gnome-text-editor, gedit, kate, kwrite, mousepad, "
                  "xed, pluma, featherpad and leafpad on PATH.\nInstall a text editor (for "
                  "example: sudo apt install gnome-text-editor), or make yours the default for "
                  "plain text: xdg-mime default NAME.desktop text/plain");
    EXPECT_EQ(recorder_.messages[1],
              first +
                  "Tried: $BROWSER (\"surf\": not found); the desktop's default web browser (none "
                  "known to xdg-settings or xdg-mime); x-www-browser, firefox, chromium, "
                  "chromium-browser, google-chrome and xdg-open on PATH.\nInstall a web browser "
                  "(for example: sudo apt install firefox-esr), or choose yours: set BROWSER to "
                  "its command, or run: xdg-settings set default-web-browser NAME.desktop");
}

// The real query: its first line, nothing from one that fails or is missing, and nothing from
// one that hangs, given up after two seconds.
TEST(DesktopQueryRunner, TakesTheFirstLineOfAnAnswerAndGivesUpOnFailures) {
    RecordingEnvironment recorder;
    const std::string bin = recorder.folder();
    // Writes an executable shell script into the temporary folder and returns its full path, so
    // the queries run without touching PATH.
    const auto script = [&bin](const std::string& name, const std::string& body) {
        const std::string path = bin + "/" + name;
        testing::WriteBytes(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    };
    const QueryRunner run = DesktopQueryRunner();
    // The blanks around the answer are trimmed, the one inside it stays, and the second line is
    // dropped.
    EXPECT_EQ(run(script("answers", "echo \"  $1 $2.desktop \"; echo second"), {"my", "id"}),
              "my id.desktop");
    // A non-zero exit status discards the answer even though a usable line was printed.
    EXPECT_EQ(run(script("fails", "echo firefox.desktop; exit 3"), {}), "");
    EXPECT_EQ(run(bin + "/missing", {}), "");
    // The line printed before the hang must not be returned either. With exec, sleep replaces the
    // shell, so giving up on the script leaves no separate sleep process behind.
    EXPECT_EQ(run(script("hangs", "echo late.desktop; exec sleep 30"), {}), "");
}

// The real look-up and start, on a PATH that holds only the test's own "browser".
class RealLaunch : public ::testing::Test {
  protected:
    void SetUp() override {
        bin_ = recorder_.folder() + "/bin";
        fs::create_directory(bin_);
        // The link gives the argument recorder a name from the browser list, so the real look-up
        // finds it.
        fs::create_symlink(ARGUMENT_RECORDER, bin_ + "/x-www-browser");
        record_ = recorder_.folder() + "/arguments";
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(bin_));
        // The started program inherits this variable, which names the file for its record.
        qputenv("QEVXML_ARGUMENT_RECORD", QByteArray::fromStdString(record_));
    }
    void TearDown() override {
        // The environment belongs to the whole process, so without this later tests would search
        // the temporary folder.
        qputenv("PATH", savedPath_);
        qunsetenv("QEVXML_ARGUMENT_RECORD");
    }

    // Only the start and the PATH look-up are real; the rest, messages included, still goes
    // through the recorder.
    OutputEnvironment RealEnvironment() {
        OutputEnvironment environment = recorder_.environment();
        environment.startProcess = DetachedProcessStarter();
        environment.findProgram = PathProgramFinder();
        return environment;
    }

    // An empty optional never equals a list, so a missing record fails the comparison.
    std::optional<std::vector<std::string>> ReceivedArguments() const {
        return testing::RecordedArguments(record_);
    }

    RecordingEnvironment recorder_;
    std::string bin_;
    std::string record_;
    QByteArray savedPath_;
};

TEST_F(RealLaunch, APathWithShellCharactersArrivesAsExactlyOneArgument) {
    const std::string injected = recorder_.folder() + "/injected";
    // Quotes, a semicolon, two kinds of command substitution and an ampersand would each change
    // meaning in a shell, and the touch would leave a file as proof. The accented letters check
    // that the path's bytes arrive unchanged.
    const std::string folder = recorder_.folder() + "/My \"Tools\"; it's $(touch " + injected +
                               ") `id` & Zo\u00eb \u00c6r\u00f8sk\u00f8bing";
    const std::string path = SampleFilePath(folder, kRequestSampleFileName);

    ASSERT_TRUE(LaunchViewer(RealEnvironment(), OutputViewer::IE, path));

    EXPECT_EQ(ReceivedArguments(), std::vector<std::string>{path});
    EXPECT_FALSE(fs::exists(injected));
    EXPECT_TRUE(recorder_.messages.empty());
}

TEST_F(RealLaunch, NoEditorOnPathAndAProgramThatCannotStartAreReported) {
    // bin_ holds just x-www-browser at this point, so no editor can be found.
    EXPECT_FALSE(LaunchViewer(RealEnvironment(), OutputViewer::Notepad, kPath));

    const std::string notAProgram = bin_ + "/gedit";
    testing::WriteBytes(notAProgram, "not a program");
    // The execute permission lets the look-up accept the file; its content is neither a binary nor
    // a script with an interpreter line, so the failure comes from the start itself.
    fs::permissions(notAProgram, fs::perms::owner_all);
    EXPECT_FALSE(LaunchViewer(RealEnvironment(), OutputViewer::Notepad, kPath));

    ASSERT_EQ(recorder_.messages.size(), 2u);
    EXPECT_TRUE(recorder_.messages[0].starts_with(std::string("No program was found to show ") +
                                                  kPath + ".\n"))
        << recorder_.messages[0];
    EXPECT_TRUE(recorder_.messages[1].starts_with("Could not start " + notAProgram + ": "))
        << recorder_.messages[1];
}

}  // namespace
}  // namespace qevxml
