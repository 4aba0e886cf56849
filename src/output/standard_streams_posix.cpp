#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "standard_streams.h"

namespace qevxml {

namespace {

bool IsClosed(int fd) {
    return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

}  // namespace

ClosedStandardStreams PrepareStandardStreams() {
    const ClosedStandardStreams closed{IsClosed(STDIN_FILENO), IsClosed(STDOUT_FILENO),
                                       IsClosed(STDERR_FILENO)};
    // Each open takes the lowest free number, so the closed ones fill up in order; an open
    // stream is left as it is.
    for (const bool isClosed : {closed.input, closed.output, closed.error}) {
        if (isClosed) {
            ::open("/dev/null", O_RDWR);
        }
    }
    ::signal(SIGPIPE, SIG_IGN);
    return closed;
}

}  // namespace qevxml
