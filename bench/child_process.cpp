/*
 * Runs one bench program to its end, turns printed lines into figures and reduces repeated figures
 * to a median. RunChild spawns the program with its standard output on a pipe, drains that pipe
 * until end of file or the deadline, then reaps the process and times it. The text it collects is
 * in the form that ParseChildFigures reads. No state is kept between calls.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace qevxml::bench {

ChildRun RunChild(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& extraEnvironment, int timeoutSeconds) {
    ChildRun result;
    int report[2];
    // Close-on-exec keeps the original pipe ends out of the child; the dup2 copy on standard
    // output does not inherit the flag and stays open there.
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
    // Qt writes notes to stderr; they are not figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An empty mask, so that signals blocked in this process are not blocked in the child.
    sigset_t defaultMask;
    sigemptyset(&defaultMask);
    posix_spawnattr_setsigmask(&attributes, &defaultMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    for (const std::string& extra : extraEnvironment) {
        // The name keeps its '=', so QT_QPA_PLATFORM=xcb replaces that variable but leaves
        // QT_QPA_PLATFORMTHEME alone.
        const std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
        environment.push_back(extra);
    }
    // Pointers are taken only after the list is complete, because adding or erasing entries can
    // move the strings.
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawnError =
        posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must drop its write end, or read would never see end of file after the child
    // exits.
    close(report[1]);
    if (spawnError != 0) {
        close(report[0]);
        result.error = "cannot start " + arguments[0] + ": " + std::strerror(spawnError);
        return result;
    }

    // Read until the child closes its end, so that a long report never blocks it.
    const auto deadline = start + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd waiting{report[0], POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline check decides.
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        const ssize_t count = read(report[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(report[0]);
    if (timedOut) {
        // Killed before waitpid, which would otherwise wait for as long as the child runs.
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (timedOut) {
        result.error =
            arguments[0] + " did not end within " + std::to_string(timeoutSeconds) + " s";
        return result;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = arguments[0] + " failed (status " + std::to_string(status) + ")";
        return result;
    }
    result.ok = true;
    result.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    return result;
}

// Apart from error lines, a line without a readable number is ignored. A repeated name keeps its
// last value: step paste 12.5 sets the step paste to 12.5.
ChildFigures ParseChildFigures(const std::string& output) {
    ChildFigures figures;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, name;
        double value = 0;
        words >> kind;
        if (kind == "error") {
            figures.error = line.substr(6);
        } else if (kind == "VmHWM:" && words >> value) {
            figures.peaks["VmHWM"] = value;
        } else if (words >> name >> value) {
            (kind == "step" ? figures.steps : figures.peaks)[name] = value;
        }
    }
    return figures;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count averages the middle pair: 1, 2, 3, 4 gives 2.5.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace qevxml::bench
