#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop_entry_posix.h"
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

// The command of the desktop's default for a type, or why there is none in *problem. A terminal
// program runs in the desktop's terminal emulator, or not at all.
std::optional<ViewerCommand> DefaultApplicationCommand(const OutputEnvironment& environment,
                                                       const std::string& id,
                                                       const std::string& path,
                                                       std::string* problem) {
    const std::optional<DesktopEntry> entry = FindDesktopEntry(environment, id);
    if (!entry || entry->hidden) {
        *problem = id + ": no such desktop entry";
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> words = EntryCommandWords(*entry, path);
    if (!words || (!entry->tryExec.empty() && environment.findProgram(entry->tryExec).empty())) {
        *problem = id + ": its program is not installed";
        return std::nullopt;
    }
    std::vector<std::string> arguments = std::move(*words);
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

// The desktop's default (id, where known), else the first of the list on PATH; else what was
// tried: triedBefore, the default by its role (why it did not serve, or unknown where there is
// none), the list.
ViewerCommand DefaultThenListed(const OutputEnvironment& environment, const std::string& id,
                                std::string unknown, std::span<const std::string_view> listed,
                                const std::string& path, ViewerSearch search,
                                std::string_view defaultRole) {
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
    search.tried.push_back(std::string(defaultRole) + " (" + problem + ")");
    search.tried.push_back(ListText(listed));
    return {{}, {}, std::move(search)};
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
    if (id.empty()) {
        id = Query(environment, "xdg-mime", {"query", "default", "x-scheme-handler/https"});
    }
    return DefaultThenListed(
        environment, id, "none known to xdg-settings or xdg-mime", kBrowserPrograms, path,
        {{std::move(tried)},
         "Install a web browser (for example: sudo apt install firefox-esr), or choose yours: set "
         "BROWSER to its command, or run: xdg-settings set default-web-browser NAME.desktop"},
        "the desktop's default web browser");
}

ViewerCommand FindEditor(const OutputEnvironment& environment, const std::string& path) {
    const std::string id = Query(environment, "xdg-mime", {"query", "default", "text/plain"});
    return DefaultThenListed(
        environment, id, "none known to xdg-mime", kEditorPrograms, path,
        {{},
         "Install a text editor (for example: sudo apt install gnome-text-editor), or make yours "
         "the default for plain text: xdg-mime default NAME.desktop text/plain"},
        "the desktop's default application for text/plain");
}

}  // namespace

ViewerCommand FindViewer(const OutputEnvironment& environment, OutputViewer viewer,
                         const std::string& path) {
    // Any viewer other than IE gets the editor.
    return viewer == OutputViewer::IE ? FindBrowser(environment, path)
                                      : FindEditor(environment, path);
}

}  // namespace qevxml
