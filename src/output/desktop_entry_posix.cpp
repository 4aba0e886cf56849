/*
 * Turns a desktop id into the argument list that starts its application on a file.
 * FindDesktopEntry builds candidate paths from the id and the XDG folders and takes the first that
 * ReadDesktopEntry accepts; EntryCommandWords then splits that entry's Exec and fills in the field
 * codes. Backslashes are handled in two stages: Unescaped treats the value as file text, and
 * ExecWords afterwards applies the quoting rules. Failures come back as nullopt, and nothing is
 * kept between calls.
 */
#include "desktop_entry_posix.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <utility>

namespace qevxml {
namespace {

std::optional<std::string> Variable(const OutputEnvironment& environment, const char* name) {
    // An environment without a reader behaves as if no variable were set.
    return environment.readVariable ? environment.readVariable(name) : std::nullopt;
}

// A value's escapes: \s \n \t \r \\.
std::string Unescaped(std::string_view value) {
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at) {
        // A backslash at the very end has nothing to escape and stays as it is.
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
            // Covers the escaped backslash as well as unknown codes, which lose their backslash:
            // \; becomes a plain semicolon.
            default:
                text += code;
        }
    }
    return text;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The folders that hold desktop entries, the user's first (the XDG base directories; a relative
// folder is ignored, as they say).
std::vector<std::string> ApplicationFolders(const OutputEnvironment& environment) {
    // The order is the precedence, since FindDesktopEntry stops at its first hit. HOME counts only
    // where XDG_DATA_HOME is unset or not absolute: /home/u then gives
    // /home/u/.local/share/applications.
    std::vector<std::string> folders;
    const auto absolute = [](const std::optional<std::string>& folder) {
        return folder && folder->starts_with('/');
    };
    if (const std::optional<std::string> dataHome = Variable(environment, "XDG_DATA_HOME");
        absolute(dataHome)) {
        folders.push_back(*dataHome);
    } else if (const std::optional<std::string> home = Variable(environment, "HOME");
               absolute(home)) {
        folders.push_back(*home + "/.local/share");
    }
    std::optional<std::string> dataFolders = Variable(environment, "XDG_DATA_DIRS");
    // An empty variable counts as unset, so the standard folders are still searched.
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

// Exec split into arguments as desktop entries quote them; nothing where a quote is left open.
std::optional<std::vector<std::string>> ExecWords(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty() so that a quoted empty string "" still yields an argument.
    // Quotes may also sit inside a word: app "a b"c gives the two words app and a bc.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t at = 0; at < exec.size(); ++at) {
        const char c = exec[at];
        if (quoted) {
            // Only these four characters can be escaped, and only inside quotes; elsewhere a
            // backslash is an ordinary character.
            if (c == '\\' && at + 1 < exec.size() && std::strchr("\"`$\\", exec[at + 1])) {
                word += exec[++at];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(std::exchange(word, {}));
                inWord = false;
            }
        } else {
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
    // Codes are filled in after the splitting, so a path or name with blanks stays one argument.
    // {app, %U} with /tmp/a b becomes {app, /tmp/a b}.
    std::vector<std::string> expanded;
    bool placed = false;
    for (const std::string& word : words) {
        // As a word of its own %i becomes two arguments, or none without an icon. Within a longer
        // word it falls to the default case and is dropped.
        if (word == "%i") {
            if (!entry.icon.empty()) {
                expanded.insert(expanded.end(), {"--icon", entry.icon});
            }
            continue;
        }
        std::string argument;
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
                    // The path goes in once; further file codes expand to nothing.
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
        // A word that had codes and came out empty disappears, while an empty argument written as
        // "" has no code and is kept.
        if (!coded || !argument.empty()) {
            expanded.push_back(std::move(argument));
        }
    }
    if (!placed) {
        expanded.push_back(path);
    }
    return expanded;
}

}  // namespace

std::vector<std::string> Pieces(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0; start <= text.size();) {
        // Without a further separator find gives npos, which min turns into the end of the text.
        // For "a::b:" the ranges are 0-1, 2-2, 3-4 and 5-5; the empty ones add nothing, and start
        // = 6 ends the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            pieces.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    DesktopEntry entry;
    entry.file = file;
    bool inEntryGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('[')) {
            // Another group switches reading off again: groups for extra actions carry Exec and
            // Name keys of their own, which would overwrite these.
            inEntryGroup = Trimmed(line) == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inEntryGroup || equals == std::string::npos) {
            continue;
        }
        // The first equals sign divides the line, so a value may contain more of them. A
        // translated key such as Name[de] equals none of the names below and is passed over. Where
        // a key is repeated, the last one counts.
        const std::string_view key = Trimmed(std::string_view(line).substr(0, equals));
        // Trimmed before the escapes are undone, so that a blank written as \s at either end
        // survives.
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

std::optional<DesktopEntry> FindDesktopEntry(const OutputEnvironment& environment,
                                             const std::string& id) {
    // The id has to be a plain file name, since it is appended to each folder as it stands.
    if (!id.ends_with(".desktop") || id.find('/') != std::string::npos || id.starts_with('.')) {
        return std::nullopt;
    }
    // The id as written comes first, then one variant per dash: a-b-c.desktop adds a/b-c.desktop
    // and a-b/c.desktop.
    std::vector<std::string> names = {id};
    for (std::size_t dash = id.find('-'); dash != std::string::npos;
         dash = id.find('-', dash + 1)) {
        names.push_back(id.substr(0, dash) + '/' + id.substr(dash + 1));
    }
    // Folders form the outer loop, so a subfolder variant in the user's folder beats the exact
    // name in a system folder.
    for (const std::string& folder : ApplicationFolders(environment)) {
        for (const std::string& name : names) {
            if (std::optional<DesktopEntry> entry = ReadDesktopEntry(folder + '/' + name)) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> EntryCommandWords(const DesktopEntry& entry,
                                                          const std::string& path) {
    const std::optional<std::vector<std::string>> words = ExecWords(entry.exec);
    if (!words || words->empty()) {
        return std::nullopt;
    }
    // The entry's tryExec, terminal and hidden are not consulted here; they are left to the
    // caller.
    return ExpandedWords(*words, entry, path);
}

}  // namespace qevxml
