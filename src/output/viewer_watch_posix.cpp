#include "viewer_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform.h"
#include "request/text.h"
#include "viewer_watch_poll.h"

extern char** environ;

namespace qevxml {

namespace {

void WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Runs in a grandchild of this program after fork(), so only async-signal-safe calls: passes
// the viewer's error output on to this program's until the viewer and everything it started
// have closed it. Without a reader, the viewer's next write to it would end it (SIGPIPE).
[[noreturn]] void RelayErrorOutput(int errorOutput, int highestFd) {
    ::setsid();
    ::signal(SIGPIPE, SIG_IGN);
    // Hold nothing of this program's (its display connection, its files) beyond stderr.
    if (errorOutput != 3) {
        ::dup2(errorOutput, 3);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (::close_range(4, ~0U, 0) != 0)
#endif
    {
        for (int fd = 4; fd <= highestFd; ++fd) {
            ::close(fd);
        }
    }
    ::fcntl(3, F_SETFL, 0);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(3, buffer, sizeof buffer);
        if (n > 0) {
            WriteAll(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ::_exit(0);
        }
    }
}

// Hands the viewer's error output to a relay process of its own, which init adopts at once.
void StartRelay(int errorOutput) {
    const long openMax = ::sysconf(_SC_OPEN_MAX);
    const int highestFd = openMax > 0 && openMax < 65536 ? static_cast<int>(openMax) - 1 : 65535;
    const pid_t middle = ::fork();
    if (middle == 0) {
        if (::fork() == 0) {
            RelayErrorOutput(errorOutput, highestFd);
        }
        ::_exit(0);
    }
    if (middle > 0) {
        Reap(middle);
    }
}

// Watches one started viewer by its process id and the reading end of its error output.
class ViewerWatch : public ViewerWatchPoll {
  public:
    ViewerWatch(pid_t pid, int errorOutput, std::string program, MessageBoxCallable report,
                std::chrono::milliseconds watchTime)
        : ViewerWatchPoll(std::move(program), std::move(report), watchTime),
          pid_(pid),
          errorOutput_(errorOutput) {}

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

    void Drain() override {
        char buffer[4096];
        for (int i = 0; i < kViewerReadsPerPoll && errorOutput_ >= 0 && !errorOutputEnded_; ++i) {
            const ssize_t n = ::read(errorOutput_, buffer, sizeof buffer);
            if (n > 0) {
                const auto size = static_cast<std::size_t>(n);
                KeepErrorHead(buffer, size);
                WriteAll(STDERR_FILENO, buffer, size);
            } else if (n == 0) {
                errorOutputEnded_ = true;
            } else if (errno != EINTR) {
                return;  // nothing more for now
            }
        }
    }

    void LetGo() override {
        if (errorOutput_ >= 0) {
            if (!errorOutputEnded_) {
                StartRelay(errorOutput_);
            }
            ::close(errorOutput_);
            errorOutput_ = -1;
        }
        if (!reaped_) {
            reaped_ = true;
            std::thread(Reap, pid_).detach();
        }
    }

    const pid_t pid_;
    int errorOutput_;
    bool errorOutputEnded_ = false;
    bool reaped_ = false;
};

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

}  // namespace

ProcessStarter WatchedProcessStarter(MessageBoxCallable report,
                                     std::chrono::milliseconds watchTime) {
    return [report = std::move(report), watchTime](const std::string& program,
                                                   const std::vector<std::string>& arguments) {
        int errorPipe[2];
        if (::pipe(errorPipe) != 0) {
            return Outcome::Failed(SystemReason(errno));
        }
        // The viewer gets the writing end as its stderr, and nothing else of the pipe.
        ::fcntl(errorPipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(errorPipe[1], F_SETFD, FD_CLOEXEC);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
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
        ::close(errorPipe[1]);
        if (error != 0) {
            ::close(errorPipe[0]);
            return Outcome::Failed(SystemReason(error));
        }
        ::fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
        new ViewerWatch(pid, errorPipe[0], program, report, watchTime);
        return Outcome::Done();
    };
}

}  // namespace qevxml
