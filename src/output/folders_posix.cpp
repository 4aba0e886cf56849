#include <pwd.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform.h"

namespace qevxml {

namespace {

// Started through the dynamic loader by hand (`ld-linux-x86-64.so.2 PROGRAM`), the system ran
// the loader itself, which then has no loader of its own, and /proc names the loader's file.
bool StartedThroughTheLoader() {
    return getauxval(AT_BASE) == 0;
}

// Files go next to the program only into a folder of the user's own: another user could swap
// them, and root's folders are the system's (/usr/bin, say).
bool IsOwnFolder(const std::string& folder) {
    struct stat status {};
    return geteuid() != 0 && stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid();
}

// $HOME, or where it is unset the user's entry in the password database; a relative one would
// put the files under whatever the current folder is, so it counts as none.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home[0] == '/' ? home : "";
    }
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return found->pw_dir;
}

// folder, then one slash and name, whatever slashes folder ends with.
std::string Below(std::string folder, std::string_view name) {
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + "/" + std::string(name);
}

}  // namespace

std::string JoinNativePath(const std::string& folder, std::string_view fileName) {
    return folder + '/' + std::string(fileName);
}

std::string ProgramFolder() {
    if (StartedThroughTheLoader()) {
        return {};
    }
    // The link's bytes are the path exactly; Qt's own answer decodes them as UTF-8 and comes
    // back empty for a name that is not.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    const std::size_t slash = target.rfind('/');
    if (target.empty() || target[0] != '/' || slash == std::string::npos) {
        return {};
    }
    std::string folder = slash == 0 ? "/" : target.substr(0, slash);
    return IsOwnFolder(folder) ? folder : std::string();
}

std::string UserDataFolder(std::string_view organization, std::string_view application) {
    // The XDG rules: a relative XDG_DATA_HOME is ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string data;
    if (dataHome != nullptr && dataHome[0] == '/') {
        data = dataHome;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) {
            return {};
        }
        data = Below(home, ".local/share");
    }
    return Below(Below(data, organization), application);
}

}  // namespace qevxml
