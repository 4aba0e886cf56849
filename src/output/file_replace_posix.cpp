// Replacing a file and creating folders with POSIX calls: the link, pipe and device cases and
// the owner-only modes need descriptors that Qt does not hand out.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform.h"
#include "system/posix_file.h"
#include "temporary_name.h"

namespace qevxml {

namespace {

// A folder the user may pass through but not list takes files all the same.
#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

// Its owner could rename another file over the sample name before the viewer opens it.
constexpr const char* kOtherUsersFolderReason = "the folder belongs to another user";

Outcome Failed(int error) {
    return Outcome::Failed(ErrorReason(error));
}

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
    enum WriteResult { Written, Failed, FolderRefused, Unsupported } result;
    int error = 0;
};

std::string TemporaryName(std::string_view fileName) {
    static std::mt19937_64 generator{std::random_device{}()};
    return TemporaryNameOf(fileName, generator());
}

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_ino == other.st_ino && one.st_dev == other.st_dev;
}

bool IsOwnRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == geteuid();
}

bool StillNamed(int folder, int file, const std::string& name) {
    struct stat opened {};
    struct stat entry {};
    return fstat(file, &opened) == 0 &&
           fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(opened, entry);
}

// A temporary file is locked for as long as its write runs, so that another copy of the program
// clearing stale ones leaves it alone; a file system without locks gives nothing to clear by.
// False when that copy took the file for a stale one.
bool HoldUnderItsName(int folder, int file, const std::string& name) {
    if (flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        return false;
    }
    return StillNamed(folder, file, name);
}

// A write cut short (the program killed) leaves its temporary file behind, and it holds the
// password: the user's own regular files of the name's pattern that no write holds go.
void RemoveStaleTemporaries(int folder, std::string_view fileName) {
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;  // a folder the user may pass through but not list
    }
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries)) {
        if (IsTemporaryNameOf(entry->d_name, fileName)) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(entries);
    for (const std::string& name : names) {
        struct stat entry {};
        if (fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
            !IsOwnRegularFile(entry)) {
            continue;
        }
        const FileDescriptor file(
            openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.valid() && flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
            StillNamed(folder, file.get(), name)) {
            unlinkat(folder, name.c_str(), 0);
        }
    }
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
    const FileDescriptor file(
        openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file.valid()) {
        if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) {
            return {Attempt::Unsupported};
        }
        return {Attempt::FolderRefused, errno};
    }
    flock(file.get(), LOCK_EX | LOCK_NB);  // a nameless file: nobody else can hold it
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
        const FileDescriptor file(openat(folder, temporaryName.c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                         S_IRUSR | S_IWUSR));
        if (!file.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return {Attempt::FolderRefused, errno};
        }
        if (!HoldUnderItsName(folder, file.get(), temporaryName)) {
            continue;  // taken for a stale one by another copy of the program
        }
        if (const int error = WriteOwnerOnly(file.get(), bytes)) {
            unlinkat(folder, temporaryName.c_str(), 0);
            return {Attempt::Failed, error};
        }
        return Renamed(folder, temporaryName, fileName);
    }
    return {Attempt::FolderRefused, EEXIST};
}

// Rewriting a file with a second name would change the other one too.
bool IsOwnSingleFile(const struct stat& status) {
    return IsOwnRegularFile(status) && status.st_nlink == 1;
}

// Only a regular file of the user's own with no other name, never through a link; the old
// bytes stay until the new size is reserved, so a refused or failed reservation leaves the file
// whole.
std::optional<int> RewriteInPlace(int folder, std::string_view fileName, std::string_view bytes) {
    const std::string name(fileName);
    struct stat entry {};
    if (fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsOwnSingleFile(entry)) {
        return std::nullopt;
    }
    // Non-blocking, in case a pipe took the entry's place in between.
    const FileDescriptor file(
        openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!file.valid() || fstat(file.get(), &opened) != 0 || !IsOwnSingleFile(opened) ||
        !SameFile(opened, entry)) {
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

// A descriptor opened to pass through takes no mode itself: a readable one of the same folder
// does, or, for a folder its owner may not read, its name under /proc.
int SetFolderMode(int folder, mode_t mode) {
    const FileDescriptor readable(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.valid()) {
        return fchmod(readable.get(), mode) == 0 ? 0 : errno;
    }
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    return chmod(link.c_str(), mode) == 0 ? 0 : errno;
}

}  // namespace

Outcome ReplaceFile(const std::string& folder, std::string_view fileName, std::string_view bytes) {
    const FileDescriptor folderEntry(open(folder.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC));
    if (!folderEntry.valid()) {
        return Failed(errno);
    }
    struct stat status {};
    if (fstat(folderEntry.get(), &status) != 0) {
        return Failed(errno);
    }
    if (status.st_uid != geteuid()) {
        return Outcome::Failed(kOtherUsersFolderReason);
    }
    RemoveStaleTemporaries(folderEntry.get(), fileName);
    Attempt attempt{Attempt::Unsupported};
#ifdef O_TMPFILE
    attempt = WriteNamelessThenRename(folderEntry.get(), fileName, bytes);
#endif
    if (attempt.result == Attempt::Unsupported) {
        attempt = WriteNamedThenRename(folderEntry.get(), fileName, bytes);
    }
    if (attempt.result == Attempt::Written) {
        return Outcome::Done();
    }
    if (attempt.result == Attempt::Failed) {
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
    // Folder by folder through descriptors, so that no entry swapped in meanwhile is changed.
    FileDescriptor current(
        open(folder[0] == '/' ? "/" : ".", kFolderAccess | O_DIRECTORY | O_CLOEXEC));
    if (!current.valid()) {
        return Failed(errno);
    }
    for (std::size_t start = 0; start < folder.size();) {
        const std::size_t end = std::min(folder.find('/', start), folder.size());
        const std::string name = folder.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        const bool created = mkdirat(current.get(), name.c_str(), S_IRWXU) == 0;
        if (!created && errno != EEXIST) {
            return Failed(errno);
        }
        FileDescriptor next(
            openat(current.get(), name.c_str(),
                   kFolderAccess | O_DIRECTORY | O_CLOEXEC | (created ? O_NOFOLLOW : 0)));
        if (!next.valid()) {
            return Failed(errno);
        }
        // mkdir's mode went through the umask.
        if (created) {
            if (const int error = SetFolderMode(next.get(), S_IRWXU)) {
                return Failed(error);
            }
        }
        current = std::move(next);
    }
    struct stat status {};
    if (fstat(current.get(), &status) != 0) {
        return Failed(errno);
    }
    if (status.st_uid != geteuid()) {
        return Outcome::Failed(kOtherUsersFolderReason);
    }
    // Whoever may write in the folder may rename a file of theirs over the sample name.
    constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
    if ((status.st_mode & kOthersWrite) != 0) {
        if (const int error =
                SetFolderMode(current.get(), status.st_mode & 07777 & ~kOthersWrite)) {
            return Failed(error);
        }
    }
    return Outcome::Done();
}

}  // namespace qevxml
