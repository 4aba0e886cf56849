// Desktop entries: the .desktop files by which a Linux desktop names its applications, read for
// what starting one on a file needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output_environment.h"

namespace qevxml {

// The keys of the [Desktop Entry] group, their escapes undone.
struct DesktopEntry {
    std::string file;
    std::string exec;
    std::string tryExec;
    std::string name;
    std::string icon;
    bool terminal = false;
    bool hidden = false;

    bool operator==(const DesktopEntry&) const = default;
};

// The non-empty pieces of text between separators.
//   Pieces("a::b:", ':') == {"a", "b"}
std::vector<std::string> Pieces(std::string_view text, char separator);

// Nothing where the file is missing or its group has no Exec.
std::optional<DesktopEntry> ReadDesktopEntry(const std::string& file);

// The entry of a desktop id such as "org.gnome.gedit.desktop" from the XDG data folders, the
// user's first; a dash in the id may stand for a subfolder ("kde-kwrite.desktop" is also
// kde/kwrite.desktop). A hidden entry is returned: it hides the same id further down.
std::optional<DesktopEntry> FindDesktopEntry(const OutputEnvironment& environment,
                                             const std::string& id);

// The entry's Exec as the program (not yet looked up) and its arguments, with path given as
// the file; nothing where Exec leaves a quote open or names no program.
std::optional<std::vector<std::string>> EntryCommandWords(const DesktopEntry& entry,
                                                          const std::string& path);

}  // namespace qevxml
