/*
 * Finds the command that shows a file in a web browser or a text editor. For a browser, $BROWSER
 * is tried first; both kinds then ask the desktop for its default application, read that
 * application's desktop entry and turn its Exec line into a program and arguments, and last go
 * through a fixed list of programs. The first step that yields an installed program wins. If none
 * does, the result has an empty program and advice that tells what was tried. Arguments are kept
 * as separate strings throughout, so a path with blanks in it is never split.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer_program.h"

namespace qevxml {
namespace {

// IE stands for a web browser, Notepad for a plain-text editor: the user's own choice first,
// then the first of these found on PATH. No xdg-open for the editor, as it would show the page
// in a browser.
constexpr std::array<std::string_view, 6> kBrowserPrograms = {
    "x-www-browser", "firefox", "chromium", "chromium-browser", "google-chrome", "xdg-open"};
// Tried in this order, so an earlier name is preferred where several are installed.
constexpr std::array<std::string_view, 9> kEditorPrograms = {
    "gnome-text-editor", "gedit",  "kate", "kwrite", "mousepad", "xed", "pluma",
    "featherpad",        "leafpad"};

// An environment that supplies no readVariable function is treated as one where no variable is
// set.
std::optional<std::string> Variable(const OutputEnvironment& environment, const char* name) {
    return environment.readVariable ? environment.readVariable(name) : std::nullopt;
}

// Gives the empty text when the environment cannot run queries, which the callers take as no
// answer.
std::string Query(const OutputEnvironment& environment, const std::string& program,
                  const std::vector<std::string>& arguments) {
    return environment.runQuery ? environment.runQuery(program, arguments) : std::string();
}

// Splits at the separator and leaves out empty pieces: "a::b" gives "a" and "b", and a text of
// separators alone gives nothing.
std::vector<std::string> Pieces(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0; start <= text.size();) {
        // Where no separator is left, find gives npos and min turns it into the text's end. The
        // next start is then past the end, which stops the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            pieces.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

// $BROWSER: commands separated by colons, each words separated by blanks, %s standing for the
// file (%% for a percent sign); the file goes last where no %s names it.
std::optional<ViewerCommand> BrowserVariableCommand(const OutputEnvironment& environment,
                                                    const std::string& value,
                                                    const std::string& path) {
    // Commands are tried from left to right and the first whose program is found is used; the ones
    // after it are not looked at.
    for (const std::string& command : Pieces(value, ':')) {
        std::vector<std::string> words = Pieces(command, ' ');
        // A command made only of blanks has no words, and front() below needs at least one.
        if (words.empty()) {
            continue;
        }
        const std::string program = environment.findProgram(words.front());
        if (program.empty()) {
            continue;
        }
        bool placed = false;
        std::vector<std::string> arguments;
        for (std::size_t i = 1; i < words.size(); ++i) {
            std::string argument;
            for (std::size_t at = 0; at < words[i].size(); ++at) {
                // With the path /tmp/a.html, the word --url=%s becomes --url=/tmp/a.html. Any
                // other character after the percent sign stands for itself, which covers %%, and a
                // percent sign at the very end of a word is kept.
                if (words[i][at] == '%' && at + 1 < words[i].size()) {
                    const char code = words[i][++at];
                    if (code == 's') {
                        argument += path;
                        placed = true;
                    } else {
                        argument += code;
                    }
                } else {
                    argument += words[i][at];
                }
            }
            arguments.push_back(std::move(argument));
        }
        if (!placed) {
            arguments.push_back(path);
        }
        return ViewerCommand{program, std::move(arguments), {}};
    }
    return std::nullopt;
}

// What is kept of one desktop entry file, with the value escapes already resolved. file is the
// path it was read from, needed for %k; exec is still one unsplit line.
struct DesktopEntry {
    std::string file;
    std::string exec;
    std::string tryExec;
    std::string name;
    std::string icon;
    bool terminal = false;
    bool hidden = false;
};

// A value's escapes: \s \n \t \r \\.
std::string Unescaped(std::string_view value) {
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[at] != '\\' || at + 1 == value.size()) {
            text += value[at];
            continue;
        }
        switch (const char code = value[++at]) {
            case 's':
                text += ' ';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            // Covers the doubled backslash, and lets any other escaped character stand for itself.
            default:
                text += code;
        }
    }
    return text;
}

// The result is a view into text, so it is valid only as long as the text behind it.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The keys of the [Desktop Entry] group that starting a program needs; nothing where the file
// is missing or names no program.
std::optional<DesktopEntry> ReadDesktopEntry(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    DesktopEntry entry;
    entry.file = file;
    // A desktop entry file can hold further groups, such as [Desktop Action new-window], with an
    // Exec and Name of their own. Without this flag those would overwrite the main ones.
    bool inEntryGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('[')) {
            inEntryGroup = Trimmed(line) == "[Desktop Entry]";
            continue;
        }
        // Comments and empty lines drop out here or match no key below. Translated keys such as
        // Name[de] match none either, so the plain Name is the one kept.
        const std::size_t equals = line.find('=');
        if (!inEntryGroup || equals == std::string::npos) {
            continue;
        }
        const std::string_view key = Trimmed(std::string_view(line).substr(0, equals));
        // This resolves only the escapes that every value has; the quoting inside Exec is a second
        // layer, left to ExecWords. In a quoted word, \\$ in the file becomes \$ here and $ there,
        // so the order of the two must stay.
        const std::string value = Unescaped(Trimmed(std::string_view(line).substr(equals + 1)));
        if (key == "Exec") {
            entry.exec = value;
        } else if (key == "TryExec") {
            entry.tryExec = value;
        } else if (key == "Name") {
            entry.name = value;
        } else if (key == "Icon") {
            entry.icon = value;
        } else if (key == "Terminal") {
            entry.terminal = value == "true";
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        }
    }
    if (entry.exec.empty()) {
        return std::nullopt;
    }
    return entry;
}

// The folders that hold desktop entries, the user's first (the XDG base directories; a relative
// folder is ignored, as they say).
std::vector<std::string> ApplicationFolders(const OutputEnvironment& environment) {
    std::vector<std::string> folders;
    const auto absolute = [](const std::optional<std::string>& folder) {
        return folder && folder->starts_with('/');
    };
    // HOME is a fallback, used only when XDG_DATA_HOME is unset or not absolute: /home/a then
    // gives /home/a/.local/share/applications.
    if (const std::optional<std::string> dataHome = Variable(environment, "XDG_DATA_HOME");
        absolute(dataHome)) {
        folders.push_back(*dataHome);
    } else if (const std::optional<std::string> home = Variable(environment, "HOME");
               absolute(home)) {
        folders.push_back(*home + "/.local/share");
    }
    std::optional<std::string> dataFolders = Variable(environment, "XDG_DATA_DIRS");
    // A variable that is set but empty counts as unset and gets the standard folders.
    if (!dataFolders || dataFolders->empty()) {
        dataFolders = "/usr/local/share:/usr/share";
    }
    for (std::string& folder : Pieces(*dataFolders, ':')) {
        if (absolute(folder)) {
            folders.push_back(std::move(folder));
        }
    }
    for (std::string& folder : folders) {
        folder += "/applications";
    }
    return folders;
}

// The entry of a desktop id such as "org.gnome.gedit.desktop"; a dash in the id may stand for a
// subfolder ("kde-kwrite.desktop" is also kde/kwrite.desktop).
std::optional<DesktopEntry> FindDesktopEntry(const OutputEnvironment& environment,
                                             const std::string& id) {
    // The id becomes part of a path below, so it has to be a plain file name: no slash, and no dot
    // at the start.
    if (!id.ends_with(".desktop") || id.find('/') != std::string::npos || id.starts_with('.')) {
        return std::nullopt;
    }
    std::vector<std::string> names = {id};
    // Replaces one dash at a time: a-b-c.desktop adds a/b-c.desktop and a-b/c.desktop to the name
    // itself.
    for (std::size_t dash = id.find('-'); dash != std::string::npos;
         dash = id.find('-', dash + 1)) {
        names.push_back(id.substr(0, dash) + '/' + id.substr(dash + 1));
    }
    // Every form of the name is tried in one folder before the next, so an entry of the user's
    // goes before a system one. A file that cannot be read or has no Exec is passed over and the
    // search goes on.
    for (const std::string& folder : ApplicationFolders(environment)) {
        for (const std::string& name : names) {
            if (std::optional<DesktopEntry> entry = ReadDesktopEntry(folder + '/' + name)) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

// Exec split into arguments as desktop entries quote them; nothing where a quote is left open.
std::optional<std::vector<std::string>> ExecWords(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being empty, so that a quoted empty argument is not lost: ed "a b" ""
    // gives three words, ed, a b and an empty one.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t at = 0; at < exec.size(); ++at) {
        const char c = exec[at];
        if (quoted) {
            // Inside quotes a backslash escapes only these four characters; before any other it is
            // an ordinary character.
            if (c == '\\' && at + 1 < exec.size() && std::strchr("\"`$\\", exec[at + 1])) {
                word += exec[++at];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                // The exchange also empties word, ready for the next one.
                words.push_back(std::exchange(word, {}));
                inWord = false;
            }
        } else {
            // A quote may open in the middle of a word and does not end it: a"b c" is the single
            // word ab c.
            quoted = c == '"';
            if (!quoted) {
                word += c;
            }
            inWord = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

// The field codes: the file once for %f %F %u %U (last where none names it), %i %c %k as the
// entry says, %% a percent sign, the rest dropped.
std::vector<std::string> ExpandedWords(const std::vector<std::string>& words,
                                       const DesktopEntry& entry, const std::string& path) {
    // Works on words that are already split, so whatever a code expands to, blanks included, stays
    // within its argument.
    std::vector<std::string> expanded;
    bool placed = false;
    for (const std::string& word : words) {
        // The only code that can become two arguments, and only as a whole word; without an icon
        // it adds none.
        if (word == "%i") {
            if (!entry.icon.empty()) {
                expanded.insert(expanded.end(), {"--icon", entry.icon});
            }
            continue;
        }
        std::string argument;
        // Tells a word that was empty from the start, which is kept, from one whose codes expanded
        // to nothing, which is dropped. Otherwise a lone %U that adds no path would pass an empty
        // argument to the program.
        bool coded = false;
        for (std::size_t at = 0; at < word.size(); ++at) {
            if (word[at] != '%' || at + 1 == word.size()) {
                argument += word[at];
                continue;
            }
            coded = true;
            switch (const char code = word[++at]) {
                case 'f':
                case 'F':
                case 'u':
                case 'U':
                    // The exchange marks the path as placed and tells whether it already was. With
                    // app %f %u, the first code gives the path and the second nothing, so the
                    // program gets one argument.
                    if (!std::exchange(placed, true)) {
                        argument += path;
                    }
                    break;
                case 'c':
                    argument += entry.name;
                    break;
                case 'k':
                    argument += entry.file;
                    break;
                case '%':
                    argument += code;
                    break;
                default:
                    break;
            }
        }
        if (!coded || !argument.empty()) {
            expanded.push_back(std::move(argument));
        }
    }
    // As the path is either placed by a code or added here, the result is not empty for any path
    // that is not, and the caller can take its first word as the program.
    if (!placed) {
        expanded.push_back(path);
    }
    return expanded;
}

// The command of the desktop's default for a type, or why there is none in *problem. A terminal
// program runs in the desktop's terminal emulator, or not at all.
std::optional<ViewerCommand> DefaultApplicationCommand(const OutputEnvironment& environment,
                                                       const std::string& id,
                                                       const std::string& path,
                                                       std::string* problem) {
    const std::optional<DesktopEntry> entry = FindDesktopEntry(environment, id);
    // A hidden entry counts as deleted. FindDesktopEntry stops at the first match, so a hidden one
    // in the user's folder also covers a system entry of the same id.
    if (!entry || entry->hidden) {
        *problem = id + ": no such desktop entry";
        return std::nullopt;
    }
    const std::optional<std::vector<std::string>> words = ExecWords(entry->exec);
    // TryExec names a program whose presence shows that the application is installed, so it is
    // checked besides the one in Exec. An open quote or a blank Exec ends here as well.
    if (!words || words->empty() ||
        (!entry->tryExec.empty() && environment.findProgram(entry->tryExec).empty())) {
        *problem = id + ": its program is not installed";
        return std::nullopt;
    }
    std::vector<std::string> arguments = ExpandedWords(*words, *entry, path);
    // The first word is looked up after expansion, and the program found takes its place; it is
    // then erased, since ViewerCommand holds the program apart from its arguments.
    std::string program = environment.findProgram(arguments.front());
    if (program.empty()) {
        *problem = id + ": its program is not installed";
        return std::nullopt;
    }
    arguments.erase(arguments.begin());
    if (entry->terminal) {
        const std::string terminal = environment.findProgram("x-terminal-emulator");
        if (terminal.empty()) {
            *problem = id + ": a terminal program, and no x-terminal-emulator to run it in";
            return std::nullopt;
        }
        // The program goes into the arguments before the variable is overwritten with the
        // terminal. An entry that runs vim ends up as x-terminal-emulator -e vim PATH, with both
        // programs as findProgram gives them.
        arguments.insert(arguments.begin(), {"-e", program});
        program = terminal;
    }
    return ViewerCommand{program, std::move(arguments), {}};
}

// The listed programs are called with the path as their only argument.
std::optional<ViewerCommand> ListedCommand(const OutputEnvironment& environment,
                                           std::span<const std::string_view> candidates,
                                           const std::string& path) {
    for (const std::string_view name : candidates) {
        std::string found = environment.findProgram(std::string(name));
        if (!found.empty()) {
            return ViewerCommand{std::move(found), {path}, {}};
        }
    }
    return std::nullopt;
}

std::string ListText(std::span<const std::string_view> names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Three names read "a, b and c", two read "a and b". The test for the first name comes
        // before the one for the last, so a single name gets no "and".
        text += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text + " on PATH";
}

// The desktop's default (id, where known), else the first of the list on PATH; else the advice:
// tried, why the default did not serve (or unknown when there is none), the list, and howTo.
ViewerCommand DefaultThenListed(const OutputEnvironment& environment, const std::string& id,
                                std::string unknown, std::span<const std::string_view> listed,
                                const std::string& path, const std::string& tried,
                                const std::string& howTo) {
    // Holds the text for an unknown default until DefaultApplicationCommand replaces it with its
    // own reason. With an empty id that call is not made and the text stays.
    std::string problem = std::move(unknown);
    if (!id.empty()) {
        if (std::optional<ViewerCommand> command =
                DefaultApplicationCommand(environment, id, path, &problem)) {
            return *command;
        }
    }
    if (std::optional<ViewerCommand> command = ListedCommand(environment, listed, path)) {
        return *command;
    }
    // The bracket closed here is the one that tried leaves open at its end, so each caller's text
    // has to end with an opening bracket. The empty program marks the result as not found.
    return {{}, {}, tried + problem + "); " + ListText(listed) + howTo};
}

ViewerCommand FindBrowser(const OutputEnvironment& environment, const std::string& path) {
    std::string tried = "$BROWSER (not set)";
    if (const std::optional<std::string> browser = Variable(environment, "BROWSER");
        browser && !browser->empty()) {
        if (std::optional<ViewerCommand> command =
                BrowserVariableCommand(environment, *browser, path)) {
            return *command;
        }
        tried = "$BROWSER (\"" + *browser + "\": not found)";
    }
    std::string id = Query(environment, "xdg-settings", {"get", "default-web-browser"});
    // xdg-mime is asked only when xdg-settings gives no answer, not when the entry it names turns
    // out to be unusable.
    if (id.empty()) {
        id = Query(environment, "xdg-mime", {"query", "default", "x-scheme-handler/https"});
    }
    return DefaultThenListed(
        environment, id, "none known to xdg-settings or xdg-mime", kBrowserPrograms, path,
        "Tried: " + tried + "; the desktop's default web browser (",
        ".\nInstall a web browser (for example: sudo apt install firefox-esr), or choose yours: "
        "set BROWSER to its command, or run: xdg-settings set default-web-browser NAME.desktop");
}

// No variable such as $EDITOR is looked at; the desktop's default for plain text comes first, then
// the list.
ViewerCommand FindEditor(const OutputEnvironment& environment, const std::string& path) {
    const std::string id = Query(environment, "xdg-mime", {"query", "default", "text/plain"});
    return DefaultThenListed(
        environment, id, "none known to xdg-mime", kEditorPrograms, path,
        "Tried: the desktop's default application for text/plain (",
        ".\nInstall a text editor (for example: sudo apt install gnome-text-editor), or make "
        "yours the default for plain text: xdg-mime default NAME.desktop text/plain");
}

}  // namespace

ViewerCommand FindViewer(const OutputEnvironment& environment, OutputViewer viewer,
                         const std::string& path) {
    // Any viewer other than IE gets the editor.
    return viewer == OutputViewer::IE ? FindBrowser(environment, path)
                                      : FindEditor(environment, path);
}

}  // namespace qevxml
