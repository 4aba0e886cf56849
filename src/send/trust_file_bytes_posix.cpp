#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cerrno>
#include <string>
#include <utility>

#include "send/trust_file_bytes.h"
#include "system/posix_file.h"

namespace qevxml {

namespace {

// Empty for a regular file within limit; otherwise why it is not read.
std::string Refusal(const struct stat& status, std::int64_t limit) {
    if (S_ISDIR(status.st_mode)) {
        return "is a folder, not a file of certificates";
    }
    if (S_ISFIFO(status.st_mode)) {
        return "is a FIFO (named pipe), which is never read";
    }
    if (S_ISSOCK(status.st_mode)) {
        return "is a socket, not a file of certificates";
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return "is a device, not a file of certificates";
    }
    if (!S_ISREG(status.st_mode)) {
        return "is not a regular file";
    }
    if (status.st_size > limit) {
        return TrustFileTooLarge(limit);
    }
    return {};
}

// Reads fd until its end or until content is full; size is the count read. 0 or the error number.
int ReadInto(int fd, QByteArray& content, qsizetype& size) {
    while (size < content.size()) {
        const ssize_t n =
            ::read(fd, content.data() + size, static_cast<std::size_t>(content.size() - size));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            break;
        }
        size += n;
    }
    return 0;
}

}  // namespace

TrustFileBytes ReadTrustFileBytes(const std::string& path, std::int64_t limit) {
    const auto fault = [](std::string what) { return TrustFileBytes{{}, std::move(what)}; };
    const auto unreadable = [&fault](int error) {
        return fault("cannot be read: " + ErrorReason(error));
    };
    const QByteArray name = QFile::encodeName(QString::fromStdString(path));
    // Looked at before it is opened, so that a FIFO or a device is not even opened; a link to a
    // regular file is followed, as the system's own certificate folders hold links.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        return unreadable(errno);
    }
    if (std::string refusal = Refusal(status, limit); !refusal.empty()) {
        return fault(std::move(refusal));
    }
    // Opened without waiting and examined again through the descriptor: what was swapped in
    // meanwhile is refused the same way, and the bytes examined are the bytes read.
    const FileDescriptor file(
        ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        return unreadable(errno);
    }
    if (::fstat(file.get(), &status) != 0) {
        return unreadable(errno);
    }
    if (std::string refusal = Refusal(status, limit); !refusal.empty()) {
        return fault(std::move(refusal));
    }
    // One byte more than the limit tells a file that grew meanwhile.
    QByteArray content(static_cast<qsizetype>(limit) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    if (const int error = ReadInto(file.get(), content, size)) {
        return unreadable(error);
    }
    if (size > limit) {
        return fault(TrustFileTooLarge(limit));
    }
    content.truncate(size);
    return {content, {}};
}

}  // namespace qevxml
