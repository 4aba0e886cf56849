// The standard streams at start, checked in a child process whose streams each case closes.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "output/standard_streams.h"

namespace qevxml {
namespace {

bool IsNullDevice(int fd) {
    struct stat stream {};
    struct stat null {};
    return ::fstat(fd, &stream) == 0 && ::stat("/dev/null", &null) == 0 &&
           S_ISCHR(stream.st_mode) && stream.st_rdev == null.st_rdev;
}

TEST(StandardStreams, ClosedOnesGetTheNullDeviceBeforeAnyFileIsOpened) {
    struct Case {
        const char* name;
        bool close[3];
    };
    const Case cases[] = {
        {"error output closed", {false, false, true}},
        {"output closed", {false, true, false}},
        {"input and error output closed", {true, false, true}},
        {"all closed", {true, true, true}},
        {"none closed", {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pipe stands for the streams that stay open; the child says what it found in one byte
        // per check.
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int out = ::fcntl(report[1], F_DUPFD, 10);
            for (int fd = 0; fd < 3; ++fd) {
                if (c.close[fd]) {
                    ::close(fd);
                } else {
                    ::dup2(report[0], fd);  // a pipe: not the null device
                }
            }
            const ClosedStandardStreams closed = PrepareStandardStreams();
            const bool reported[3] = {closed.input, closed.output, closed.error};
            char result[6];
            for (int fd = 0; fd < 3; ++fd) {
                result[fd] = reported[fd] == c.close[fd] ? 'y' : 'n';
                result[3 + fd] = IsNullDevice(fd) == c.close[fd] ? 'y' : 'n';
            }
            // The next file opened takes a number above the standard streams.
            const int next = ::open("/dev/null", O_RDONLY);
            struct sigaction pipeSignal {};
            ::sigaction(SIGPIPE, nullptr, &pipeSignal);
            const bool ok = next > 2 && pipeSignal.sa_handler == SIG_IGN;
            const bool told = ::write(out, result, sizeof result) == sizeof result;
            ::_exit(ok && told ? 0 : 1);
        }
        ::close(report[1]);
        char result[7] = {};
        EXPECT_EQ(::read(report[0], result, 6), 6);
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a later file took a standard stream's number, or SIGPIPE is not ignored";
        // Closed ones reported (first three) and the null device on exactly those (last three).
        EXPECT_STREQ(result, "yyyyyy");
    }
}

}  // namespace
}  // namespace qevxml
