#include "viewer_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform.h"
#include "viewer_watch_poll.h"

extern char** environ;

namespace qevxml {

namespace {

// The relay's descriptors: the viewer's error output, and the head of it for the watch.
constexpr int kRelayErrorsIn = 3;
constexpr int kRelayHeadOut = 4;

void Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Writes what it can; false once the descriptor takes no more.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Runs in a grandchild of this program after fork(), so only async-signal-safe calls. Reads the
// viewer's error output until the viewer and everything it started have closed it: its first
// kViewerErrorHeadLimit bytes also go to the watch, and all of it to this program's error output
// for as long as that takes it (a reader that stalls holds up the viewer, as a terminal would, and
// never this program's window). Without a reader, the viewer's next write there would end it.
[[noreturn]] void RelayErrorOutput(int errorsIn, int headOut) {
    ::setsid();
    ::signal(SIGPIPE, SIG_IGN);
    // Hold nothing of this program's (its display connection, its files) beyond stderr.
    if (headOut == kRelayErrorsIn) {
        headOut = ::fcntl(headOut, F_DUPFD, kRelayHeadOut + 1);
    }
    if (errorsIn != kRelayErrorsIn) {
        ::dup2(errorsIn, kRelayErrorsIn);
    }
    if (headOut != kRelayHeadOut) {
        ::dup2(headOut, kRelayHeadOut);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (::close_range(kRelayHeadOut + 1, ~0U, 0) != 0)
#endif
    {
        const long openMax = ::sysconf(_SC_OPEN_MAX);
        const int highest = openMax > 0 && openMax < 65536 ? static_cast<int>(openMax) - 1 : 65535;
        for (int fd = kRelayHeadOut + 1; fd <= highest; ++fd) {
            ::close(fd);
        }
    }
    std::size_t headLeft = kViewerErrorHeadLimit;
    bool passOn = true;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(kRelayErrorsIn, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::_exit(0);
        }
        const auto size = static_cast<std::size_t>(n);
        if (headLeft > 0) {
            // Never blocks: the head pipe holds far more than the head.
            const std::size_t head = std::min(size, headLeft);
            WriteAll(kRelayHeadOut, buffer, head);
            headLeft -= head;
            if (headLeft == 0) {
                ::close(kRelayHeadOut);
            }
        }
        passOn = passOn && WriteAll(STDERR_FILENO, buffer, size);
    }
}

// Starts the relay as a process of its own, which init adopts at once.
bool StartRelay(int errorsIn, int headOut) {
    const pid_t middle = ::fork();
    if (middle == 0) {
        if (::fork() == 0) {
            RelayErrorOutput(errorsIn, headOut);
        }
        ::_exit(0);
    }
    if (middle < 0) {
        return false;
    }
    Reap(middle);
    return true;
}

// Watches one started viewer: reads the head of its error output from the relay, and sees
// whether the viewer ends during the watch. Never writes anywhere, so never blocks.
class ViewerWatch : public ViewerWatchPoll {
  public:
    ViewerWatch(pid_t pid, int head, std::string program, MessageBoxCallable report,
                std::chrono::milliseconds watchTime)
        : ViewerWatchPoll(std::move(program), std::move(report), watchTime),
          pid_(pid),
          head_(head) {}

    // The program ending during the watch lets go of the viewer too.
    ~ViewerWatch() override { LetGo(); }

  private:
    std::optional<ViewerEnd> Ended(bool& gone) override {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            reaped_ = true;
            return ViewerEnd{WIFEXITED(status) ? WEXITSTATUS(status) : 0,
                             WIFSIGNALED(status) ? WTERMSIG(status) : 0,
                             {}};
        }
        if (ended < 0 && errno != EINTR) {
            reaped_ = true;  // not ours to reap any more
            gone = true;
        }
        return std::nullopt;
    }

    bool OutputOpen() const override { return head_ >= 0; }

    void Drain() override {
        char buffer[kViewerErrorHeadLimit];
        while (head_ >= 0) {
            const ssize_t n = ::read(head_, buffer, sizeof buffer);
            if (n > 0) {
                KeepErrorHead(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                CloseHead();
            } else if (errno != EINTR) {
                return;  // nothing more for now
            }
        }
    }

    void CloseHead() {
        if (head_ >= 0) {
            ::close(head_);
            head_ = -1;
        }
    }

    void LetGo() override {
        CloseHead();
        if (!reaped_) {
            reaped_ = true;
            std::thread(Reap, pid_).detach();
        }
    }

    const pid_t pid_;
    int head_;
    bool reaped_ = false;
};

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

}  // namespace

ProcessStarter WatchedProcessStarter(MessageBoxCallable report,
                                     std::chrono::milliseconds watchTime) {
    return [report = OneBoxAtATime(std::move(report)), watchTime](
               const std::string& program, const std::vector<std::string>& arguments) {
        // The viewer's error output goes to the relay, and its head from there to the watch.
        // No other process gets any end of either pipe.
        int errors[2];
        int head[2];
        if (::pipe2(errors, O_CLOEXEC) != 0) {
            return Outcome::Failed(SystemReason(errno));
        }
        if (::pipe2(head, O_CLOEXEC) != 0) {
            const int error = errno;
            ::close(errors[0]);
            ::close(errors[1]);
            return Outcome::Failed(SystemReason(error));
        }
        const bool relayed = StartRelay(errors[0], head[1]);
        const int relayError = errno;
        ::close(errors[0]);
        ::close(head[1]);
        if (!relayed) {
            ::close(errors[1]);
            ::close(head[0]);
            return Outcome::Failed(SystemReason(relayError));
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
        // Like a detached start: the viewer outlives this program's terminal and Ctrl+C.
        flags |= POSIX_SPAWN_SETSID;
#endif
        posix_spawnattr_setflags(&attributes, flags);
        sigset_t signalSet;
        sigemptyset(&signalSet);
        posix_spawnattr_setsigmask(&attributes, &signalSet);
        // This program ignores SIGPIPE; the viewer gets the usual default.
        sigaddset(&signalSet, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &signalSet);

        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);

        pid_t pid = 0;
        const int error =
            ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // The relay ends once the viewer, or nobody, holds the writing end.
        ::close(errors[1]);
        if (error != 0) {
            ::close(head[0]);
            return Outcome::Failed(SystemReason(error));
        }
        ::fcntl(head[0], F_SETFL, O_NONBLOCK);
        new ViewerWatch(pid, head[0], program, report, watchTime);
        return Outcome::Done();
    };
}

}  // namespace qevxml
