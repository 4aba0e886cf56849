// The sample writer's path handling on any environment, folder and entry name: the data folder
// is absolute and joined with one slash, only a file's own temporary names match its pattern,
// and a write into a folder below a scratch folder either gives back FOLDER/NAME holding the
// content, owner-only, in a folder of the user's closed to others, with a stale temporary of the
// file gone and any other entry kept, or shows one message for that path. The input is HOME,
// XDG_DATA_HOME (an empty text: unset), the folder below the scratch folder ("/" separates its
// parts; ".." parts are dropped) and an entry to place in it first, as FieldReader texts, then
// the content verbatim.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "output/platform.h"
#include "output/sample_file.h"
#include "output/temporary_name.h"

namespace qevxml::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffix = "/QEVXML/qevxml-request";

// Where the writes go; removed at exit, so never destroyed before that.
const std::string& Scratch() {
    static const std::string* const path = [] {
        const char* base = std::getenv("TMPDIR");
        auto* pattern =
            new std::string(std::string(base != nullptr ? base : "/tmp") + "/sample-path-XXXXXX");
        FUZZ_CHECK(mkdtemp(pattern->data()) != nullptr, "no scratch folder");
        std::atexit([] { fs::remove_all(Scratch()); });
        return pattern;
    }();
    return *path;
}

std::string UpToNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

void SetOrUnset(const char* variable, const std::string& value) {
    if (value.empty()) {
        unsetenv(variable);
    } else {
        setenv(variable, value.c_str(), 1);
    }
}

std::string WithoutTrailingSlashes(std::string text) {
    while (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

void CheckDataFolder(const std::string& home, const std::string& dataHome) {
    SetOrUnset("HOME", home);
    SetOrUnset("XDG_DATA_HOME", dataHome);
    const std::string folder = UserDataFolder("QEVXML", "qevxml-request");
    if (!dataHome.empty() && dataHome[0] == '/') {
        FUZZ_CHECK(folder == WithoutTrailingSlashes(dataHome) + std::string(kSuffix),
                   "not under an absolute XDG_DATA_HOME");
        return;
    }
    if (!home.empty()) {
        FUZZ_CHECK(home[0] == '/' ? folder == WithoutTrailingSlashes(home) + "/.local/share" +
                                                  std::string(kSuffix)
                                  : folder.empty(),
                   "not under HOME, or under a relative one");
        return;
    }
    // From the password database, whatever it holds.
    FUZZ_CHECK(folder.empty() || (folder[0] == '/' && folder.size() > kSuffix.size() &&
                                  folder.find("//") == std::string::npos),
               "a data folder without HOME that is relative or doubles a slash");
}

void CheckTemporaryNames(const std::string& entry, std::uint64_t number) {
    const std::string_view name = kRequestSampleFileName;
    if (IsTemporaryNameOf(entry, name)) {
        const std::string_view digits = std::string_view(entry).substr(name.size() + 2);
        FUZZ_CHECK(entry.substr(0, name.size() + 2) == "." + std::string(name) + "." &&
                       !digits.empty() && digits.size() <= 12 &&
                       digits.find_first_not_of("0123456789") == std::string_view::npos,
                   "a name outside the pattern taken for a temporary");
    }
    FUZZ_CHECK(IsTemporaryNameOf(TemporaryNameOf(entry, number), entry),
               "a temporary name not recognised");
    FUZZ_CHECK(!IsTemporaryNameOf(entry, entry), "a file taken for its own temporary");
}

// The folder text as parts below the scratch folder: never above it.
std::string FolderBelowScratch(const std::string& text) {
    std::string folder = Scratch();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('/', start);
        const std::string part = text.substr(start, end - start);
        if (part != "..") {
            folder += "/" + part;
        }
        if (end == std::string::npos || folder.size() > 2048) {
            return folder;
        }
        start = end + 1;
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CheckWrite(const std::string& folderText, const std::string& entry,
                const std::string& content) {
    const std::string folder = FolderBelowScratch(folderText);
    // A regular file in the way of a folder part.
    std::ofstream(Scratch() + "/file") << "in the way";
    const bool placed = entry.find('/') == std::string::npos && entry != "." && entry != ".." &&
                        !entry.empty() && entry != kRequestSampleFileName &&
                        !CreateOwnerOnlyFolder(folder).failed &&
                        (std::ofstream(folder + "/" + entry) << "placed").good();

    std::vector<std::string> messages;
    const OutputEnvironment environment{
        "",     [&messages](const std::string& message) { messages.push_back(message); },
        {},     {},
        folder, {},
        {},     {}};
    const std::optional<std::string> written =
        WriteSampleFile(environment, kRequestSampleFileName, content);

    const std::string path = SampleFilePath(folder, kRequestSampleFileName);
    if (!written) {
        FUZZ_CHECK(messages.size() == 1 &&
                       messages[0].rfind("Could not write " + ReadableName(path) + ": ", 0) == 0,
                   "a failed write without its one message");
    } else {
        FUZZ_CHECK(messages.empty() && *written == path, "a write elsewhere or with a message");
        FUZZ_CHECK(ReadAll(path) == content + "\r\n", "the file does not hold the content");
        struct stat file {};
        struct stat parent {};
        FUZZ_CHECK(lstat(path.c_str(), &file) == 0 && file.st_mode == (S_IFREG | 0600) &&
                       file.st_uid == geteuid(),
                   "not an owner-only regular file of the user's");
        FUZZ_CHECK(stat(folder.c_str(), &parent) == 0 && parent.st_uid == geteuid() &&
                       (parent.st_mode & 022) == 0,
                   "a folder others may write in");
        if (placed) {
            const bool kept = fs::exists(fs::symlink_status(folder + "/" + entry));
            FUZZ_CHECK(kept != IsTemporaryNameOf(entry, kRequestSampleFileName),
                       "a stale temporary kept, or another entry removed");
        }
    }
    for (const auto& child : fs::directory_iterator(Scratch())) {
        fs::remove_all(child.path());
    }
}

}  // namespace
}  // namespace qevxml::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qevxml::fuzz;
    FieldReader reader(data, size);
    const std::string home = UpToNul(reader.Next());
    const std::string dataHome = UpToNul(reader.Next());
    const std::string folder = UpToNul(reader.Next());
    const std::string entry = UpToNul(reader.Next());
    const std::string content = reader.Rest();

    CheckDataFolder(home, dataHome);
    CheckTemporaryNames(entry, size * 2654435761u);
    CheckWrite(folder, entry, content);
    return 0;
}
