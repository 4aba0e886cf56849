/*
 * Checks how a desktop entry is read, turned into the words of a command and found by its id. The
 * tests for reading and finding write entry files under a RecordingEnvironment's folder through
 * WriteEntry, whose returned path is what the found entry's file must equal. The test for
 * splitting builds its entries in memory and touches no file. The tables of cases run under
 * SCOPED_TRACE, so a failure names its case.
 */
#include "output/desktop_entry_posix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "output_test_support.h"

namespace qevxml {
namespace {

using testing::RecordingEnvironment;
namespace fs = std::filesystem;

// The blank in the folder's name matters: the path must come out as one word, never split as the
// text of Exec is.
constexpr const char* kPath = "/tmp/my files/QEVXMLRequest_SAMPLE.xml";

std::string WriteEntry(const fs::path& file, const std::string& bytes) {
    // An entry may go into a subfolder that isn't there yet, such as kde.
    fs::create_directories(file.parent_path());
    testing::WriteBytes(file.string(), bytes);
    return file.string();
}

TEST(ReadDesktopEntry, TakesTheKeysOfItsOwnGroupWithTheirEscapesUndone) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<DesktopEntry> entry;  // file filled in by the test
    };
    const Case cases[] = {
        {"keys and blanks around them",
         "[Desktop Entry]\n Exec = geany %F \nTryExec=geany\nName=Geany\nIcon=geany\n",
         DesktopEntry{{}, "geany %F", "geany", "Geany", "geany", false, false}},
        {"escapes, and a backslash at the end kept",
         "[Desktop Entry]\nExec=a\\sb\\tc\\\\d\\x\\\nName=N\\nM\\r\n",
         DesktopEntry{{}, "a b\tc\\dx\\", "", "N\nM\r", "", false, false}},
        {"only true counts", "[Desktop Entry]  \nExec=vim\nTerminal=true\nHidden=True\n",
         DesktopEntry{{}, "vim", "", "", "", true, false}},
        {"other groups and localized keys ignored, the last value of a key kept",
         "Exec=before\n[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nName[de]=Ed\n"
         "Hidden=false\nHidden=true\nExec=first\nExec=ed\n# Exec=comment\n[Other]\nExec=after\n",
         DesktopEntry{{}, "ed", "", "", "", false, true}},
        {"no Exec", "[Desktop Entry]\nName=Ed\nTryExec=ed\n", std::nullopt},
        {"an Exec only outside its group", "[Desktop Action new]\nExec=ed\n", std::nullopt},
        {"an empty Exec", "[Desktop Entry]\nExec=  \n", std::nullopt},
    };
    RecordingEnvironment recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = WriteEntry(fs::path(recorder.folder()) / "e.desktop", c.bytes);
        std::optional<DesktopEntry> expected = c.entry;
        if (expected) {
            // The path is known once the file is written; cases that expect no entry have nothing
            // to fill in.
            expected->file = file;
        }
        EXPECT_EQ(ReadDesktopEntry(file), expected);
    }
    EXPECT_EQ(ReadDesktopEntry(recorder.folder() + "/missing.desktop"), std::nullopt);
    // A folder exists but can't be read as an entry, so it too gives none.
    EXPECT_EQ(ReadDesktopEntry(recorder.folder()), std::nullopt);
}

TEST(EntryCommandWords, SplitsExecAsQuotedAndPutsTheFileInItsFieldCode) {
    struct Case {
        std::string exec;
        std::optional<std::vector<std::string>> words;
    };
    const std::string p = kPath;
    // Without a file code the path becomes the last word; with several, the first takes it and the
    // others vanish, so "run --file=%f %F %U" gives two words. Unused and unknown codes leave no
    // empty word, yet a quoted "" stays one. Inside quotes a backslash is undone before a quote,
    // dollar, backtick or backslash, but \n keeps both characters. %% gives one percent sign, and
    // a lone one at the end stays. An open quote or a blank Exec gives no words at all.
    const Case cases[] = {
        {"geany %F", {{"geany", p}}},
        {"geany", {{"geany", p}}},
        {"\tgeany  --new\t%u ", {{"geany", "--new", p}}},
        {"\"/opt/my app/run\" \"\" %U", {{"/opt/my app/run", "", p}}},
        {"sh -c \"echo \\\"hi\\\" \\$HOME \\`x\\` \\\\ \\n\"",
         {{"sh", "-c", "echo \"hi\" $HOME `x` \\ \\n", p}}},
        {"run --file=%f %F %U", {{"run", "--file=" + p}}},
        {"run %d %D %n %N %v %m %z", {{"run", p}}},
        {"run 100%% 50%", {{"run", "100%", "50%", p}}},
        {"run --title=%c %k %i", {{"run", "--title=Ed", "/apps/ed.desktop", "--icon", "ed", p}}},
        {"run \"open", std::nullopt},
        {"  ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        // The file, name and icon given here are what %k, %c and %i must put in.
        const DesktopEntry entry{"/apps/ed.desktop", c.exec, "", "Ed", "ed", false, false};
        EXPECT_EQ(EntryCommandWords(entry, p), c.words);
    }
    // No icon: %i gives nothing at all.
    EXPECT_EQ(EntryCommandWords({"/apps/ed.desktop", "run %i %f", "", "", "", false, false}, p),
              (std::vector<std::string>{"run", p}));
}

// The XDG data folders: the user's (XDG_DATA_HOME, else HOME/.local/share) before
// XDG_DATA_DIRS, relative ones ignored.
TEST(FindDesktopEntry, LooksInTheUsersFolderFirstAndTakesADashAsASubfolder) {
    RecordingEnvironment recorder;
    const fs::path root = recorder.folder();
    const auto entry = [&](const fs::path& dataFolder, const std::string& name,
                           const std::string& exec) {
        // No line feed follows Exec, so these entries also need a last line without a break to be
        // read.
        return WriteEntry(dataFolder / "applications" / name, "[Desktop Entry]\nExec=" + exec);
    };
    const std::string homeEd = entry(root / "home", "ed.desktop", "ed --mine");
    entry(root / "system", "ed.desktop", "ed --system");
    const std::string kwrite = entry(root / "system", "kde/kwrite.desktop", "kwrite");
    const std::string dotLocal = entry(root / "user/.local/share", "ed.desktop", "ed --local");
    const std::string systemOnly = entry(root / "system", "only.desktop", "only");
    // Each found, were its id not refused.
    entry(root / "system", "../escape.desktop", "escape");
    entry(root / "system", ".hidden.desktop", "hidden");
    entry(root / "system", "only", "only");

    struct Case {
        std::map<std::string, std::string> variables;
        std::string id;
        std::string file;  // empty: none
    };
    const std::string home = (root / "home").string();
    const std::string system = (root / "system").string();
    const std::string user = (root / "user").string();
    // In the second case "home" is relative, so the search falls back to HOME/.local/share and
    // finds dotLocal ahead of the system's ed.desktop. In the third both HOME and the first piece
    // of XDG_DATA_DIRS are relative, which leaves the system folder. The id kde-kwrite.desktop
    // leads to kde/kwrite.desktop, but neither the id with a slash nor the bare kwrite.desktop
    // does.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", home}, {"XDG_DATA_DIRS", system}}, "ed.desktop", homeEd},
        {{{"XDG_DATA_HOME", "home"}, {"HOME", user}, {"XDG_DATA_DIRS", system}},
         "ed.desktop",
         dotLocal},
        {{{"HOME", "user"}, {"XDG_DATA_DIRS", "relative:" + system}}, "only.desktop", systemOnly},
        {{{"XDG_DATA_DIRS", system}}, "kde-kwrite.desktop", kwrite},
        {{{"XDG_DATA_DIRS", system}}, "kde/kwrite.desktop", ""},
        {{{"XDG_DATA_DIRS", system}}, "kwrite.desktop", ""},
        {{{"XDG_DATA_DIRS", system}}, "../escape.desktop", ""},
        {{{"XDG_DATA_DIRS", system}}, ".hidden.desktop", ""},
        {{{"XDG_DATA_DIRS", system}}, "only", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Replaces the whole map, so no variable carries over from the case before.
        recorder.variables = c.variables;
        const std::optional<DesktopEntry> found = FindDesktopEntry(recorder.environment(), c.id);
        EXPECT_EQ(found ? found->file : "", c.file);
    }
}

// Text that is empty or holds nothing but separators gives an empty list, not a list with one
// empty piece.
TEST(Pieces, DropsEmptyPieces) {
    EXPECT_EQ(Pieces("a::b:", ':'), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Pieces(":", ':'), std::vector<std::string>{});
    EXPECT_EQ(Pieces("", ':'), std::vector<std::string>{});
}

}  // namespace
}  // namespace qevxml
