#include "platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#ifdef _WIN32
#include <QSaveFile>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#endif

namespace qevxml {

#ifndef _WIN32
namespace {

// A folder the user may pass through but not list takes files all the same.
#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

std::string Reason(int error) {
    return std::strerror(error);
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

std::optional<std::string> ReplaceFile(const std::string& folder, std::string_view fileName,
                                       std::string_view bytes) {
    const Descriptor folderEntry(open(folder.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC));
    if (!folderEntry.valid()) {
        return Reason(errno);
    }
    Attempt attempt{Attempt::Unsupported};
#ifdef O_TMPFILE
    attempt = WriteNamelessThenRename(folderEntry.get(), fileName, bytes);
#endif
    if (attempt.outcome == Attempt::Unsupported) {
        attempt = WriteNamedThenRename(folderEntry.get(), fileName, bytes);
    }
    if (attempt.outcome == Attempt::Written) {
        return std::nullopt;
    }
    if (attempt.outcome == Attempt::Failed) {
        return Reason(attempt.error);
    }
    // The folder took no new file: the reason stays the folder's unless an old file of the
    // user's own could be rewritten in its place.
    const std::optional<int> inPlace = RewriteInPlace(folderEntry.get(), fileName, bytes);
    if (inPlace == 0) {
        return std::nullopt;
    }
    return Reason(inPlace.value_or(attempt.error));
}

std::optional<std::string> CreateOwnerOnlyFolder(const std::string& folder) {
    if (folder.empty()) {
        return Reason(ENOENT);
    }
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (mkdir(part.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            return Reason(errno);
        }
        if (end == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        return Reason(errno);
    }
    return S_ISDIR(status.st_mode) ? std::nullopt : std::optional(Reason(ENOTDIR));
}

std::string ProgramFolder() {
#ifdef __linux__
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
    return slash == 0 ? "/" : target.substr(0, slash);
#else
    const QString folder = QCoreApplication::applicationDirPath();
    const QByteArray bytes = QFile::encodeName(folder);
    return !folder.isEmpty() && QFile::decodeName(bytes) == folder ? bytes.toStdString()
                                                                   : std::string();
#endif
}

#else  // _WIN32

std::optional<std::string> ReplaceFile(const std::string& folder, std::string_view fileName,
                                       std::string_view bytes) {
    QSaveFile file(QString::fromStdString(folder) + u'/' +
                   QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size())));
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return file.errorString().toStdString();
    }
    for (std::string_view rest = bytes; !rest.empty();) {
        const qint64 written = file.write(rest.data(), static_cast<qint64>(rest.size()));
        if (written <= 0) {
            std::string reason = file.errorString().toStdString();
            file.cancelWriting();
            return reason;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!file.commit()) {
        return file.errorString().toStdString();
    }
    return std::nullopt;
}

std::optional<std::string> CreateOwnerOnlyFolder(const std::string& folder) {
    if (folder.empty() || !QDir().mkpath(QString::fromStdString(folder))) {
        return "The folder could not be created";
    }
    return std::nullopt;
}

std::string ProgramFolder() {
    // Folder texts are UTF-8 here; a name with a lone surrogate has none.
    const QString folder = QCoreApplication::applicationDirPath();
    const std::string bytes = folder.toStdString();
    return !folder.isEmpty() && QString::fromStdString(bytes) == folder ? bytes : std::string();
}

#endif

std::string UserDataFolder(std::string_view organization, std::string_view application) {
#ifndef _WIN32
    // The location is built from these; a name Qt cannot decode exactly leads elsewhere.
    for (const char* variable : {"XDG_DATA_HOME", "HOME"}) {
        if (!IsExactUtf8(qgetenv(variable).toStdString())) {
            return {};
        }
    }
#endif
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return {};
    }
    return QFile::encodeName(data).toStdString() + "/" + std::string(organization) + "/" +
           std::string(application);
}

bool IsExactUtf8(std::string_view name) {
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

std::string ReadableName(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toStdString();
}

ProcessStarter DetachedProcessStarter() {
    return [](const std::string& program, const std::vector<std::string>& arguments) {
        QStringList argumentList;
        for (const std::string& argument : arguments) {
            argumentList.append(QString::fromStdString(argument));
        }
        QProcess process;
        process.setProgram(QString::fromStdString(program));
        process.setArguments(argumentList);
        ProcessStartResult result;
        result.started = process.startDetached();
        if (!result.started) {
            result.error = process.errorString().toStdString();
        }
        return result;
    };
}

ProgramFinder PathProgramFinder() {
    return [](const std::string& name) {
        return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
    };
}

}  // namespace qevxml
