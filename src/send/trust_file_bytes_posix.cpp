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
    std::size_t size = 0;
    if (const int error =
            ReadUpTo(file.get(), content.data(), static_cast<std::size_t>(content.size()), size)) {
        return unreadable(error);
    }
    if (size > static_cast<std::size_t>(limit)) {
        return fault(TrustFileTooLarge(limit));
    }
    content.truncate(static_cast<qsizetype>(size));
    return {content, {}};
}

}  // namespace qevxml
