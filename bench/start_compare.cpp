#include "start_compare.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

extern char** environ;

namespace qevxml::bench {
namespace {

// A program that never paints must not hang the bench.
constexpr std::time_t kTimeoutSeconds = 20;

// Closes the read end of the child's pipe on every return.
struct ReadEnd {
    int fd;
    ~ReadEnd() { close(fd); }
    std::string ReadAll() const {
        std::string text;
        char buffer[512];
        ssize_t count = 0;
        while ((count = read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }
};

struct RunResult {
    bool ok = false;
    std::string error;
    double milliseconds = 0;
    double peakKilobytes = 0;
};

RunResult RunOnce(const std::string& path) {
    RunResult result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Qt's offscreen platform writes notes to stderr; they are not figures.
    // The child reports its peak memory on standard output; a few bytes fit the pipe's buffer.
    int report[2];
    if (pipe(report) != 0) {
        result.error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    posix_spawn_file_actions_addclose(&actions, report[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaultMask;
    sigemptyset(&defaultMask);
    posix_spawnattr_setsigmask(&attributes, &defaultMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawnError =
        posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(report[1]);
    const ReadEnd readEnd{report[0]};
    if (spawnError != 0) {
        result.error = "cannot start " + path + ": " + std::strerror(spawnError);
        return result;
    }

    // SIGCHLD is blocked by the caller, so waiting for it gives a timeout without polling.
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    const timespec timeout{kTimeoutSeconds, 0};
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (sigtimedwait(&childSignal, nullptr, &timeout) < 0 && errno == EAGAIN) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.error = path + " did not paint within " + std::to_string(kTimeoutSeconds) + " s";
            return result;
        }
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error =
            path + " did not end at its first paint (status " + std::to_string(status) + ")";
        return result;
    }
    const std::string output = readEnd.ReadAll();
    const std::size_t peak = output.find("VmHWM:");
    if (peak == std::string::npos) {
        result.error = path + " did not report its peak memory";
        return result;
    }
    result.ok = true;
    result.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    result.peakKilobytes = std::strtod(output.c_str() + peak + 6, nullptr);
    return result;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

StartComparison CompareStart(const std::string& programPath, const std::string& emptyWindowPath,
                             int runs) {
    StartComparison comparison;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    sigset_t childSignal;
    sigset_t previousMask;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, &previousMask);

    constexpr int kWarmUpRuns = 3;
    std::vector<double> programTimes, programPeaks, emptyTimes, emptyPeaks;
    for (int run = -kWarmUpRuns; run < runs && comparison.error.empty(); ++run) {
        // Alternating keeps a drift of the machine's load out of the ratio.
        for (const bool isProgram : {true, false}) {
            const RunResult result = RunOnce(isProgram ? programPath : emptyWindowPath);
            if (!result.ok) {
                comparison.error = result.error;
                break;
            }
            if (run < 0) {
                continue;
            }
            (isProgram ? programTimes : emptyTimes).push_back(result.milliseconds);
            (isProgram ? programPeaks : emptyPeaks).push_back(result.peakKilobytes);
        }
    }
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    if (!comparison.error.empty()) {
        return comparison;
    }
    comparison.measured = true;
    comparison.runs = runs;
    comparison.program = {Median(programTimes), Median(programPeaks)};
    comparison.emptyWindow = {Median(emptyTimes), Median(emptyPeaks)};
    return comparison;
}

}  // namespace qevxml::bench
