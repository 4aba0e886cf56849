// An owned POSIX file descriptor and the system's text for an error number, for the layers that
// open files through descriptors (a FIFO or a link must be seen before it is read or written).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace qevxml {

// Closes the descriptor it holds; -1 holds none. Named like the standard library's handles.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Reads fd until its end, or until it has given capacity bytes, into buffer; read counts them.
// 0, or the error number of the read that failed (an interrupted read reads on).
inline int ReadUpTo(int fd, char* buffer, std::size_t capacity, std::size_t& read) {
    read = 0;
    while (read < capacity) {
        const ssize_t n = ::read(fd, buffer + read, capacity - read);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            break;
        }
        read += static_cast<std::size_t>(n);
    }
    return 0;
}

// The system's wording for errno value error, in the locale's encoding.
inline std::string ErrorReason(int error) {
    return std::strerror(error);
}

}  // namespace qevxml
