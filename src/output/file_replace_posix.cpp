// Replacing a file and creating folders with POSIX calls: the link, pipe and device cases and
// the owner-only modes need descriptors that Qt does not hand out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "platform.h"

namespace qevxml {

namespace {

// A folder the user may pass through but not list takes files all the same.
#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

Outcome Failed(int error) {
    return Outcome::Failed(std::strerror(error));
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Writes bytes from offset 0 and makes them durable; returns 0 or the error number. A short
// write carries no reason; the next write gives the system's.
int WriteAllAndSync(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written =
            pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return fsync(fd) == 0 ? 0 : errno;
}

// The file holds the password: owner-only before its first byte, whatever the umask.
int WriteOwnerOnly(int fd, std::string_view bytes) {
    if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        return errno;
    }
    return WriteAllAndSync(fd, bytes);
}

// How one way of writing a new file ended; error says why when it was not written.
struct Attempt {
    enum Outcome { Written, Failed, FolderRefused, Unsupported } outcome;
    int error = 0;
};

std::string TemporaryName(std::string_view fileName) {
    static std::mt19937_64 generator{std::random_device{}()};
    return "." + std::string(fileName) + "." + std::to_string(generator() % 1'000'000'000'000);
}

// Gives the complete file a temporary name and renames it over the entry; renameat replaces
// whatever the entry is (a link itself, not its target) and never leaves the name empty.
Attempt Renamed(int folder, const std::string& temporaryName, std::string_view fileName) {
    if (renameat(folder, temporaryName.c_str(), folder, std::string(fileName).c_str()) != 0) {
        const int error = errno;
        unlinkat(folder, temporaryName.c_str(), 0);
        return {Attempt::Failed, error};
    }
    // The new name is durable once the folder is; a folder opened only to pass through cannot
    // be synced, and the rename stands all the same.
    fsync(folder);
    return {Attempt::Written};
}

#ifdef O_TMPFILE
// A nameless file, so that nothing of a write cut short stays behind. Not every file system
// has them, and naming one needs /proc; without either a named file is tried.
Attempt WriteNamelessThenRename(int folder, std::string_view fileName, std::string_view bytes) {
    const Descriptor file(openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file.valid()) {
        if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) {
            return {Attempt::Unsupported};
        }
        return {Attempt::FolderRefused, errno};
    }
    if (const int error = WriteOwnerOnly(file.get(), bytes)) {
        return {Attempt::Failed, error};
    }
    const std::string link = "/proc/self/fd/" + std::to_string(file.get());
    for (int tries = 0; tries < 100; ++tries) {
        const std::string temporaryName = TemporaryName(fileName);
        if (linkat(AT_FDCWD, link.c_str(), folder, temporaryName.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return Renamed(folder, temporaryName, fileName);
        }
        if (errno != EEXIST) {
            return {Attempt::Unsupported};
        }
    }
    return {Attempt::Failed, EEXIST};
}
#endif

Attempt WriteNamedThenRename(int folder, std::string_view fileName, std::string_view bytes) {
    for (int tries = 0; tries < 100; ++tries) {
        const std::string temporaryName = TemporaryName(fileName);
        const Descriptor file(openat(folder, temporaryName.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     S_IRUSR | S_IWUSR));
        if (!file.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return {Attempt::FolderRefused, errno};
        }
        if (const int error = WriteOwnerOnly(file.get(), bytes)) {
            unlinkat(folder, temporaryName.c_str(), 0);
            return {Attempt::Failed, error};
        }
        return Renamed(folder, temporaryName, fileName);
    }
    return {Attempt::FolderRefused, EEXIST};
}

bool IsOwnRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == geteuid();
}

// Only a regular file of the user's own, never through a link; the old bytes stay until the
// new size is reserved, so a refused or failed reservation leaves the file whole.
std::optional<int> RewriteInPlace(int folder, std::string_view fileName, std::string_view bytes) {
    const std::string name(fileName);
    struct stat entry {};
    if (fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsOwnRegularFile(entry)) {
        return std::nullopt;
    }
    // Non-blocking, in case a pipe took the entry's place in between.
    const Descriptor file(
        openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!file.valid() || fstat(file.get(), &opened) != 0 || !IsOwnRegularFile(opened) ||
        opened.st_ino != entry.st_ino || opened.st_dev != entry.st_dev) {
        return std::nullopt;
    }
    if (fchmod(file.get(), S_IRUSR | S_IWUSR) != 0) {
        return errno;
    }
    const auto size = static_cast<off_t>(bytes.size());
#ifndef __APPLE__
    if (const int error = posix_fallocate(file.get(), 0, size)) {
        return error;
    }
#endif
    if (const int error = WriteAllAndSync(file.get(), bytes)) {
        return error;
    }
    if (ftruncate(file.get(), size) != 0) {
        return errno;
    }
    return fsync(file.get()) == 0 ? 0 : errno;
}

}  // namespace

Outcome ReplaceFile(const std::string& folder, std::string_view fileName, std::string_view bytes) {
    const Descriptor folderEntry(open(folder.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC));
    if (!folderEntry.valid()) {
        return Failed(errno);
    }
    Attempt attempt{Attempt::Unsupported};
#ifdef O_TMPFILE
    attempt = WriteNamelessThenRename(folderEntry.get(), fileName, bytes);
#endif
    if (attempt.outcome == Attempt::Unsupported) {
        attempt = WriteNamedThenRename(folderEntry.get(), fileName, bytes);
    }
    if (attempt.outcome == Attempt::Written) {
        return Outcome::Done();
    }
    if (attempt.outcome == Attempt::Failed) {
        return Failed(attempt.error);
    }
    // The folder took no new file: the reason stays the folder's unless an old file of the
    // user's own could be rewritten in its place.
    const std::optional<int> inPlace = RewriteInPlace(folderEntry.get(), fileName, bytes);
    if (inPlace == 0) {
        return Outcome::Done();
    }
    return Failed(inPlace.value_or(attempt.error));
}

Outcome CreateOwnerOnlyFolder(const std::string& folder) {
    if (folder.empty()) {
        return Failed(ENOENT);
    }
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (mkdir(part.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            return Failed(errno);
        }
        if (end == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        return Failed(errno);
    }
    return S_ISDIR(status.st_mode) ? Outcome::Done() : Failed(ENOTDIR);
}

}  // namespace qevxml
